// The mark of a connection being watched, and what the next start does with
// one left behind by a killed program.
#include "monitor/Unfinished.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <limits>
#include <string>

#include "common/Clock.h"
#include "config/ConfigStore.h"
#include "config/RunMark.h"
#include "monitor/ConnectionClose.h"
#include "support/LogRows.h"
#include "support/RecordingMessageService.h"
#include "support/TestFiles.h"

namespace lw {
namespace {

// Alarm player whose every Open and Play succeeds and which only remembers the file name, so a
// program run never reports an alarm fault.
class QuietPlayer final : public AlarmPlayer {
 public:
  void SetFileName(const std::string& p) override { file_ = p; }
  const std::string& FileName() const override { return file_; }
  bool Open(std::string&) override { return true; }
  bool Play(std::string&) override { return true; }
  void Stop() override {}
  void Close() override {}

 private:
  std::string file_;
};

// Every test time falls on 2024-03-10; seconds default to 0.
DateTime At(int h, int m, int s = 0) { return MakeDateTime(2024, 3, 10, h, m, s); }

// One program run over a data folder and store: settings loaded (repaired
// with the defaults the first time), a monitor and the mark keeper.
struct ProgramRun {
  // Loads the settings, and on failure repairs the store and loads again, as happens on the first
  // run over a fresh folder; clearing messages afterwards leaves only the test's own.
  explicit ProgramRun(const std::string& dataFolder, DateTime now = At(14, 0))
      : folder(dataFolder), clock(now) {
    config.Choose_Reg_Base();
    if (!config.Settei_Load()) {
      config.Registry_Repair();
      config.Settei_Load();
    }
    messages.clear();
  }
  // Emulates both timers: Timer1 fires each tick, while Timer2 is first scheduled kTimer2Interval
  // after the tick that finds it enabled, fires on the first tick at or past that time, then is
  // unscheduled and rescheduled on a later tick. The keeper observes after each tick so the mark
  // follows the watch.
  void Tick() {
    clock.Advance(kTimer1Interval);
    monitor.Timer1Timer();
    if (monitor.view().Timer2_Enabled && clock.Now() >= timer2Due) {
      monitor.Timer2Timer();
      timer2Due = std::numeric_limits<DateTime>::max();
    } else if (monitor.view().Timer2_Enabled && timer2Due == std::numeric_limits<DateTime>::max()) {
      timer2Due = clock.Now() + kTimer2Interval;
    }
    keeper.Observe(monitor);
  }
  // Returns nullopt when no mark is stored, and also when the stored one is only partly readable
  // (see the spoiled fields below).
  std::optional<Run_Mark> Mark() { return Run_Mark_Load(reg, config.Reg_Base()); }

