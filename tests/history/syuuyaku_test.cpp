/*
 * Tests Log_Syuuyaku, which rewrites the log in a folder so that the connection rows a billing
 * fill totalled become aggregate rows of their billing periods, and keeps the previous log as
 * LW10.OLD. Most tests run Fill_Grid first and pass SyuuyakuInputOf(fill) and fill.snapshot, so
 * the rewrite works from the fill's totals. It refuses a log that changed since that snapshot,
 * except for rows appended after it. Parameterized cases fix the exact bytes written. Others show
 * that the report's figures per period are unchanged, that bad rows, a missing log or sums that do
 * not match throw with no file changed, and that a kill at any moment leaves the old or the new
 * log whole.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "common/AppError.h"
#include "history/DispGrid.h"
#include "history/Fill_Grid.h"
#include "log/DataAccess.h"
#include "log/PeriodCalendar.h"
#include "report/PeriodFigures.h"
#include "support/KillTrials.h"
#include "support/LogRows.h"
#include "support/RecordingMessageService.h"
#include "support/TestFiles.h"

namespace lw {
namespace {

using test::Aggr;
using test::Conn;
using test::Line;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

const Disp_Choice kAll{kZenbu, 0, 0};
const Disp_Choice kMarch{kKongetu, 20240301, 20240331};

// The billing fill as the view runs it, something happening to the log
// afterwards, then 集約 with what the fill totalled.
bool FillThenAggregate(const std::string& folder, const Disp_Choice& choice,
                       MessageService& messages, const std::function<void()>& meanwhile = {}) {
  DispGrid grid;
  const Disp_Fill fill = Fill_Grid(LogPath(folder), choice, kDispBilling, "2024", "03", grid);
  // Every caller expects a billing fill that produced a totals row.
  EXPECT_TRUE(fill.totalsRow);
  // meanwhile runs between the fill and the aggregation, where a change by another writer would
  // fall.
  if (meanwhile) meanwhile();
  // Log_Syuuyaku returns false when it refuses and reports a message through messages.
  return Log_Syuuyaku(folder, SyuuyakuInputOf(fill), fill.snapshot, messages);
}

// The names in the folder, sorted: no temporary file may stay behind (the
// writers' lock file, always empty, stays and is left out).
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename() != "LW10.LCK") names.push_back(entry.path().filename().string());
  // Sorting makes the comparison independent of the order in which the directory lists its
  // entries.
  std::sort(names.begin(), names.end());
  return names;
}

struct AggregateCase {
  const char* name;
  std::string log;
  Disp_Choice choice;
  std::string expected;
};

void PrintTo(const AggregateCase& c, std::ostream* os) { *os << c.name; }

class LogSyuuyakuTest : public ::testing::TestWithParam<AggregateCase> {};

TEST_P(LogSyuuyakuTest, WritesExactlyTheseBytes) {
  const AggregateCase& c = GetParam();
  TempDir dir;
  RecordingMessageService messages;
  WriteFile(LogPath(dir.path()), c.log);
  // An older backup is planted first to show that the aggregation replaces it with the log as it
  // was before the rewrite.
  WriteFile(LogPath(dir.path(), "LW10.OLD"), "an older backup\r\n");
  EXPECT_TRUE(FillThenAggregate(dir.path(), c.choice, messages));
  EXPECT_EQ(ReadFile(LogPath(dir.path())), c.expected);
  EXPECT_EQ(ReadFile(LogPath(dir.path(), "LW10.OLD")), c.log);
  EXPECT_TRUE(messages.messages().empty());
  // Exactly the log and its backup: no temporary file is left in the folder.
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"LW10.CSV", "LW10.OLD"}));
}

// kOut1 and kOut2 lie before and after March; kIn1, kIn9 and kIn2 lie inside it.
const std::string kOut1 = Conn("20240229", "1");
const std::string kIn1 = Conn("20240302", "3");
const std::string kIn9 =
    Line({"9", "20240305 00:00:00", "20240305 00:00:00", "00:01:00", "1", "　"});
const std::string kIn2 = Conn("20240320", "4", "00:07:30");
const std::string kOut2 = Conn("20240401", "2");
// The aggregate of kIn1 and kIn2: 3+4 = 7 units and 00:05:00+00:07:30 = 00:12:30.
const std::string kNew7 = Aggr("202403", "00:12:30", "7");

// In the month case kOut1 kIn1 kIn9 kIn2 kOut2 becomes kOut1 kNew7 kIn9 kOut2: the aggregate takes
// kIn1's place and kIn2 goes. Rows after the byte 0x1A are not summed and are copied after the
// aggregate. A row dated 20240231 belongs to no period and stays. In the last case, twelve rows of
// 23:00:00 make 276:00:00; the first row holds ⑩ and 23:59:59, and the 12:00:01 left over goes
// into a second row with 0 units. Copied rows are written back quoted and lose their seventh
// field.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogSyuuyakuTest,
    ::testing::Values(
        AggregateCase{"AllKeepsOldAggregatesFirstAndAddsTheNewOneLast",
                      Conn("20240301", "3") + Aggr("202402", "01:00:00", "20") +
                          Conn("20240310", "4", "00:07:30"),
                      kAll, Aggr("202402", "01:00:00", "20") + kNew7},
        AggregateCase{"MonthPutsTheAggregateWhereTheFirstDroppedRowWas",
                      kOut1 + kIn1 + kIn9 + kIn2 + kOut2, kMarch, kOut1 + kNew7 + kIn9 + kOut2},
        AggregateCase{"RowsOfThePeriodAtTheEndLeaveTheAggregateLast", kOut1 + kIn1 + kIn2, kMarch,
                      kOut1 + kNew7},
        AggregateCase{"AWholeLogInThePeriodBecomesOneRow", kIn1 + kIn2, kMarch, kNew7},
        AggregateCase{"TheSamePeriodTwiceKeepsTheFirstAggregate",
                      kNew7 + Conn("20240325", "5", "00:10:00"), kMarch,
                      kNew7 + Aggr("202403", "00:10:00", "5")},
        AggregateCase{"RangeReplacesOnlyItsRowsAndDayMarksCarryOver",
                      kIn1 + Conn("20240305", "300", "20:00:00") +
                          Conn("20240310", "200", "05:00:00", "①") + kIn2,
                      {kHanisitei, 20240305, 20240310},
                      kIn1 + Aggr("202403", "01:00:00", "500", "①") + kIn2},
        AggregateCase{"TextBehindAnEndMarkStaysBehindIt", kOut1 + kIn1 + "\x1a" + kIn2, kMarch,
                      kOut1 + Aggr("202403", "00:05:00", "3") + "\x1a" + kIn2},
        AggregateCase{"AllOverSeveralPeriodsWritesOneRowForEachOldestFirst",
                      Conn("20240210", "2") + Aggr("202401", "01:00:00", "20") +
                          Conn("20240301", "3") + Conn("20240310", "4", "00:07:30"),
                      kAll,
                      Aggr("202401", "01:00:00", "20") + Aggr("202402", "00:05:00", "2") + kNew7},
        AggregateCase{
            "ARangeOverTwoPeriodsPutsBothWhereTheFirstDroppedRowWas",
            kOut1 + kIn9 + kIn1 + kOut2,
            {kHanisitei, 20240201, 20240331},
            Aggr("202402", "00:05:00", "1") + Aggr("202403", "00:05:00", "3") + kIn9 + kOut2},
        AggregateCase{"MoreTimeThanTheDayMarkTellsGoesOnInAnotherRow",
                      [] {
                        std::string log;
                        for (int i = 0; i < 12; ++i) log += Conn("20240315", "1", "23:00:00");
                        return log;
                      }(),
                      kAll,
                      Aggr("202403", "23:59:59", "12", "⑩") + Aggr("202403", "12:00:01", "0")},
        AggregateCase{"ARowNoPeriodHoldsStaysWhereItIs",
                      kIn1 + Conn("20240231", "5") + kIn2,
                      {kHanisitei, 20240201, 20240331},
                      kNew7 + Conn("20240231", "5")},
        AggregateCase{
            "CopiedRowsTakeTheQuotedForm",
            "\r\n 1 ,\"20240229 10:00:00\", \"20240229 10:05:00\",\"00:05:00\",1,\"\x81\x40\" "
            ",\"more\"\n\n" +
                kIn1,
            kMarch, kOut1 + Aggr("202403", "00:05:00", "3")}),
    [](const ::testing::TestParamInfo<AggregateCase>& param) {
      return std::string(param.param.name);
    });

// The figures of every billing period, as the report sums them, are the same
// after an aggregation as before it: the connection rows of each period are
// folded into aggregate rows of that period.
struct KeepCase {
  const char* name;
  Disp_Choice choice;
};

void PrintTo(const KeepCase& c, std::ostream* os) { *os << c.name; }

class SyuuyakuKeepsThePeriodFigures : public ::testing::TestWithParam<KeepCase> {};

constexpr int kSimebi20 = 3;  // closing day 20

// Units and time by period: what the report shows of each.
std::map<int, std::pair<std::int64_t, Duration>> Figures(const std::string& folder) {
  std::map<int, std::pair<std::int64_t, Duration>> figures;
  const LogFile log(LogPath(folder));
  for (const auto& [period, f] : Sum_Periods(log, PeriodCalendar(kSimebi20)))
    figures[period] = {f.units, f.time};
  return figures;
}

TEST_P(SyuuyakuKeepsThePeriodFigures, ForEveryPeriod) {
  const KeepCase& c = GetParam();
  // Seven periods under closing day 20, 2023-10-21 to 2024-05-20: an earlier aggregate row, rows on
  // both sides of each closing day, a period with more than a day of time
  // and one with more than ten days.
  std::string log = Aggr("202310", "05:00:00", "40", "②");
  const char* const days[] = {"20231105", "20231120", "20231121", "20231215", "20231231",
                              "20240110", "20240120", "20240121", "20240219", "20240220",
                              "20240221", "20240305", "20240320", "20240321", "20240415",
                              "20240420", "20240421", "20240501"};
  int units = 1;
  for (const char* day : days) {
    // Row n has n units and n×97 seconds, so every row differs from the others.
    log += Conn(day, std::to_string(units), test::Hms(units * 97));
    ++units;
  }
  for (int i = 0; i < 14; ++i) log += Conn("20240201", "3", "22:30:15");  // 13 days 3.5 h
  for (int i = 0; i < 3; ++i) log += Conn("20231201", "2", "23:10:00");   // over 2 days
  TempDir dir;
  RecordingMessageService messages;
  WriteFile(LogPath(dir.path()), log);
  const auto before = Figures(dir.path());
  // Seven periods, counting the one of the old aggregate row.
  ASSERT_EQ(before.size(), 7u);

  DispGrid grid;
  const Disp_Fill fill = Fill_Grid(LogPath(dir.path()), c.choice, kDispBilling, "2024", "04", grid);
  ASSERT_TRUE(fill.totalsRow);
  ASSERT_TRUE(Log_Syuuyaku(dir.path(), SyuuyakuInputOf(fill), fill.snapshot, messages));
  // The log must really have changed, so that equal figures prove something.
  ASSERT_NE(ReadFile(LogPath(dir.path())), log);
  EXPECT_EQ(Figures(dir.path()), before);
}

// Each choice carries kSimebi20 as its fourth field, so the fill and Figures use the same
// calendar; 20240321 to 20240420 is one period under it.
INSTANTIATE_TEST_SUITE_P(
    Cases, SyuuyakuKeepsThePeriodFigures,
    ::testing::Values(KeepCase{"All", {kZenbu, 0, 0, kSimebi20}},
                      KeepCase{"RangeOverSeveralPeriods",
                               {kHanisitei, 20231115, 20240305, kSimebi20}},
                      KeepCase{"ThisPeriod", {kKongetu, 20240321, 20240420, kSimebi20}}),
    [](const ::testing::TestParamInfo<KeepCase>& param) { return std::string(param.param.name); });

TEST(LogSyuuyaku, WithNoRowToDropTheLogIsWrittenBackUnchanged) {
  TempDir dir;
  RecordingMessageService messages;
  WriteFile(LogPath(dir.path()), kOut1 + kIn9 + kOut2);
  const LogSnapshot seen = LogFile(LogPath(dir.path())).Snapshot();
  // Built by hand with empty sums: no March row other than kIn9 is dropped, so empty sums match,
  // and the log is still written back and backed up.
  const Syuuyaku_Input input{kKongetu, 20240301, 20240331, AggregateSums()};
  EXPECT_TRUE(Log_Syuuyaku(dir.path(), input, seen, messages));
  EXPECT_EQ(ReadFile(LogPath(dir.path())), kOut1 + kIn9 + kOut2);
  EXPECT_EQ(ReadFile(LogPath(dir.path(), "LW10.OLD")), kOut1 + kIn9 + kOut2);
}

// Rows logged while the view was open were in no total: they stay as they are,
// after the rewritten rows.
TEST(LogSyuuyaku, RowsLoggedAfterTheFillAreKeptUnchanged) {
  struct Case {
    const char* name;
    std::string atFill;
    std::string appended;
    std::string expected;
  };
  const std::string late = Conn("20240325", "9");
  const Case cases[] = {
      {"after whole lines", kOut1 + kIn1 + kIn2, late, kOut1 + kNew7 + late},
      {"after a last line without its end", kOut1 + kIn1 + kIn2.substr(0, kIn2.size() - 2),
       "\r\n" + late, kOut1 + kNew7 + late},
      {"a row cut short", kIn1 + kIn2, late.substr(0, 20), kNew7 + late.substr(0, 20) + "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    RecordingMessageService messages;
    WriteFile(LogPath(dir.path()), c.atFill);
    EXPECT_TRUE(FillThenAggregate(dir.path(), kMarch, messages, [&] {
      WriteFile(LogPath(dir.path()), c.atFill + c.appended);  // in place, as Log_Append does
    }));
    EXPECT_EQ(ReadFile(LogPath(dir.path())), c.expected);
    // The backup holds the log as the rewrite found it, with the appended bytes.
    EXPECT_EQ(ReadFile(LogPath(dir.path(), "LW10.OLD")), c.atFill + c.appended);
  }
}

// A log that is no longer the one the fill read is not touched.
TEST(LogSyuuyaku, ALogChangedOtherwiseSinceTheFillIsRefused) {
  struct Case {
    const char* name;
    std::string later;
    bool rename;
  };
  const std::string atFill = kOut1 + kIn1 + kIn2;
  const Case cases[] = {
      {"rewritten by another writer", atFill + kOut2, true},
      {"last row edited in place", kOut1 + kIn1 + Conn("20240320", "5"), false},
      {"a row in the middle edited, the same size", kOut1 + Conn("20240302", "4") + kIn2, false},
      {"cut back", kOut1 + kIn1, false},
      {"last line continued", atFill.substr(0, atFill.size() - 2) + "x\r\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    RecordingMessageService messages;
    const std::string fillLog =
        std::string(c.name) == "last line continued" ? atFill.substr(0, atFill.size() - 2) : atFill;
    WriteFile(LogPath(dir.path()), fillLog);
    EXPECT_FALSE(FillThenAggregate(dir.path(), kMarch, messages, [&] {
      if (c.rename) {
        WriteFile(LogPath(dir.path(), "other"), c.later);
        ASSERT_EQ(std::rename(LogPath(dir.path(), "other").c_str(), LogPath(dir.path()).c_str()),
                  0);
      } else {
        WriteFile(LogPath(dir.path()), c.later);
      }
    }));
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text,
              LogPath(dir.path()) +
                  "ファイルが表示の後に書き換えられたため、集約を取りやめました。\r\n"
                  "クリアーと実行で表示し直してから、もう一度集約して下さい。");
    // The refusal leaves the log as the other writer left it.
    EXPECT_EQ(ReadFile(LogPath(dir.path())), c.later);
    // No LW10.OLD appears, so the refusal made no backup.
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"LW10.CSV"});
  }
}

TEST(LogSyuuyaku, AnUnusableRowEndsTheAggregationAndChangesNoFile) {
  struct Case {
    const char* name;
    std::string log;
    Disp_Choice choice;
    const char* error;
  };
  // Rows the fill passed over but the rewrite must copy.
  const Case cases[] = {
      {"five fields outside the period",
       kIn1 + Line({"1", "20240401 10:00:00", "20240401 10:05:00", "00:05:00", "1"}), kMarch,
       " の 2 行目: 項目が 5 個しかなく、6 番目の項目（日数）がありません。"},
      {"five-field aggregate row", Line({"9", "20240200 00:00:00", "x", "00:05:00", "1"}) + kIn1,
       kAll, " の 1 行目: 項目が 5 個しかなく、6 番目の項目（日数）がありません。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    RecordingMessageService messages;
    WriteFile(LogPath(dir.path()), c.log);
    WriteFile(LogPath(dir.path(), "LW10.OLD"), "an older backup\r\n");
    try {
      FillThenAggregate(dir.path(), c.choice, messages);
      ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
      EXPECT_EQ(e.what(), LogPath(dir.path()) + c.error + kRowFixHint);
    }
    EXPECT_EQ(ReadFile(LogPath(dir.path())), c.log);
    // The old backup is untouched, so the error came before any file was replaced.
    EXPECT_EQ(ReadFile(LogPath(dir.path(), "LW10.OLD")), "an older backup\r\n");
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"LW10.CSV", "LW10.OLD"}));
  }
}

// The rewrite writes no aggregate row a reader would reject, nor one for rows
// the fill did not total: it stops and changes no file.
TEST(LogSyuuyaku, AggregateRowsItCannotVouchForAreNeverWritten) {
  struct Case {
    const char* name;
    Syuuyaku_Input input;
    const char* error;
  };
  // A sum for year -5 would give the aggregate date 00-50300, which is not eight digits.
  AggregateSums yearMinus5;
  yearMinus5.Add(MonthIndex(-5, 3), 3, MakeDuration(0, 5, 0));
  // Two rows' worth of sums against the single March row, kIn1, in the log.
  AggregateSums twoRows;
  twoRows.Add(MonthIndex(2024, 3), 3, MakeDuration(0, 5, 0));
  twoRows.Add(MonthIndex(2024, 3), 3, MakeDuration(0, 5, 0));
  const Case cases[] = {
      {"a date that is not eight digits",
       {kMarch.selection, kMarch.startYmd, kMarch.endYmd, yearMinus5},
       "集約行の日付「00-50300 00:00:00」が正しくないため、集約を取りやめました。"},
      {"sums of more rows",
       {kMarch.selection, kMarch.startYmd, kMarch.endYmd, twoRows},
       "集約する行が表示の合計と合わないため、集約を取りやめました。"},
      {"no sums",
       {kZenbu, 0, 0, AggregateSums()},
       "集約する行が表示の合計と合わないため、集約を取りやめました。"},
  };
  const std::string log = kIn1 + kOut2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    RecordingMessageService messages;
    WriteFile(LogPath(dir.path()), log);
    // No fill is run, so the snapshot is taken straight from the log.
    const LogSnapshot seen = LogFile(LogPath(dir.path())).Snapshot();
    try {
      Log_Syuuyaku(dir.path(), c.input, seen, messages);
      ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
    EXPECT_EQ(ReadFile(LogPath(dir.path())), log);
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"LW10.CSV"});
  }
}

TEST(LogSyuuyaku, AMissingLogEndsTheAggregation) {
  TempDir dir;
  RecordingMessageService messages;
  // An empty snapshot and a missing log: the call throws and creates no file in the folder.
  EXPECT_THROW(Log_Syuuyaku(dir.path(), {kZenbu, 0, 0, AggregateSums()}, LogSnapshot{}, messages),
               AppError);
  EXPECT_TRUE(Names(dir.path()).empty());
}

// Killed at any moment, the aggregation leaves LW10.CSV whole: the log before
// it or the log after it, byte for byte.
TEST(LogSyuuyaku, AKillAtAnyMomentLeavesTheOldOrTheNewLogWhole) {
  TempDir dir;
  std::string before;
  std::string after;
  for (int day = 1; day <= 28; ++day) {
    char ymd[16];
    std::snprintf(ymd, sizeof ymd, "202402%02d", day);
    for (int i = 0; i < 50; ++i) before += Conn(ymd, "1");
  }
  after = before;
  // February's 28 days of 50 one-unit rows are not in the March period, so they pass unchanged
  // into after.
  for (int day = 1; day <= 31; ++day) {
    char ymd[16];
    std::snprintf(ymd, sizeof ymd, "202403%02d", day);
    for (int i = 0; i < 50; ++i) before += Conn(ymd, "2");
  }
  // 31×50 = 1550 rows of 2 units give 3100 units, and 1550×5 minutes = 7750 minutes = 129:10:00,
  // shown as ⑤ and 09:10:00.
  after += Aggr("202403", "09:10:00", "3100", "⑤");  // 1550 rows of 5 minutes
  DispGrid grid;
  Disp_Fill fill;
  Syuuyaku_Input input;
  const auto stats = test::KillTrials(
      200,
      [&] {
        // Each trial starts from a fresh folder and a fresh fill, so an earlier trial's backup or
        // half-written file cannot carry over.
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directory(dir.path());
        WriteFile(LogPath(dir.path()), before);
        fill = Fill_Grid(LogPath(dir.path()), kMarch, kDispBilling, "2024", "03", grid);
        input = SyuuyakuInputOf(fill);
      },
      [&] {
        RecordingMessageService messages;
        // A refusal is raised as an AppError instead of passing silently.
        if (!Log_Syuuyaku(dir.path(), input, fill.snapshot, messages)) throw AppError("refused");
      },
      [&](int trial) {
        const std::string now = ReadFile(LogPath(dir.path()));
        // Anything other than the exact old or new bytes means the log was left partly written.
        EXPECT_TRUE(now == before || now == after) << "trial " << trial << ": " << now.size();
        if (now == after) {
          // Whenever the new log is in place, the backup must already hold the old one whole.
          EXPECT_EQ(ReadFile(LogPath(dir.path(), "LW10.OLD")), before);
        }
      });
  // At least 51 of the 200 trials must end in a kill during the aggregation, and at least one must
  // finish.
  EXPECT_GT(stats.killedMidway, 50);
  EXPECT_GT(stats.finished, 0);
}

}  // namespace
}  // namespace lw
