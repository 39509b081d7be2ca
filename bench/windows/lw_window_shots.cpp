// lw_window_shots DIR: a screenshot of every window under an X server, each at
// its designed size and filled with its longest texts: the main window idle
// and after twelve hours, the settings with every group shown, the history
// and the billing view, the maintenance list with a row marked, the
// correction dialog, the chart and the desktop settings. Runs on a temporary
// data folder, store and a sample log; boxes are kept, never shown.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/Clock.h"
#include "common/Sjis.h"
#include "config/RegOpe.h"
#include "config/ui/ExtraSetteiDialog.h"
#include "shell/ProgramWindows.h"
#include "support/ShotKit.h"
#include "widgets/RadioGroup.h"

namespace {

// Builds one sample row: six fields, each in double quotes, joined by commas, passed through
// FromUtf8 and ended with CR LF. No field here contains a quote.
std::string Row(const char* kubun, const char* start, const char* end, const char* tuusin,
                const char* units, const char* mark) {
  const std::string line = std::string("\"") + kubun + "\",\"" + start + "\",\"" + end + "\",\"" +
                           tuusin + "\",\"" + units + "\",\"" + mark + "\"";
  return lw::FromUtf8(line) + "\r\n";
}

// Binary mode keeps the CR LF bytes exactly as Row built them. The third row crosses midnight: it
// runs from 23:10:40 to 01:12:48 the next day, which is the 02:02:08 in its fourth field.
void WriteSampleLog(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out << Row("9", "20240200 00:00:00", "20240200 00:00:00", "23:59:59", "1234", "①");
  out << Row("1", "20240301 21:03:15", "20240301 21:10:47", "00:07:32", "3", "　");
  out << Row("1", "20240308 23:10:40", "20240309 01:12:48", "02:02:08", "41", "⑩");
  out << Row("1", "20240309 10:00:00", "20240309 10:05:00", "00:05:00", "12", "　");
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: lw_window_shots DIR\n");
    return 2;
  }
  QApplication app(argc, argv);
  lw::bench::SetUpLikeTheProgram();
  const QString dir = QString::fromLocal8Bit(argv[1]);
  QTemporaryDir data;
  WriteSampleLog(data.filePath(QStringLiteral("LW10.CSV")).toStdString());

  // The clock is fixed at 14:00 on 2024-03-10 and moves only when main-12h advances it, so the
  // same inputs give the same shots on every run.
  lw::ManualClock clock(lw::MakeDateTime(2024, 3, 10, 14, 0, 0));
  lw::bench::KeptMessages messages;
  lw::bench::SilentPlayer player;
  lw::RegOpe reg(data.filePath(QStringLiteral("registry.sqlite3")).toStdString());
  lw::TLW_Main main({clock, messages, player, reg, data.path().toStdString(), ""});
  main.config().settei().Simebi = 5;
  lw::ProgramWindows windows(main, player);
  lw::ExtraSetteiDialog desktop(main.config());
  main.move(0, 0);
  main.show();

  // Each step shows one window, waits for it to be drawn, shoots and hides it.
  std::vector<std::pair<QString, std::function<QWidget*()>>> steps = {
      {"main-idle", [&] { return static_cast<QWidget*>(&main); }},
      {"main-12h",
       [&] {
         // Runs 12 × 3600 = 43,200 timer ticks, advancing the clock by 940 before each one.
         // render() then draws the window with the final count.
         main.monitor().Kansi_Choice = 1;
         main.LW_Count_StartClick();
         for (int i = 0; i < 12 * 3600; ++i) {
           clock.Advance(940);
           main.monitor().Timer1Timer();
         }
         main.render();
         return static_cast<QWidget*>(&main);
       }},
      {"settings",
       [&] {
         // Clicks the count button a second time, after the click in main-12h, and sets
         // Kansi_Choice back to 0 before the settings window opens.
         main.LW_Count_StartClick();
         main.monitor().Kansi_Choice = 0;
         lw::TLW_Settei& s = windows.settei;
         s.Open();
         s.RG_Sound->setItemIndex(0);
         s.CB_II_Plan->setChecked(true);
         s.Cmb_Simebi->setCurrentIndex(5);
         s.Txt_Sound_FileName->setText(QStringLiteral("/usr/share/sounds/alarm.wav"));
         return static_cast<QWidget*>(&s);
       }},
      {"history",
       [&] {
         windows.settei.close();
         windows.disp.Open(lw::kDispHistory);
         // Chooses the kZenbu selection button, then runs the display with LW10_Disp_Jikkou. The
         // billing step does the same with kHanisitei.
         windows.disp.RG_Sentaku_Kubun->button(lw::kZenbu)->click();
         windows.disp.LW10_Disp_Jikkou->click();
         return static_cast<QWidget*>(&windows.disp);
       }},
      {"billing",
       [&] {
         windows.disp.close();
         windows.disp.Open(lw::kDispBilling);
         windows.disp.RG_Sentaku_Kubun->button(lw::kHanisitei)->click();
         windows.disp.LW10_Disp_Jikkou->click();
         return static_cast<QWidget*>(&windows.disp);
       }},
      {"maintenance",
       [&] {
         windows.disp.close();
         windows.edit.Open();
         // Selects list row 1 before clicking Cmd_SakujyoClick. Any message box it raises goes to
         // KeptMessages and is not shown.
         windows.edit.Lst_Data->setCurrentIndex(windows.edit.Lst_Data->model()->index(1, 0));
         windows.edit.Cmd_SakujyoClick();
         return static_cast<QWidget*>(&windows.edit);
       }},
      {"correction",
       [&] {
         // The maintenance window stays open. Row 2 is selected and Cmd_SyuuseiClick opens
         // windows.update, which is the window this step returns.
         windows.edit.Lst_Data->setCurrentIndex(windows.edit.Lst_Data->model()->index(2, 0));
         windows.edit.Cmd_SyuuseiClick();
         return static_cast<QWidget*>(&windows.update);
       }},
      {"chart",
       [&] {
         windows.update.close();
         windows.edit.close();
         windows.graph.Open();
         return static_cast<QWidget*>(&windows.graph);
       }},
      {"desktop-settings",
       [&] {
         windows.graph.close();
         desktop.show();
         return static_cast<QWidget*>(&desktop);
       }},
  };
  // Each tick first shoots the widget returned by the previous tick's step, then runs the next
  // step. Every window therefore gets at least one 700 interval to draw. The first tick has
  // nothing shown yet, so it shoots nothing.
  std::size_t next = 0;
  QWidget* shown = nullptr;
  QTimer timer;
  timer.setInterval(700);
  int failures = 0;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (shown != nullptr) {
      const QString note = QStringLiteral("%1 x %2").arg(shown->width()).arg(shown->height());
      if (!lw::bench::TakeShot(dir + "/" + steps[next - 1].first + ".png", shown->winId(), note))
        ++failures;
    }
    // With nine steps, the tenth tick shoots desktop-settings and ends the run. The exit code is 1
    // if any TakeShot call returned false.
    if (next == steps.size()) {
      QApplication::exit(failures == 0 ? 0 : 1);
      return;
    }
    shown = steps[next++].second();
  });
  timer.start();
  return QApplication::exec();
}
