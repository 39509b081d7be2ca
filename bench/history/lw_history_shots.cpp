// lw_history_shots DIR: screenshots of the history view under an X server,
// taken with /usr/bin/import: history mode over the whole log, billing mode
// over the month with its totals row, and the question 集約 asks (answered
// No). Runs on a temporary data folder, store and a sample log.

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <string>

#include "common/Clock.h"
#include "common/Sjis.h"
#include "config/ConfigStore.h"
#include "config/RegOpe.h"
#include "history/ui/LW10_Disp_Unit.h"
#include "monitor/ui/LW_Main_Unit.h"
#include "support/ShotKit.h"
#include "widgets/Fonts.h"
#include "widgets/QtMessageService.h"
#include "widgets/RadioGroup.h"

namespace {

// One log line: six double-quoted fields joined by commas, passed through lw::FromUtf8 and ended
// with CRLF; units 301 becomes "301".
std::string Row(const char* kubun, const std::string& start, const std::string& end,
                const char* tuusin, int units, const char* mark) {
  const std::string line = std::string("\"") + kubun + "\",\"" + start + "\",\"" + end + "\",\"" +
                           tuusin + "\",\"" + std::to_string(units) + "\",\"" + mark + "\"";
  return lw::FromUtf8(line) + "\r\n";
}

// An aggregate row for January, then connections of February and March.
void WriteSampleLog(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  // The aggregate row has kind 9 and day 00 in both date-times, where the connection rows that
  // follow have kind 1 and a real day.
  out << Row("9", "20240100 00:00:00", "20240100 00:00:00", "14:21:08", 301, "　");
  const char* times[] = {"00:04:12", "00:12:40", "00:31:05", "01:02:33", "00:08:19", "00:02:58"};
  const int units[] = {2, 5, 11, 21, 3, 1};
  // 26 connection rows: i from 0 to 5 gives February 20 to 25, and i from 6 to 25 gives March 2 to
  // 21 (day = i - 4).
  for (int i = 0; i < 26; ++i) {
    const int month = i < 6 ? 2 : 3;
    const int day = i < 6 ? 20 + i : i - 4;
    char date[16];
    std::snprintf(date, sizeof date, "2024%02d%02d", month, day);
    const std::string d = date;
    // Only i % 6 == 3 ends at 22:05:48, which matches its time of 01:02:33 from the 21:03:15
    // start.
    out << Row("1", d + " 21:03:15", d + (i % 6 == 3 ? " 22:05:48" : " 21:10:47"), times[i % 6],
               units[i % 6], "　");
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: lw_history_shots DIR\n");
    return 2;
  }
  QApplication app(argc, argv);
  lw::bench::SetUpLikeTheProgram();
  const QString dir = QString::fromLocal8Bit(argv[1]);
  QTemporaryDir data;
  WriteSampleLog(data.filePath(QStringLiteral("LW10.CSV")).toStdString());

  // A fixed clock, so the month and the rows each shot covers do not depend on the day it is
  // taken.
  lw::ManualClock clock(lw::MakeDateTime(2024, 3, 20, 12, 0, 0));
  lw::QtMessageService messages;
  lw::bench::SilentPlayer player;
  lw::RegOpe reg(data.filePath(QStringLiteral("registry.sqlite3")).toStdString());
  lw::TLW_Main main({clock, messages, player, reg, data.path().toStdString(), ""});
  main.config().settei().Simebi = 5;  // the calendar month
  messages.setParent(&main);
  lw::TLW10_Disp disp(main);
  main.setDispWindow(&disp);
  main.move(0, 0);
  main.show();
  main.config().windows().Disp_Form_X = 10;
  main.config().windows().Disp_Form_Y = 10;

  // Timers count from the start of exec; half a second lets the main window be drawn before the
  // history is run over the whole log.
  QTimer::singleShot(500, [&] {
    main.M_DispClick();
    disp.RG_Sentaku_Kubun->button(lw::kZenbu)->click();
    disp.LW10_Disp_Jikkou->click();
  });
  // The billing view reuses the same window: it is closed after its shot and reopened through
  // M_KakinClick with the kKongetu choice.
  QTimer::singleShot(1500, [&] {
    lw::bench::TakeShot(dir + "/history.png", disp.winId());
    disp.close();
    main.M_KakinClick();
    disp.RG_Sentaku_Kubun->button(lw::kKongetu)->click();
    disp.LW10_Disp_Jikkou->click();
  });
  // Scrolled to the end so the grid's last rows are in the billing shot.
  QTimer::singleShot(2000, [&] { disp.StrGrid_Disp->scrollToBottom(); });
  QTimer::singleShot(3000, [&] {
    lw::bench::TakeShot(dir + "/billing.png", disp.winId());
    // Armed before the click below, because that click does not return while the question is open;
    // this timer then runs inside the box's own event loop a second later.
    QTimer::singleShot(1000, [&] {
      QWidget* box = QApplication::activeModalWidget();
      if (box == nullptr) {
        std::printf("FAILED no question box\n");
        QApplication::exit(1);
        return;
      }
      lw::bench::TakeShot(dir + "/syuuyaku-question.png", box->winId());
      if (auto* question = qobject_cast<QMessageBox*>(box)) {
        question->button(QMessageBox::No)->click();
      }
    });
    disp.LW10_Disp_Syuuyaku->click();  // the question is open until the timer answers No
    QApplication::quit();
  });
  return QApplication::exec();
}
