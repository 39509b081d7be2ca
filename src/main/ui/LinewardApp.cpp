#include "main/ui/LinewardApp.h"

#include <QApplication>
#include <QDir>

#include "common/Clock.h"
#include "config/ConfigStore.h"
#include "config/ProgramFiles.h"
#include "config/RegOpe.h"
#include "config/ui/LW_Settei_Unit.h"
#include "history/ui/LW10_Disp_Unit.h"
#include "main/DataFolder.h"
#include "main/alarm/SdlAlarmPlayer.h"
#include "main/ui/CommandLine.h"
#include "main/ui/DesktopExtras.h"
#include "main/ui/Fonts.h"
#include "main/ui/LW_Main_Unit.h"
#include "main/ui/QtMessageService.h"

namespace lw {

// The current folder when it holds the log, else ~/Lineward (made here).
std::string CurrentDataFolder() {
  const std::string folder = ChooseDataFolder(QDir::currentPath().toStdString(), HomeFolder());
  EnsureFolder(folder.empty() ? "/" : folder);
  return folder;
}

int LW14(int argc, char* argv[]) {
  if (const auto answered = AnswerCommandLine(argc, argv)) return *answered;
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(kAppTitle));
  InstallFontSubstitutions();

  SystemClock clock;
  QtMessageService messages;
  SdlAlarmPlayer player;
  RegOpe reg(DefaultRegistryPath());
  const MainServices services{
      clock, messages, player, reg, CurrentDataFolder(), ProgramAlarmSound(RunningExecutable())};

  TLW_Main main(services);
  if (!main.startupOk()) return 1;
  messages.setParent(&main);
  // Not a child of the main window: that one is disabled while this is open.
  TLW_Settei settei(main);
  main.setSetteiWindow(&settei);
  TLW10_Disp disp(main);
  main.setDispWindow(&disp);
  DesktopExtras extras(main);
  main.show();
  extras.OfferUnfinished();
  return QApplication::exec();
}

}  // namespace lw
