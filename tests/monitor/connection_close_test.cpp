/*
 * Tests Close_Connection, which ends a watched connection. It appends the charged part of the
 * connection to the log, returns the monitor to idle, totals the billing month from the log,
 * stores those totals and may show a summary. CloseRig builds a data folder with repaired default
 * settings, a Monitor on a ManualClock and ticks that fire its timers. Connection sets the clock,
 * starts the timers, runs them to the end time and calls Close_Connection. Each test checks the
 * log's last row, the recorded messages and what a second ConfigStore on the same store file reads
 * back.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/Clock.h"
#include "config/ConfigStore.h"
#include "config/RegOpe.h"
#include "log/DataAccess.h"
#include "log/KakinKikan.h"
#include "monitor/ConnectionClose.h"
#include "monitor/Monitor.h"
#include "support/FakeAlarmPlayer.h"
#include "support/MonitorTicks.h"
#include "support/RecordingMessageService.h"
#include "support/StorePeek.h"
#include "support/TestFiles.h"

namespace lw {
namespace {

namespace fs = std::filesystem;
using test::Peek;

const std::string kNoDays = "\x81\x40";  // CP932 "　": the day mark of less than a day

// The row's CRLF is dropped first so that rfind finds the line end before the last row. With no LF
// at all, rfind gives npos, npos + 1 wraps to 0, and the whole text is returned.
std::string LastLine(const std::string& path) {
  std::string all = test::ReadFile(path);
  if (all.size() >= 2) all.resize(all.size() - 2);  // the row's own CRLF
  return all.substr(all.rfind('\n') + 1);
}

// A log row in the form the close writes: "1", start, end, charged time, units and the day mark,
// each quoted and joined by commas.
std::string Row(const char* start, const char* end, const char* tuusin, const char* dosuu,
                const std::string& mark = kNoDays) {
  return std::string("\"1\",\"") + start + "\",\"" + end + "\",\"" + tuusin + "\",\"" + dosuu +
         "\",\"" + mark + "\"";
}

// 2024-03-20 lies inside the billing month, so rows logged at this time are counted.
DateTime At(int h, int m, int s = 0) { return MakeDateTime(2024, 3, 20, h, m, s); }

// A data folder with a repaired (default) configuration and an empty log; the
// billing month with closing day 5 runs from 2024-03-06 to 2024-04-05.
struct CloseRig {
  test::TempDir dir{"lw_close"};
  std::string folder = dir.path();
  ManualClock clock;
  RecordingMessageService messages;
  // The store is a file inside the data folder, which lets a second ConfigStore or a Peek open it
  // too.
  RegOpe reg{folder + "/registry.sqlite3"};
  ConfigStore config{reg, messages, folder, ""};
  test::FakeAlarmPlayer player;
  Monitor mon{clock, config.settei(), player, messages};
  test::MonitorTicks timers{mon, clock};
  // Close_Connection fills this in; MonthSummary reads its start and end days back.
  BillingPeriod period;

  // The repair writes the defaults. The messages are then cleared, so each test sees only what the
  // close itself reports.
  CloseRig() {
    config.Choose_Reg_Base();
    config.Registry_Repair();
    messages.clear();
    // Outside the month: must not count.
    Log_Append(folder,
               {MakeDateTime(2024, 3, 5, 9, 0, 0), MakeDateTime(2024, 3, 5, 10, 0, 0), "500"},
               messages);
  }

  std::string Log() const { return LogPath(folder); }

  // Watches a connection from start for length, the timers firing as the
  // window's would, then presses stop.
  void Connection(DateTime start, Duration length) {
    clock.Set(start);
    timers.Start();
    timers.RunUntil(start + length);
    Close_Connection(mon, config, period, clock, messages);
  }

  // How an idle monitor looks after a close: not monitoring, no alarm, both timers off, menus
  // enabled, the start caption and a unit count of 0.
  void ExpectIdle() {
    const MonitorView& v = mon.view();
    EXPECT_FALSE(mon.state().Monitoring);
    EXPECT_FALSE(mon.state().Alarm_On);
    EXPECT_FALSE(v.Timer1_Enabled);
    EXPECT_FALSE(v.Timer2_Enabled);
    EXPECT_TRUE(v.Menus_Enabled);
    EXPECT_EQ(v.Button_Caption, "通信監視　スタート！！");
    EXPECT_EQ(v.Lbl_Dosuu, "0");
  }
};

// With the defaults, charging starts 10 s after the press. A 10 s connection logs a zero-length
// row with 0 units; 11 s logs one second and one unit. With Kansi_Choice 1 the charged time is
// logged but no units.
TEST(ConnectionClose, LogsTheChargedPartOfTheConnection) {
  struct Case {
    const char* name;
    int kansi;
    Duration length;  // from the press at 14:00:00
    std::string row;
  } cases[] = {
      {"10 s: never charged", 0, MakeDuration(0, 0, 10),
       Row("20240320 14:00:00", "20240320 14:00:00", "00:00:00", "0")},
      {"11 s: one unit from 14:00:10", 0, MakeDuration(0, 0, 11),
       Row("20240320 14:00:10", "20240320 14:00:11", "00:00:01", "1")},
      {"stopped in the third unit", 0, MakeDuration(0, 7, 0),
       Row("20240320 14:00:10", "20240320 14:07:00", "00:06:50", "3")},
      {"しない", 1, MakeDuration(0, 5, 0),
       Row("20240320 14:00:10", "20240320 14:05:00", "00:04:50", "0")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CloseRig r;
    r.mon.Kansi_Choice = c.kansi;
    r.Connection(At(14, 0), c.length);
    // Read before the checks, to show the close leaves the last time on the label.
    const std::string shown = r.mon.view().Label1;
    EXPECT_EQ(LastLine(r.Log()), c.row);
    r.ExpectIdle();
    EXPECT_EQ(r.mon.view().Label1, shown);  // kept until the next start
    EXPECT_NE(shown, "0:00:00");
    EXPECT_TRUE(r.messages.messages().empty());  // Total_Disp off, no plan
  }
}

// The player's call list proves the close stops the alarm and also closes the player.
TEST(ConnectionClose, StopsAPlayingAlarm) {
  CloseRig r;
  r.Connection(At(14, 0), MakeDuration(0, 3, 0));  // within the red zone of the first unit
  EXPECT_EQ(r.player.calls, (std::vector<std::string>{"Open", "Play", "Stop", "Close"}));
  r.ExpectIdle();
  EXPECT_EQ(LastLine(r.Log()), Row("20240320 14:00:10", "20240320 14:03:00", "00:02:50", "1"));
}

// A one-minute connection (one unit, 00:00:50 charged) on top of rows of
// the month worth seedUnits units.
TEST(ConnectionClose, MonthSummary) {
  // One hour comes from the seed row and 50 s from this connection, which gives the stored
  // Total_Time of 3650.
  const std::string head = "今月分の通信時間は 　 01 : 00 : 50 です。\r\n";
  const std::string over = "ｉ・アイプラン適用度数を越えました。\r\n累計度数は";
  struct Case {
    bool totalDisp;
    int plan;
    int units;  // the month's total after the close
    std::string text;
    MsgKind kind;
  } cases[] = {
      {true, 0, 12, head + "累計度数は 12 度数です。", MsgKind::Information},
      {false, 0, 12, "", MsgKind::Information},
      {true, 1200, 300, head + "残り度数は 0 度数です。", MsgKind::Information},
      {true, 1200, 301, head + over + "301 度数です。", MsgKind::Warning},
      {false, 1200, 301, head + over + "301 度数です。", MsgKind::Warning},
      {false, 1200, 300, "", MsgKind::Information},
      {true, 3000, 10, head + "残り度数は 740 度数です。", MsgKind::Information},
      {true, 3000, 750, head + "残り度数は 0 度数です。", MsgKind::Information},
      {false, 3000, 751, head + over + "751 度数です。", MsgKind::Warning},
      {true, 750, 700, head + "残り度数は 50 度数です。", MsgKind::Information},
      {true, 750, 751, head + over + "751 度数です。", MsgKind::Warning},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("Total_Disp " + std::to_string(c.totalDisp) + " II_Plan " +
                 std::to_string(c.plan) + " units " + std::to_string(c.units));
    CloseRig r;
    r.config.settei().Total_Disp = c.totalDisp;
    r.config.settei().II_Plan = c.plan;
    // The seed is one unit short, so this connection's single unit brings the month to c.units.
    const std::string seed = std::to_string(c.units - 1);
    Log_Append(r.folder,
               {MakeDateTime(2024, 3, 10, 10, 0, 0), MakeDateTime(2024, 3, 10, 11, 0, 0), seed},
               r.messages);
    // With a plan, the cases show an allowance: 300 units for 1200 and 750 for 3000 or 750. At or
    // below it the remaining units appear, shown only with Total_Disp. Above it a Warning appears
    // even with Total_Disp off; for example 3000 with 10 used leaves 740.
    r.Connection(At(14, 0), MakeDuration(0, 1, 0));

    if (c.text.empty()) {
      EXPECT_TRUE(r.messages.messages().empty());
    } else {
      ASSERT_EQ(r.messages.messages().size(), 1u);
      const RecordedMessage& m = r.messages.messages()[0];
      EXPECT_EQ(m.type, RecordedMessage::Type::Dialog);
      EXPECT_EQ(m.text, c.text);
      EXPECT_EQ(m.kind, c.kind);
      EXPECT_EQ(m.buttons, MsgButtons::Ok);
    }
    EXPECT_EQ(r.period.kikan().Start_YMD, 20240306);
    EXPECT_EQ(r.period.kikan().End_YMD, 20240405);
    // The totals are stored: read them back through a second store.
    ConfigStore stored(r.reg, r.messages, r.folder, "");
    stored.Choose_Reg_Base();
    ASSERT_TRUE(stored.Settei_Load());
    EXPECT_EQ(stored.settei().Total_Time, 3650);
    EXPECT_EQ(stored.settei().Total_Dosuu, c.units);
  }
}

TEST(ConnectionClose, TotalsOfMoreThanADayCarryTheDayMark) {
  CloseRig r;
  r.config.settei().Total_Disp = true;
  for (int day : {10, 11}) {
    Log_Append(r.folder,
               {MakeDateTime(2024, 3, day, 0, 0, 0), MakeDateTime(2024, 3, day, 23, 30, 0), "5"},
               r.messages);
  }
  r.Connection(At(14, 0), MakeDuration(0, 1, 0));
  ASSERT_EQ(r.messages.messages().size(), 1u);
  // 23:30 + 23:30 + 00:00:50 = one day and 23:00:50.
  EXPECT_EQ(r.messages.messages()[0].text,
            "今月分の通信時間は ① 23 : 00 : 50 です。\r\n累計度数は 11 度数です。");
  // One day of 86400 s, 23 h of 82800 s and 50 s.
  EXPECT_EQ(r.config.settei().Total_Time, 86400 + 23 * 3600 + 50);
  EXPECT_EQ(r.config.settei().Total_Dosuu, 11);
}

TEST(ConnectionClose, UnreadableLogEndsTheCloseWithAnErrorBox) {
  struct Case {
    const char* name;
    std::function<void(CloseRig&)> spoil;
    bool rowAppended;
  } cases[] = {
      {"log missing", [](CloseRig& r) { fs::remove(r.Log()); }, false},
      {"a row that cannot be used",
       [](CloseRig& r) {
         // Binary mode writes the CRLF unchanged. The "many" unit field makes the totalling fail
         // after the close's own row has been appended.
         std::ofstream(r.Log(), std::ios::app | std::ios::binary)
             << Row("20240310 10:00:00", "20240310 11:00:00", "01:00:00", "many") << "\r\n";
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CloseRig r;
    r.config.settei().Total_Disp = true;
    r.config.settei().Total_Time = 1234;
    r.config.settei().Total_Dosuu = 77;
    c.spoil(r);
    // In both cases the close ends with an Error message and an idle monitor, and the earlier
    // totals 1234 and 77 stay unchanged.
    r.Connection(At(14, 0), MakeDuration(0, 1, 0));

    std::vector<RecordedMessage> want;
    if (!c.rowAppended) {
      want.push_back(
          {RecordedMessage::Type::Plain, r.folder + "/LW10.CSVファイルのOPENに失敗しました。"});
    }
    const std::vector<RecordedMessage>& got = r.messages.messages();
    // The missing log adds one plain OPEN failure message before the error, and no row is written.
    ASSERT_EQ(got.size(), want.size() + 1);
    if (!c.rowAppended) {
      EXPECT_EQ(got[0].text, want[0].text);
    }
    EXPECT_EQ(got.back().type, RecordedMessage::Type::Error);
    EXPECT_FALSE(got.back().text.empty());
    if (c.rowAppended) {
      EXPECT_EQ(LastLine(r.Log()), Row("20240320 14:00:10", "20240320 14:01:00", "00:00:50", "1"));
    }
    r.ExpectIdle();
    EXPECT_EQ(r.config.settei().Total_Time, 1234);
    EXPECT_EQ(r.config.settei().Total_Dosuu, 77);
  }
}

// Another program holds the store while a connection stops: the row is
// logged, the user may retry or go on, and no lock leads to the repair
// question or loses a setting.
TEST(ConnectionClose, AStoreLockedDuringTheCloseIsNoBrokenStore) {
  CloseRig r;
  // With a busy timeout of 0, the locked store fails at once instead of waiting.
  r.reg.setBusyTimeoutMs(0);  // no waiting in a test
  // Connect_Time 15 moves the charge start to 14:00:15, which leaves 45 s charged.
  r.config.settei().Connect_Time = 15;
  ASSERT_TRUE(r.config.Settei_Save());
  r.config.settei().Total_Disp = true;
  r.messages.clear();
  {
    Peek other(r.folder + "/registry.sqlite3");
    // The exclusive transaction holds the store locked until the COMMIT below.
    other.Exec("BEGIN EXCLUSIVE");
    r.messages.setNextAnswer(MsgResult::No);  // go on without saving
    r.Connection(At(14, 0), MakeDuration(0, 1, 0));
    other.Exec("COMMIT");
  }
  EXPECT_EQ(LastLine(r.Log()), Row("20240320 14:00:15", "20240320 14:01:00", "00:00:45", "1"));
  const std::vector<RecordedMessage>& got = r.messages.messages();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].buttons, MsgButtons::YesNo);
  EXPECT_NE(got[0].text.find("は他のプログラムが使用中です。"), std::string::npos) << got[0].text;
  // The lock question must not be the store's repair question.
  EXPECT_EQ(got[0].text.find("REGISTORY"), std::string::npos);
  EXPECT_EQ(got[1].text, "今月分の通信時間は 　 00 : 00 : 45 です。\r\n累計度数は 1 度数です。");
  r.ExpectIdle();

  // Nothing was reset, and the store works again once the lock is gone.
  ConfigStore stored(r.reg, r.messages, r.folder, "");
  stored.Choose_Reg_Base();
  ASSERT_TRUE(stored.Settei_Load());
  EXPECT_EQ(stored.settei().Connect_Time, 15);
  EXPECT_EQ(stored.settei().Total_Dosuu, 0) << "not saved while locked";
  r.messages.clear();
  r.Connection(At(15, 0), MakeDuration(0, 1, 0));
  ASSERT_TRUE(stored.Settei_Load());
  // Two, because the totals are recounted from the log, which now holds both connections' rows.
  EXPECT_EQ(stored.settei().Total_Dosuu, 2);
  EXPECT_EQ(stored.settei().Connect_Time, 15);
  EXPECT_EQ(r.messages.messages().size(), 1u) << "only the summary";
}

// Rows after a Ctrl-Z (a log another tool wrote) count nowhere; the close
// says so, naming the line, and still stores and shows the totals it has.
TEST(ConnectionClose, RowsHiddenBehindACtrlZAreNamed) {
  CloseRig r;
  r.config.settei().Total_Disp = true;
  std::ofstream(r.Log(), std::ios::app | std::ios::binary)
      << Row("20240310 10:00:00", "20240310 11:00:00", "01:00:00", "3") << "\r\n\x1a\r\n"
      << Row("20240311 10:00:00", "20240311 11:00:00", "01:00:00", "4") << "\r\n";
  r.Connection(At(14, 0), MakeDuration(0, 1, 0));
  const std::vector<RecordedMessage>& got = r.messages.messages();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].type, RecordedMessage::Type::Plain);
  EXPECT_EQ(got[0].text,
            r.Log() +
                " の 3 行目にファイルの終わりを示す文字（Ctrl-Z）があり、それより後の行"
                "は集計に含まれていません。");
  EXPECT_EQ(got[1].text, "今月分の通信時間は 　 01 : 00 : 00 です。\r\n累計度数は 3 度数です。");
  EXPECT_EQ(r.config.settei().Total_Dosuu, 3);
}

TEST(ConnectionClose, SummaryStillShowsWhenTheSettingsCannotBeSaved) {
  CloseRig r;
  r.config.settei().Total_Disp = true;
  // A base that does not exist makes the save fail. The store then asks its repair question, and
  // the summary is still shown after it.
  r.config.Reg_Base() = "SOFTWARE\\MRV\\GONE";
  r.Connection(At(14, 0), MakeDuration(0, 1, 0));
  const std::vector<RecordedMessage>& got = r.messages.messages();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].buttons, MsgButtons::YesNo);  // the store's repair question, answered No
  EXPECT_EQ(got[1].text, "今月分の通信時間は 　 00 : 00 : 50 です。\r\n累計度数は 1 度数です。");
}

}  // namespace
}  // namespace lw
