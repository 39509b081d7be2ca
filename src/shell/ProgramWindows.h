#pragma once
// The program's windows besides the main one, made once at start-up and
// wired to the main window's menu: only the shell knows every window.
//
//   TLW_Main main(services);
//   ProgramWindows windows(main, services.player);
//   main.M_Settei_DispClick();   // main disabled, settings shown at their place
//   windows.settei.close();      // main enabled again

#include "config/ui/LW_Settei_Unit.h"
#include "history/ui/LW10_Disp_Unit.h"
#include "history/ui/LW10_Edit_Unit.h"
#include "history/ui/LW10_Update_Unit.h"
#include "monitor/ui/LW_Main_Unit.h"
#include "report/ui/LW_Graph_Unit.h"

namespace lw {

// The correction dialog works on the maintenance list's rows and reports back
// to it; the list shows the dialog and is disabled while it is open.
void ConnectCorrection(TLW10_Edit& edit, TLW10_Update& update);

struct ProgramWindows {
  ProgramWindows(TLW_Main& main, AlarmPlayer& player);
  ~ProgramWindows();

  // None is a child of the main window, which is disabled while the
  // settings are open; the others stay usable meanwhile.
  TLW_Settei settei;
  TLW10_Disp disp;
  TLW10_Edit edit;
  TLW10_Update update;
  TLW_Graph graph;

 private:
  TLW_Main& main_;
};

}  // namespace lw
