#include "main/ui/LinewardApp.h"

#include <QApplication>

#include "common/AppError.h"
#include "common/Clock.h"
#include "config/ConfigStore.h"
#include "config/ProgramFiles.h"
#include "config/RegOpe.h"
#include "config/ui/LW_Settei_Unit.h"
#include "history/ui/LW10_Disp_Unit.h"
#include "history/ui/LW10_Edit_Unit.h"
#include "history/ui/LW10_Update_Unit.h"
#include "main/DataFolder.h"
#include "main/alarm/SdlAlarmPlayer.h"
#include "main/ui/CommandLine.h"
#include "main/ui/DesktopExtras.h"
#include "main/ui/Fonts.h"
#include "main/ui/LW_Main_Unit.h"
#include "main/ui/QtMessageService.h"
#include "report/RunCommand.h"
#include "report/ui/LW_Graph_Unit.h"

namespace lw {

int LW14(int argc, char* argv[]) {
  // Commands need no display: they run before any window system is touched.
  if (const int code = RunCommand(argc, argv); code >= 0) return code;
  if (const auto answered = AnswerCommandLine(argc, argv)) return *answered;
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(kAppTitle));
  InstallFontSubstitutions();

  SystemClock clock;
  QtMessageService messages;
  SdlAlarmPlayer player;
  RegOpe reg(DefaultRegistryPath());
  std::string dataFolder;
  try {
    dataFolder = CurrentDataFolder();
  } catch (const AppError& e) {
    messages.ShowError(e.what());
    return 1;
  }
  const MainServices services{clock, messages,   player,
                              reg,   dataFolder, ProgramAlarmSound(RunningExecutable())};

  TLW_Main main(services);
  if (!main.startupOk()) return 1;
  messages.setParent(&main);
  // Not a child of the main window: that one is disabled while this is open.
  TLW_Settei settei(main);
  main.setSetteiWindow(&settei);
  TLW10_Disp disp(main);
  main.setDispWindow(&disp);
  // The maintenance list and its correction dialog, each a window of its own:
  // the dialog disables the list while it is open.
  TLW10_Edit edit(main);
  TLW10_Update update(edit);
  edit.setUpdateWindow(&update);
  main.setEditWindow(&edit);
  TLW_Graph graph(main);
  main.setChartWindow(&graph);
  DesktopExtras extras(main);
  main.show();
  extras.OfferUnfinished();
  return QApplication::exec();
}

}  // namespace lw
