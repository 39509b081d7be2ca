#include "main/ui/LinewardApp.h"

#include <QApplication>

#include "common/Clock.h"
#include "config/ConfigStore.h"
#include "config/RegOpe.h"
#include "config/ui/LW_Settei_Unit.h"
#include "main/DataFolder.h"
#include "main/alarm/SdlAlarmPlayer.h"
#include "main/ui/Fonts.h"
#include "main/ui/LW_Main_Unit.h"
#include "main/ui/QtMessageService.h"
#include "report/RunCommand.h"
#include "report/ui/LW_Graph_Unit.h"

namespace lw {

int LW14(int argc, char* argv[]) {
  // Commands need no display: they run before any window system is touched.
  if (const int code = RunCommand(argc, argv); code >= 0) return code;
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(kAppTitle));
  InstallFontSubstitutions();

  SystemClock clock;
  QtMessageService messages;
  SdlAlarmPlayer player;
  RegOpe reg(DefaultRegistryPath());
  const MainServices services{
      clock, messages, player, reg, CurrentDataFolder(), FindDefaultAlarmSound()};

  TLW_Main main(services);
  if (!main.startupOk()) return 1;
  messages.setParent(&main);
  // Not a child of the main window: that one is disabled while this is open.
  TLW_Settei settei(main);
  main.setSetteiWindow(&settei);
  TLW_Graph graph(main);
  main.setChartWindow(&graph);
  main.show();
  return QApplication::exec();
}

}  // namespace lw
