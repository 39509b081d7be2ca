/*
 * Builds the secondary windows from the main window's context and gives the main window closures
 * that open them. The closures capture this, so the destructor clears them before the windows are
 * destroyed.
 */
#include "shell/ProgramWindows.h"

namespace lw {

void ConnectCorrection(TLW10_Edit& edit, TLW10_Update& update) {
  edit.setUpdateWindow(&update);
  QObject::connect(&update, &TLW10_Update::Committed, &edit, &TLW10_Edit::Update_Committed);
  QObject::connect(&update, &TLW10_Update::Closed, &edit, &TLW10_Edit::Update_Closed);
}

ProgramWindows::ProgramWindows(TLW_Main& main, AlarmPlayer& player)
    : settei(main.context(), main.monitor(), player),
      disp(main.context()),
      edit(main.context()),
      update(edit.list(), main.context().messages),
      graph(main.context()),
      main_(main) {
  ConnectCorrection(edit, update);
  // The settings keep the main window disabled while they are open; closing them enables it again.
  QObject::connect(&settei, &TLW_Settei::Closed, &main, [&main] { main.setEnabled(true); });
  main.setOpeners({
      .settei = [this] { settei.Open(); },
      .disp = [this] { disp.Open(kDispHistory); },
      .kakin = [this] { disp.Open(kDispBilling); },
      .edit = [this] { edit.Open(); },
      .graph = [this] { graph.Open(); },
  });
}

ProgramWindows::~ProgramWindows() { main_.setOpeners({}); }

}  // namespace lw
