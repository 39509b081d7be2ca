#include "main/ui/LinewardApp.h"

#include <QApplication>
#include <QDir>

#include "common/Clock.h"
#include "config/ConfigStore.h"
#include "config/RegOpe.h"
#include "config/ui/LW_Settei_Unit.h"
#include "history/ui/LW10_Edit_Unit.h"
#include "history/ui/LW10_Update_Unit.h"
#include "main/alarm/SdlAlarmPlayer.h"
#include "main/ui/Fonts.h"
#include "main/ui/LW_Main_Unit.h"
#include "main/ui/QtMessageService.h"

namespace lw {

// The current folder, with a trailing "/" removed ("/" itself becomes "").
std::string CurrentDataFolder() {
  std::string folder = QDir::currentPath().toStdString();
  if (!folder.empty() && folder.back() == '/') folder.pop_back();
  return folder;
}

int LW14(int argc, char* argv[]) {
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

  // The maintenance list and its correction dialog, each a window of its own:
  // the dialog disables the list while it is open.
  TLW10_Edit edit(main);
  TLW10_Update update(edit);
  edit.setUpdateWindow(&update);
  main.setEditWindow(&edit);

  main.show();
  return QApplication::exec();
}

}  // namespace lw
