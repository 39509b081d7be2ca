// Billing periods numbered by their first month, and the one-pass sums of
// every period: the same periods as the current-period rule, the same rows as
// the period totals, aggregate rows by their month, and the same result from
// two threads as from one.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/AppError.h"
#include "log/DataAccess.h"
#include "log/KakinKikan.h"
#include "log/PeriodCalendar.h"
#include "log/PeriodTotal.h"
#include "report/PeriodFigures.h"
#include "support/LogRows.h"
#include "support/TestFiles.h"

namespace lw {
namespace {

using test::RowAt;

std::int32_t Ymd(CivilDate d) { return d.year * 10000 + d.month * 100 + d.day; }

TEST(PeriodCalendar, AgreesWithTheCurrentPeriodOnEveryDay) {
  for (int simebi = 0; simebi <= 5; ++simebi) {
    const PeriodCalendar cal(simebi);
    // 2023-11 .. 2025-03: two year ends and a leap February.
    for (std::int64_t day = DaysFromCivil(2023, 11, 1); day <= DaysFromCivil(2025, 3, 31); ++day) {
      const CivilDate d = CivilFromDays(day);
      const Kakin_Kikan k = Compute_Kakin_Kikan(d, simebi);
      const int n = cal.IndexOf(d);
      ASSERT_EQ(cal.StartYmd(n), k.Start_YMD) << simebi << " " << Ymd(d);
      ASSERT_EQ(cal.EndYmd(n), k.End_YMD) << simebi << " " << Ymd(d);
      ASSERT_EQ(cal.IndexOfDay(Ymd(d)), n);
      ASSERT_EQ(cal.Start(n + 1),
                CivilFromDays(
                    DaysFromCivil(k.End_YMD / 10000, k.End_YMD / 100 % 100, k.End_YMD % 100) + 1));
    }
  }
}

TEST(PeriodCalendar, DateNumbersThatAreNoDayFollowTheRangeTest) {
  struct Case {
    int simebi;
    std::int32_t ymd;
    std::optional<std::int32_t> start;  // StartYmd of the period, nullopt for none
  };
  const Case cases[] = {
      {0, 20240231, 20240206},  // after the 5th of February: the February period
      {0, 20240200, 20240106},  // day 00 sorts before the 1st
      {0, 20240010, 20231206},  // month 00 sorts before January
      {0, 20241399, 20241206},  // month 13 sorts after December
      {4, 20241232, 20241226},      {5, 20240230, std::nullopt},  // between two calendar months
      {5, 20240100, std::nullopt},  {5, 20241301, std::nullopt},
      {5, 20240229, 20240201},      {0, 9999, std::nullopt},  // before the year 1
      {0, -20240101, std::nullopt},
  };
  for (const Case& c : cases) {
    const PeriodCalendar cal(c.simebi);
    const std::optional<int> n = cal.IndexOfDay(c.ymd);
    ASSERT_EQ(n.has_value(), c.start.has_value()) << c.ymd;
    if (!n) continue;
    EXPECT_EQ(cal.StartYmd(*n), *c.start) << c.ymd;
    EXPECT_EQ(In_Kikan(c.ymd, cal.StartYmd(*n), cal.EndYmd(*n)), 1) << c.ymd;
  }
}

TEST(PeriodCalendar, AggregateRowsGoToThePeriodThatBeginsInTheirMonth) {
  EXPECT_EQ(PeriodCalendar(0).StartYmd(*PeriodCalendar(0).IndexOfAggregate(20241200)), 20241206);
  EXPECT_EQ(PeriodCalendar(5).StartYmd(*PeriodCalendar(5).IndexOfAggregate(20240200)), 20240201);
  EXPECT_EQ(PeriodCalendar(4).EndYmd(*PeriodCalendar(4).IndexOfAggregate(20241215)), 20250125);
  EXPECT_FALSE(PeriodCalendar(0).IndexOfAggregate(20241300));
  EXPECT_FALSE(PeriodCalendar(0).IndexOfAggregate(20240000));
}

TEST(PeriodCalendar, RefusesAClosingDaySettingOutsideTheChoices) {
  for (int simebi : {-1, 6, 31}) {
    try {
      PeriodCalendar cal(simebi);
      ADD_FAILURE() << simebi;
    } catch (const AppError& e) {
      EXPECT_EQ(std::string(e.what()),
                "締め日の設定（" + std::to_string(simebi) + "）が正しくありません。");
    }
  }
}

PeriodTable SumOf(const std::string& log, int simebi) {
  test::TempDir dir;
  test::WriteFile(LogPath(dir.path()), log);
  const LogFile file(LogPath(dir.path()));
  return Sum_Periods(file, PeriodCalendar(simebi));
}

TEST(PeriodFigures, ConnectionAndAggregateRowsCountOtherKindsDoNot) {
  const std::string log = RowAt("1", "20241205 23:59:00", "00:30:00", 10) +  // closing day: Nov-Dec
                          RowAt("1", "20241206 00:00:00", "25:00:00", 3) +   // 25 h adds 25 h here
                          RowAt("9", "20241200 00:00:00", "01:00:00", 40) +  // began in December
                          RowAt("1", "20241231 23:50:00", "00:20:00", 2) +  // year end, same period
                          RowAt("2", "20241210 10:00:00", "09:00:00", 99) +  // counts nowhere
                          RowAt("1", "20250106 00:00:01", "00:00:01", 0);
  const PeriodTable t = SumOf(log, 0);
  const PeriodCalendar cal(0);
  const int nov = cal.IndexOf({2024, 11, 10});
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t.at(nov), (PeriodFigures{10, MakeDuration(0, 30, 0), 1, 0}));
  EXPECT_EQ(t.at(nov + 1), (PeriodFigures{45, MakeDuration(26, 20, 0), 2, 1}));
  EXPECT_EQ(t.at(nov + 2), (PeriodFigures{0, MakeDuration(0, 0, 1), 1, 0}));
}

// An aggregate row's time field holds the folded time below one day, its day
// mark the whole days: both count.
TEST(PeriodFigures, AnAggregateRowsDayMarkAddsItsWholeDays) {
  const std::string log = RowAt("9", "20241200 00:00:00", "01:00:00", 40, "②") +
                          RowAt("9", "20241200 00:00:00", "00:00:05", 0, "⑩") +
                          RowAt("1", "20241210 00:00:00", "01:00:00", 1, "②");  // never its mark
  const PeriodCalendar cal(0);
  EXPECT_EQ(SumOf(log, 0).at(cal.IndexOf({2024, 12, 10})),
            (PeriodFigures{41, MakeDuration(12 * 24 + 2, 0, 5), 1, 2}));
}

TEST(PeriodFigures, AnUnusableRowEndsTheReadingWithItsLine) {
  const std::string good = RowAt("1", "20241205 23:59:00", "00:30:00", 10);
  struct Case {
    std::string bad;
    const char* fault;
  };
  const Case cases[] = {
      {RowAt("1", "2024x205 10:00:00", "00:00:01", 1), "開始日時の日付"},
      {RowAt("9", "20241200 00:00:00", "0a:00:00", 1), "通信時間"},
      {"\"1\",\"20241205 10:00:00\"\r\n", "度数"},
      // Rows of other kinds need a date too, as in the period totals.
      {RowAt("2", "abcdefgh 10:00:00", "00:00:01", 1), "開始日時の日付"},
  };
  for (const Case& c : cases) {
    try {
      SumOf(good + c.bad + good, 0);
      ADD_FAILURE() << c.bad;
    } catch (const AppError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(" の 2 行目: "), std::string::npos) << what;
      EXPECT_NE(what.find(c.fault), std::string::npos) << what;
    }
  }
}