  std::string folder;
  ManualClock clock;
  RecordingMessageService messages;
  QuietPlayer player;
  RegOpe reg{folder + "/registry.sqlite3"};
  ConfigStore config{reg, messages, folder, ""};
  Monitor monitor{clock, config.settei(), player, messages};
  RunMarkKeeper keeper{config};
  // The largest DateTime means Timer2 is not scheduled.
  DateTime timer2Due = std::numeric_limits<DateTime>::max();
};

TEST(UnfinishedRow, AsTheStopPressWouldHaveLoggedIt) {
  struct Case {
    const char* what;
    DateTime seen;
    const char* dosuu;
    Log_Connection expected;
  } cases[] = {
      {"connected", At(14, 7, 35), "3", {At(14, 0, 10), At(14, 7, 35), "3"}},
      {"never charged: seen at the connect time", At(14, 0, 10), "1", {At(14, 0), At(14, 0), "0"}},
      {"charged from one second on", At(14, 0, 11), "1", {At(14, 0, 10), At(14, 0, 11), "1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The connect time is 10 s. A seen time just at start plus 10 s yields a row with both times
    // at the press and "0" units; one second later counts as charged.
    const Log_Connection row = Unfinished_Row({At(14, 0), c.seen, c.dosuu}, 10);
    EXPECT_EQ(row.Start_Time, c.expected.Start_Time);
    EXPECT_EQ(row.End_Time, c.expected.End_Time);
    EXPECT_EQ(row.Dosuu_Text, c.expected.Dosuu_Text);
  }
}

TEST(RunMark, SavedLoadedAndClearedAndAPartOneIsNoMark) {
  test::TempDir dir;
  ProgramRun run(dir.path());
  const std::string& base = run.config.Reg_Base();
  EXPECT_FALSE(run.Mark());
  // The 250 ms past the second checks that Seen round-trips to the millisecond.
  const Run_Mark mark{At(14, 0), At(14, 7, 35) + 250, "12"};
  ASSERT_TRUE(Run_Mark_Save(run.reg, base, mark));
  EXPECT_EQ(run.Mark(), mark);
  ASSERT_TRUE(Run_Mark_Clear(run.reg, base));
  EXPECT_FALSE(run.Mark());

  for (const char* spoiled : {"Run_Seen", "Run_Dosuu"}) {
    SCOPED_TRACE(spoiled);
    Run_Mark_Save(run.reg, base, mark);
    // The mark's values live under the base key plus "\\LINUX"; writing "x1" into one field must
    // make the whole mark unreadable.
    run.reg.Reg_Open(2, base + "\\LINUX", false);
    run.reg.Reg_Write_Str(spoiled, "x1");
    run.reg.Reg_Close();
    EXPECT_FALSE(run.Mark());
  }
}

TEST(RunMarkKeeper, FollowsTheWatchEveryHalfMinuteAndAtEachUnit) {
  test::TempDir dir;
  ProgramRun run(dir.path());
  run.monitor.Start();
  // The first observation writes the mark at once, with Start and Seen both at the press and "1"
  // unit.
  run.keeper.Observe(run.monitor);
  ASSERT_TRUE(run.Mark());
  EXPECT_EQ(*run.Mark(), (Run_Mark{At(14, 0), At(14, 0), "1"}));

  // Never older than the interval, and a new unit is written at once.
  DateTime lastSeen = At(14, 0);
  std::string units = "1";
  while (run.clock.Now() < At(14, 7)) {
    run.Tick();
    const Run_Mark mark = *run.Mark();
    EXPECT_EQ(mark.Start, At(14, 0));
    EXPECT_EQ(mark.Dosuu, run.monitor.view().Lbl_Dosuu);
    // Seen always lags the clock by less than kRunMarkInterval, and a new unit is written on the
    // tick it appears.
    EXPECT_LT(run.clock.Now() - mark.Seen, kRunMarkInterval);
    if (mark.Dosuu != units) {
      EXPECT_EQ(mark.Seen, run.clock.Now());
    }
    EXPECT_TRUE(mark.Seen == lastSeen || mark.Seen == run.clock.Now());
    lastSeen = mark.Seen;
    units = mark.Dosuu;
  }
  EXPECT_EQ(units, "3");

  BillingPeriod period;
  // Closing the connection ends the watch; the next observation clears the mark.
  Close_Connection(run.monitor, run.config, period, run.clock, run.messages);
  run.keeper.Observe(run.monitor);
  EXPECT_FALSE(run.Mark());
}

TEST(OfferUnfinished, YesLogsTheRowNoLogsNothingEitherWayTheMarkGoes) {
  for (const MsgResult answer : {MsgResult::Yes, MsgResult::No}) {
    SCOPED_TRACE(answer == MsgResult::Yes ? "Yes" : "No");
    test::TempDir dir;
    {
      ProgramRun first(dir.path());
      // The first run only saves a mark and ends, as a killed program would have left it.
      Run_Mark_Save(first.reg, first.config.Reg_Base(), {At(14, 0), At(14, 7, 35), "3"});
    }
    ProgramRun next(dir.path());
    next.messages.setNextAnswer(answer);
    // Returns true because a mark was found and acted on; the second call below finds none,
    // returns false and asks nothing.
    EXPECT_TRUE(Offer_Unfinished(next.config, next.messages, next.clock));
    ASSERT_EQ(next.messages.messages().size(), 1u);
    const RecordedMessage& question = next.messages.messages()[0];
    EXPECT_EQ(question.kind, MsgKind::Confirmation);
    EXPECT_EQ(question.buttons, MsgButtons::YesNo);
    EXPECT_EQ(
        question.text,
        "前回の通信が記録されないまま終わっています。\r\n2024/03/10 14:00:10 から "
        "2024/03/10 14:07:35 まで（最後に確認した時刻）、3 度数。\r\nこの通信を記録しますか？");
    // Yes logs 14:00:10 to 14:07:35 (the press plus Connect_Time up to the last seen), 00:07:25
    // long; No leaves the log empty.
    EXPECT_EQ(test::ReadFile(LogPath(dir.path())),
              answer == MsgResult::Yes
                  ? test::ConnRow("20240310 14:00:10", "20240310 14:07:35", "00:07:25", "3")
                  : "");
    EXPECT_FALSE(next.Mark());
    next.messages.clear();
    EXPECT_FALSE(Offer_Unfinished(next.config, next.messages, next.clock));
    EXPECT_TRUE(next.messages.messages().empty());
  }
}

// The program is killed while watching: the next start offers the row, and
// Yes logs the start, the last time seen, the length and the units.
TEST(OfferUnfinished, AfterAKillWhileWatching) {
  test::TempDir dir;
  { ProgramRun setup(dir.path()); }  // the store and the empty log

  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeFds[0]);
    ProgramRun run(dir.path());
    run.monitor.Start();
    run.keeper.Observe(run.monitor);
    // Watch past 14:07, then stop at the moment a mark has just been written.
    Run_Mark last = *run.Mark();
    for (;;) {
      run.Tick();
      const std::optional<Run_Mark> mark = run.Mark();
      // _exit ends the child without running destructors or atexit handlers copied from the
      // parent; codes 2 and 3 would fail the WIFSIGNALED check.
      if (!mark) _exit(2);
      // A mark counts as written when it differs from the one read on the previous tick.
      const bool written = !(*mark == last);
      last = *mark;
      if (written && run.clock.Now() >= At(14, 7)) break;
    }
    const std::string report = std::to_string(last.Seen) + " " + last.Dosuu + "\n";
    if (write(pipeFds[1], report.data(), report.size()) < 0) _exit(3);
    // The child waits on signals, so only the SIGKILL below can end it.
    for (;;) pause();  // watching on, until killed
  }
  close(pipeFds[1]);
  char buffer[64] = {};
  const ssize_t got = read(pipeFds[0], buffer, sizeof buffer - 1);  // blocks until the report
  close(pipeFds[0]);
  // SIGKILL stops the child with no cleanup, leaving its last mark in the store; waitpid reaps it
  // before the status is checked.
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << status;
  ASSERT_GT(got, 0);
  DateTime seen = 0;
  char units[16] = {};
  ASSERT_EQ(sscanf(buffer, "%" SCNd64 " %15s", &seen, units), 2);
  // The child stopped at the first write at or after 14:07, so Seen lies within one interval past
  // 14:07.
  EXPECT_GE(seen, At(14, 7));
  EXPECT_LT(seen, At(14, 7) + kRunMarkInterval);
  EXPECT_STREQ(units, "3");  // 3-minute units: the third began before 14:07

  ProgramRun next(dir.path(), At(20, 0));
  next.messages.setNextAnswer(MsgResult::Yes);
  ASSERT_TRUE(Offer_Unfinished(next.config, next.messages, next.clock));
  const DateTime start = At(14, 0, 10);  // the press plus Connect_Time
  EXPECT_EQ(test::ReadFile(LogPath(dir.path())),
            test::ConnRow(FormatYmdHms(start), FormatYmdHms(seen),
                          FormatHms(TruncateToSecond(seen) - start), "3"));
  EXPECT_FALSE(next.Mark());
}

// The log cannot take the row (it is gone): the mark stays, and the next
// start offers the connection again.
TEST(OfferUnfinished, TheMarkStaysUntilTheRowIsInTheLog) {
  test::TempDir dir;
  {
    ProgramRun first(dir.path());
    Run_Mark_Save(first.reg, first.config.Reg_Base(), {At(14, 0), At(14, 7, 35), "3"});
  }
  // With the log removed, the offered row cannot be written.
  ASSERT_EQ(std::remove(LogPath(dir.path()).c_str()), 0);
  {
    ProgramRun next(dir.path(), At(20, 0));
    next.messages.setNextAnswer(MsgResult::Yes);
    EXPECT_TRUE(Offer_Unfinished(next.config, next.messages, next.clock));
    // The last message tells that the connection will be offered again at the next start.
    EXPECT_NE(next.messages.messages().back().text.find("次回の起動時にもう一度"),
              std::string::npos);
    EXPECT_TRUE(next.Mark());
  }
  // An empty log lets the next start's Yes write the same row and clear the mark.
  test::WriteFile(LogPath(dir.path()), "");
  ProgramRun again(dir.path(), At(20, 5));
  again.messages.setNextAnswer(MsgResult::Yes);
  EXPECT_TRUE(Offer_Unfinished(again.config, again.messages, again.clock));
  EXPECT_EQ(test::ReadFile(LogPath(dir.path())),
            test::ConnRow("20240310 14:00:10", "20240310 14:07:35", "00:07:25", "3"));
  EXPECT_FALSE(again.Mark());
}

// A mark from a hand-edited or damaged store: said once, cleared, nothing
// logged, no question. The next start (20:00) finds no mark.
TEST(OfferUnfinished, ADamagedMarkIsClearedAndNotLogged) {
  constexpr DateTime kMax = std::numeric_limits<DateTime>::max();
  constexpr DateTime kMin = std::numeric_limits<DateTime>::min();
  struct Case {
    const char* what;
    Run_Mark mark;
  } cases[] = {
      {"start at the largest number", {kMax, kMax, "1"}},
      {"start at the smallest number", {kMin, At(14, 7), "1"}},
      {"before 1900", {MakeDateTime(1899, 12, 31, 23, 0), MakeDateTime(1899, 12, 31, 23, 5), "1"}},
      {"start after the last time seen", {At(14, 7), At(14, 0), "1"}},
      {"start in the future", {At(23, 0), At(23, 5), "1"}},
      {"last seen in the future", {At(14, 0), At(23, 0), "1"}},
      {"ten years", {MakeDateTime(2014, 3, 10), At(14, 0), "1"}},
      {"two thousand million units", {At(14, 0), At(14, 7), "2000000000"}},
      {"more units than minutes", {At(14, 0), At(14, 7), "10"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    {
      ProgramRun first(dir.path());
      ASSERT_TRUE(Run_Mark_Save(first.reg, first.config.Reg_Base(), c.mark));
    }
    ProgramRun next(dir.path(), At(20, 0));
    next.messages.setNextAnswer(MsgResult::Yes);
    EXPECT_TRUE(Offer_Unfinished(next.config, next.messages, next.clock));
    ASSERT_EQ(next.messages.messages().size(), 1u);
    // A damaged mark is reported by a Plain message, not a Yes/No question, even though Yes was
    // preset.
    EXPECT_EQ(next.messages.messages()[0].type, RecordedMessage::Type::Plain);
    EXPECT_TRUE(next.messages.messages()[0].text.starts_with("前回の通信の記録が壊れているため"));
    EXPECT_FALSE(next.Mark());
    // Nothing is written to the log for a damaged mark.
    EXPECT_EQ(test::ReadFile(LogPath(dir.path())), "");
  }
}

TEST(MarkDamage, TheLongestAndBusiestBelievableMarksPass) {
  const DateTime now = At(20, 0);
  // An empty string means no damage. The longest marked span with one unit a minute must still
  // pass.
  EXPECT_EQ(Mark_Damage({now - kLongestMarked, now, "10081"}, now), "");  // a unit a minute
  EXPECT_EQ(Mark_Damage({At(14, 0), At(14, 0), "1"}, now), "");
  // Seen may run ahead of now by kMarkClockSlack.
  EXPECT_EQ(Mark_Damage({now, now + kMarkClockSlack, "121"}, now), "");  // the clock set back
  // One millisecond beyond kLongestMarked is damage.
  EXPECT_NE(Mark_Damage({now - kLongestMarked - 1, now, "1"}, now), "");
}

}  // namespace
}  // namespace lw
