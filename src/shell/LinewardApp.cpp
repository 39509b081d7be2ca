#include "shell/LinewardApp.h"

#include <QApplication>

#include "alarm/SdlAlarmPlayer.h"
#include "cli/CommandLine.h"
#include "cli/RunCommand.h"
#include "common/AppError.h"
#include "common/Clock.h"
#include "config/ConfigStore.h"
#include "config/DataFolder.h"
#include "config/InstanceLock.h"
#include "config/ProgramFiles.h"
#include "config/RegOpe.h"
#include "monitor/ui/LW_Main_Unit.h"
#include "shell/DesktopExtras.h"
#include "shell/DesktopIdentity.h"
#include "shell/ProgramWindows.h"
#include "shell/SingleInstance.h"
#include "widgets/Fonts.h"
#include "widgets/QtMessageService.h"

namespace lw {

int LW14(int argc, char* argv[]) {
  // Commands, --help and a wrong command line need no display: they are
  // answered before any window system is touched.
  if (const int code = RunCommand(argc, argv); code >= 0) return code;
  const CommandLine line = ParseCommandLine({argv + 1, argv + argc});
  QApplication app(argc, argv);
  SetDesktopIdentity();
  InstallQtTranslations();  // without them, Qt's few texts stay English
  InstallFontSubstitutions();

  QtMessageService messages;
  // Before anything touches the store: a second start only raises the first.
  SingleInstance instance(InstanceLockPath());
  switch (instance.Claim()) {
    case SingleInstance::Outcome::First:
      break;
    case SingleInstance::Outcome::Raised:
      return 0;
    case SingleInstance::Outcome::AlreadyRunning:
      messages.ShowMessage("Lineward はすでに起動しています。");
      return 1;
  }

  SystemClock clock;
  SdlAlarmPlayer player;
  RegOpe reg(DefaultRegistryPath());
  std::string dataFolder;
  try {
    dataFolder = CurrentDataFolder(line.dataFolder);
    EnsureFolder(dataFolder.empty() ? "/" : dataFolder);
  } catch (const AppError& e) {
    messages.ShowError(e.what());
    return 1;
  }
  const MainServices services{clock, messages,   player,
                              reg,   dataFolder, ProgramAlarmSound(RunningExecutable())};

  TLW_Main main(services);
  if (!main.startupOk()) return 1;
  messages.setParent(&main);
  instance.SetWindow(&main);
  ProgramWindows windows(main, player);
  DesktopExtras extras(main);
  main.show();
  extras.OfferUnfinished();
  return QApplication::exec();
}

}  // namespace lw
