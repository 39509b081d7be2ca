// lw_watch cpu SECONDS    watch a connection for SECONDS on the real clock and
//                         print the CPU the process used meanwhile (% of a core)
// lw_watch shots DIR      take screenshots with /usr/bin/import: the settings
//                         dialog, then the main window green, yellow and red while
//                         watching with one-minute units
// lw_watch tray DIR       with the desktop features on: the notification and the
//                         tray menu of a red unit (needs a tray host and a
//                         notification service on the X server, see scripts/screenshots)
// lw_watch desktop DIR    the desktop settings dialog with the idle hang-up on
// All run in a temporary data folder and configuration store.

#include <sys/resource.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "alarm/SdlAlarmPlayer.h"
#include "common/Clock.h"
#include "config/ConfigStore.h"
#include "config/ProgramFiles.h"
#include "config/ui/ExtraSetteiDialog.h"
#include "config/ui/LW_Settei_Unit.h"
#include "monitor/ui/LW_Main_Unit.h"
#include "shell/DesktopExtras.h"
#include "shell/ProgramWindows.h"
#include "support/ShotKit.h"
#include "widgets/Fonts.h"
#include "widgets/QtMessageService.h"

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Raised first: a dialog or another window may lie over it.
void Shot(lw::TLW_Main& main, const QString& file) {
  main.raise();
  lw::bench::TakeShot(file, 0, main.Label1->text());
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: lw_watch cpu SECONDS | lw_watch shots DIR\n");
    return 2;
  }
  QApplication app(argc, argv);
  lw::bench::SetUpLikeTheProgram();
  QTemporaryDir data;
  const QString mode = QString::fromLocal8Bit(argv[1]);
  const QString arg = QString::fromLocal8Bit(argv[2]);

  lw::SystemClock clock;
  lw::QtMessageService messages;
  lw::SdlAlarmPlayer player;
  lw::RegOpe reg(data.filePath(QStringLiteral("registry.sqlite3")).toStdString());
  lw::TLW_Main main({clock, messages, player, reg, data.path().toStdString(),
                     lw::ProgramAlarmSound(lw::RunningExecutable())});
  lw::ProgramWindows windows(main, player);
  main.move(40, 40);
  main.show();

  if (mode == QLatin1String("shots")) {
    const QString dir = arg;
    main.config().windows().Settei_Form_X = 200;
    main.config().windows().Settei_Form_Y = 40;
    main.M_Settei_DispClick();
    QTimer::singleShot(1500, [&] {
      Shot(main, dir + "/settings.png");
      windows.settei.close();
      // One-minute units without a connect delay: yellow after 10 s, red after 40 s.
      main.config().settei().Yen10_Time = 1;
      main.config().settei().Connect_Time = 0;
      main.LW_Count_StartClick();
    });
    QTimer::singleShot(4500, [&] { Shot(main, dir + "/main-green.png"); });
    QTimer::singleShot(17500, [&] { Shot(main, dir + "/main-yellow.png"); });
    QTimer::singleShot(45500, [&] {
      Shot(main, dir + "/main-red.png");
      QApplication::quit();
    });
    return QApplication::exec();
  }

  if (mode == QLatin1String("tray")) {
    const QString dir = arg;
    lw::DesktopExtras extras(main);
    // One-minute units, red below 59 s: the second tick turns it red.
    main.config().settei().Yen10_Time = 1;
    main.config().settei().Connect_Time = 0;
    main.config().settei().Disconnect_Time = 59;
    main.LW_Count_StartClick();
    QTimer::singleShot(4000, [&] {
      Shot(main, dir + "/notification.png");
      // The tray menu, opened as a right click on the icon would.
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->parent() == nullptr) {
          menu->popup(QPoint(250, 24));
        }
      }
    });
    QTimer::singleShot(6000, [&] {
      Shot(main, dir + "/tray-menu.png");
      QApplication::quit();
    });
    return QApplication::exec();
  }

  if (mode == QLatin1String("desktop")) {
    lw::Extra_Settei& extra = main.config().extra();
    extra.Link_Interface = "ppp0";
    extra.Idle_Hangup = true;
    extra.Hangup_Way = lw::kHangupCommand;
    extra.Hangup_Command = "poff";
    lw::ExtraSetteiDialog dialog(main.config(), &main);
    dialog.move(200, 40);
    dialog.show();
    QTimer::singleShot(1500, [&] {
      dialog.raise();
      lw::bench::TakeShot(arg + "/desktop-settings.png", 0, dialog.windowTitle());
      QApplication::quit();
    });
    return QApplication::exec();
  }

  const int seconds = arg.toInt();
  main.LW_Count_StartClick();
  const double before = CpuSeconds();
  QTimer::singleShot(seconds * 1000, [&] {
    const double used = CpuSeconds() - before;
    std::printf("watched %d s: %.3f s CPU = %.3f %% of one core\n", seconds, used,
                100.0 * used / seconds);
    QApplication::quit();
  });
  return QApplication::exec();
}
