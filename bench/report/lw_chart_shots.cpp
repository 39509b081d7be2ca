// lw_chart_shots DIR: screenshots of the chart window with /usr/bin/import,
// with a plan (chart-plan.png) and without one (chart-noplan.png), over two
// years of made-up connections on a clock that stands at 2024-03-20 12:00.
// Runs in a temporary data folder and configuration store.

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <fstream>

#include "common/Clock.h"
#include "config/ConfigStore.h"
#include "monitor/alarm/SdlAlarmPlayer.h"
#include "monitor/ui/LW_Main_Unit.h"
#include "report/ui/LW_Graph_Unit.h"
#include "support/ShotKit.h"
#include "widgets/Fonts.h"
#include "widgets/QtMessageService.h"

namespace {

// About 25 connections a week, more in winter; one aggregate row standing for
// the first period's connections.
void WriteLog(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  unsigned seed = 12345;
  auto next = [&seed](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  out << "\"9\",\"20220400 00:00:00\",\"20220400 00:00:00\",\"21:40:00\",\"262\",\"\x81\x40\"\r\n";
  for (std::int64_t day = lw::DaysFromCivil(2022, 5, 6); day <= lw::DaysFromCivil(2024, 3, 20);
       ++day) {
    const lw::CivilDate d = lw::CivilFromDays(day);
    const bool winter = d.month <= 2 || d.month == 12;
    const unsigned count = next(winter ? 7 : 5);
    for (unsigned k = 0; k < count; ++k) {
      const unsigned secs = 120 + next(winter ? 1500 : 1000);
      char row[128];
      std::snprintf(row, sizeof row,
                    "\"1\",\"%04d%02d%02d %02u:00:00\",\"%04d%02d%02d %02u:%02u:%02u\","
                    "\"00:%02u:%02u\",\"%u\",\"\x81\x40\"\r\n",
                    d.year, d.month, d.day, 20 + k % 3, d.year, d.month, d.day, 20 + k % 3,
                    secs / 60, secs % 60, secs / 60, secs % 60, secs / 180 + 1);
      out << row;
    }
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: lw_chart_shots DIR\n");
    return 2;
  }
  QApplication app(argc, argv);
  lw::bench::SetUpLikeTheProgram();
  const QString dir = QString::fromLocal8Bit(argv[1]);
  QTemporaryDir data;
  WriteLog(data.filePath(QStringLiteral("LW10.CSV")).toStdString());

  lw::ManualClock clock(lw::MakeDateTime(2024, 3, 20, 12, 0, 0));
  lw::QtMessageService messages;
  lw::SdlAlarmPlayer player;
  lw::RegOpe reg(data.filePath(QStringLiteral("registry.sqlite3")).toStdString());
  lw::TLW_Main main({clock, messages, player, reg, data.path().toStdString(), ""});
  lw::TLW_Graph graph(main);
  main.setChartWindow(&graph);
  main.move(20, 20);
  main.show();
  main.config().settei().Simebi = 4;  // closing day 25
  main.config().settei().II_Plan = 1200;
  graph.move(230, 20);
  main.M_GraphClick();

  QTimer::singleShot(1500, [&] {
    graph.raise();
    lw::bench::TakeShot(dir + "/chart-plan.png");
    main.config().settei().II_Plan = 0;
    graph.Reload();
  });
  QTimer::singleShot(3000, [&] {
    graph.raise();
    lw::bench::TakeShot(dir + "/chart-noplan.png");
    QApplication::quit();
  });
  return QApplication::exec();
}