// A log over 4 MiB, read on two threads: every period as the rule of the
// current period and the period totals give it.
TEST(PeriodFigures, LargeLogOnTwoThreadsAgreesWithThePeriodTotals) {
  std::string log;
  PeriodTable expected;
  std::int64_t lines = 0;
  for (std::int64_t day = DaysFromCivil(2023, 11, 1); log.size() < (std::size_t{5} << 20); ++day) {
    const CivilDate d = CivilFromDays(day);
    const Kakin_Kikan k = Compute_Kakin_Kikan(d, 3);  // closing day 20
    PeriodFigures& f = expected[MonthIndex(k.Start_YMD / 10000, k.Start_YMD / 100 % 100)];
    char date[32];
    for (int h = 0; h < 40; ++h, ++lines) {
      std::snprintf(date, sizeof date, "%04d%02d%02d %02d:%02d:00", d.year, d.month, d.day, h % 24,
                    h);
      const int secs = static_cast<int>(lines % 5000);
      char hms[16];
      std::snprintf(hms, sizeof hms, "%02d:%02d:%02d", secs / 3600, secs / 60 % 60, secs % 60);
      log += RowAt("1", date, hms, static_cast<int>(lines % 13));
      f.units += lines % 13;
      f.time += MakeDuration(0, 0, secs);
      ++f.connections;
    }
    if (d.day == 1) {
      std::snprintf(date, sizeof date, "%04d%02d00 00:00:00", d.year, d.month);
      log += RowAt("9", date, "01:00:00", 100);
      PeriodFigures& a = expected[MonthIndex(d.year, d.month)];
      a.units += 100;
      a.time += MakeDuration(1, 0, 0);
      ++a.aggregates;
      ++lines;
    }
  }
  test::TempDir dir;
  const std::string path = LogPath(dir.path());
  test::WriteFile(path, log);
  const PeriodCalendar cal(3);
  const PeriodTable t = Sum_Periods(LogFile(path), cal);
  EXPECT_EQ(t, expected);
  for (const int n : {t.begin()->first + 1, t.rbegin()->first - 1}) {
    const Period_Total ones = Kikan_Total(path, cal.StartYmd(n), cal.EndYmd(n));
    EXPECT_EQ(t.at(n).units - 100, ones.units);
    EXPECT_EQ(t.at(n).time - MakeDuration(1, 0, 0), ones.time);
  }

  // A fault near the end is named by its line in the whole file.
  test::WriteFile(path, log + RowAt("1", "2024x205 10:00:00", "00:00:01", 1));
  try {
    Sum_Periods(LogFile(path), cal);
    ADD_FAILURE();
  } catch (const AppError& e) {
    EXPECT_NE(std::string(e.what()).find(" の " + std::to_string(lines + 1) + " 行目"),
              std::string::npos)
        << e.what();
  }
}

// Rows after a Ctrl-Z count nowhere, and are named as the period totals name them.
TEST(PeriodFigures, RowsAfterACtrlZAreNamedAsTheTotalsNameThem) {
  const std::string row = RowAt("1", "20240310 10:00:00", "00:01:00", 2);
  const struct {
    const char* name;
    std::string log;
    std::int64_t units;
    bool named;
  } cases[] = {
      {"rows after", row + row + "\x1a" + row, 4, true},
      {"only blanks after", row + row + "\x1a\r\n \x1a", 4, false},
      {"no Ctrl-Z", row + row + row, 6, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const std::string path = LogPath(dir.path());
    test::WriteFile(path, c.log);
    const PeriodCalendar cal(0);
    std::string notice = "not set";
    const PeriodTable t = Sum_Periods(LogFile(path), cal, &notice);
    const int n = cal.IndexOf({2024, 3, 10});
    EXPECT_EQ(t.at(n).units, c.units);
    const Period_Total totals = Kikan_Total(path, cal.StartYmd(n), cal.EndYmd(n));
    EXPECT_EQ(totals.units, c.units);
    EXPECT_EQ(notice, totals.notice);
    EXPECT_EQ(notice.empty(), !c.named);
  }
}

}  // namespace
}  // namespace lw
