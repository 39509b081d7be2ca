// The period report as the user reads it: exact tables and JSON for small
// logs, the choice of periods, and the forecast on a fixed clock.

#include <gtest/gtest.h>

#include <string>

#include "common/AppError.h"
#include "log/DataAccess.h"
#include "report/ReportFormat.h"
#include "support/LogRows.h"
#include "support/TestFiles.h"

namespace lw {
namespace {

using test::RowAt;

// Writes the log to a fresh temporary folder, builds the calendar from settings.Simebi, chooses
// the periods around the date of now, and sums the log into them; the log is read inside the
// return expression, before dir removes the folder at scope end.
Report ReportOf(const std::string& log, ReportSettings settings, DateTime now,
                PeriodRequest request) {
  test::TempDir dir;
  test::WriteFile(LogPath(dir.path()), log);
  const PeriodCalendar cal(settings.Simebi);
  const PeriodRange range = Choose_Periods(request, cal, DateOf(now));
  return Make_Report(Sum_Periods(LogFile(LogPath(dir.path())), cal), cal, settings, now, range);
}

// Closing day 5 across a year end, with an aggregate row, a plan of 1200.
const std::string kYearEndLog =
    RowAt("1", "20241105 23:50:00", "00:30:00", 10) +  // the closing day ends October's period
    RowAt("1", "20241106 09:00:00", "01:00:00", 20) +
    RowAt("9", "20241100 00:00:00", "02:00:00", 40) +  // folded rows of the period begun in Nov
    RowAt("1", "20241231 23:50:00", "00:30:00", 10) +  // over midnight of the year end
    RowAt("2", "20250102 10:00:00", "05:00:00", 99) +  // an unknown kind counts nowhere
    RowAt("1", "20250103 08:00:00", "00:10:00", 4);

// Simebi 0 closes on the 5th, and the plan of 1200 gives 300 units at 10 yen each. A row counts in
// the period of its start date, so 23:50 on Nov 5 goes to October and 23:50 on Dec 31 to December;
// the November aggregate adds 40 to 20, giving 60 units and 3:00:00. The current period holds 10 +
// 4 = 14, leaving 300 - 14 = 286, with Jan 3, 4 and 5 as the 3 days left.
TEST(Report, TableAcrossAYearEndWithAggregateRows) {
  const Report r =
      ReportOf(kYearEndLog, {0, 1200}, MakeDateTime(2025, 1, 3, 12, 0, 0), {4, {}, {}});
  EXPECT_EQ(Report_Table(r),
            "2025-01-03 現在　締め日 5 日　ｉ・アイプラン 1200（300 度）\n"
            "期間                    度数   料金  通信時間  接続  集約\n"
            "2024-09-06～2024-10-05     0    0円   0:00:00     0     0\n"
            "2024-10-06～2024-11-05    10  100円   0:30:00     1     0\n"
            "2024-11-06～2024-12-05    60  600円   3:00:00     1     1\n"
            "2024-12-06～2025-01-05    14  140円   0:40:00     2     0  "
            "← 今期: 残り 3 日、予測 15 度（150円）、ｉ・アイプラン残り 286 度\n"
            "合計                      84  840円   4:10:00     4     1\n");
  // 14 units in 28.5 of the period's 31 days.
  ASSERT_TRUE(r.current);
  // 14 × 31 / 28.5 ≈ 15.23 rounds to 15, which at 10 yen a unit is the 150 yen shown.
  EXPECT_EQ(r.current->forecastUnits, 15);
}

// The JSON gives raw numbers, seconds instead of h:mm:ss (4:10:00 is 15000), and puts days left,
// allowance left and forecast only on the period marked current.
TEST(Report, JsonAcrossAYearEndWithAggregateRows) {
  const Report r =
      ReportOf(kYearEndLog, {0, 1200}, MakeDateTime(2025, 1, 3, 12, 0, 0), {4, {}, {}});
  EXPECT_EQ(
      Report_Json(r),
      "{\n"
      "  \"format_version\": 1,\n"
      "  \"today\": \"2025-01-03\",\n"
      "  \"simebi\": 0,\n"
      "  \"closing_day\": 5,\n"
      "  \"ii_plan\": 1200,\n"
      "  \"allowance\": 300,\n"
      "  \"yen_per_unit\": 10,\n"
      "  \"periods\": [\n"
      "    {\"start\": \"2024-09-06\", \"end\": \"2024-10-05\", \"units\": 0, \"yen\": 0, "
      "\"seconds\": 0, \"connections\": 0, \"aggregates\": 0, \"current\": false},\n"
      "    {\"start\": \"2024-10-06\", \"end\": \"2024-11-05\", \"units\": 10, \"yen\": 100, "
      "\"seconds\": 1800, \"connections\": 1, \"aggregates\": 0, \"current\": false},\n"
      "    {\"start\": \"2024-11-06\", \"end\": \"2024-12-05\", \"units\": 60, \"yen\": 600, "
      "\"seconds\": 10800, \"connections\": 1, \"aggregates\": 1, \"current\": false},\n"
      "    {\"start\": \"2024-12-06\", \"end\": \"2025-01-05\", \"units\": 14, \"yen\": 140, "
      "\"seconds\": 2400, \"connections\": 2, \"aggregates\": 0, \"current\": true, "
      "\"days_left\": 3, \"allowance_left\": 286, \"forecast_units\": 15, \"forecast_yen\": 150}\n"
      "  ],\n"
      "  \"totals\": {\"units\": 84, \"yen\": 840, \"seconds\": 15000, \"connections\": 4, "
      "\"aggregates\": 1}\n"
      "}\n");
}

// 末日: calendar months, a leap February; a date between two months counts
// nowhere, as in the period totals.
const std::string kMonthEndLog = RowAt("1", "20240131 23:59:59", "00:00:10", 1) +
                                 RowAt("9", "20240100 00:00:00", "10:00:00", 100) +
                                 RowAt("1", "20240201 00:00:00", "00:10:00", 3) +
                                 RowAt("1", "20240229 22:00:00", "03:00:00", 61) +
                                 RowAt("1", "20240230 10:00:00", "00:10:00", 500);

// Simebi 5 closes on the last day, 末日 in the table and closing_day 0 in the JSON, so periods are
// calendar months. The plan of 3000 gives 750 units; February holds 3 + 61 = 64, and 06:00 on Feb
// 29 is 28.25 of 29 days, so 64 × 29 / 28.25 ≈ 65.7 forecasts 66.
TEST(Report, TableAndJsonForTheLastDayOfTheMonth) {
  const Report r =
      ReportOf(kMonthEndLog, {5, 3000}, MakeDateTime(2024, 2, 29, 6, 0, 0), {3, {}, {}});
  EXPECT_EQ(Report_Table(r),
            "2024-02-29 現在　締め日 末日　ｉ・アイプラン 3000（750 度）\n"
            "期間                    度数     料金  通信時間  接続  集約\n"
            "2023-12-01～2023-12-31     0      0円   0:00:00     0     0\n"
            "2024-01-01～2024-01-31   101  1,010円  10:00:10     1     1\n"
            "2024-02-01～2024-02-29    64    640円   3:10:00     2     0  "
            "← 今期: 残り 1 日、予測 66 度（660円）、ｉ・アイプラン残り 686 度\n"
            "合計                     165  1,650円  13:10:10     3     1\n");
  // A plan of 0 gives no allowance, so allowance and allowance_left are null; on Mar 1 the new
  // period is current with all 31 days left and no units to forecast from.
  EXPECT_EQ(
      Report_Json(ReportOf(kMonthEndLog, {5, 0}, MakeDateTime(2024, 3, 1), {2, {}, {}})),
      "{\n"
      "  \"format_version\": 1,\n"
      "  \"today\": \"2024-03-01\",\n"
      "  \"simebi\": 5,\n"
      "  \"closing_day\": 0,\n"
      "  \"ii_plan\": 0,\n"
      "  \"allowance\": null,\n"
      "  \"yen_per_unit\": 10,\n"
      "  \"periods\": [\n"
      "    {\"start\": \"2024-02-01\", \"end\": \"2024-02-29\", \"units\": 64, \"yen\": 640, "
      "\"seconds\": 11400, \"connections\": 2, \"aggregates\": 0, \"current\": false},\n"
      "    {\"start\": \"2024-03-01\", \"end\": \"2024-03-31\", \"units\": 0, \"yen\": 0, "
      "\"seconds\": 0, \"connections\": 0, \"aggregates\": 0, \"current\": true, "
      "\"days_left\": 31, \"allowance_left\": null, \"forecast_units\": 0, \"forecast_yen\": 0}\n"
      "  ],\n"
      "  \"totals\": {\"units\": 64, \"yen\": 640, \"seconds\": 11400, \"connections\": 2, "
      "\"aggregates\": 0}\n"
      "}\n");
}

// 320 units by 12:00 on Mar 10, 4.5 of the 31 days from Mar 6, forecast 320 × 31 / 4.5 ≈ 2204.4,
// so 2204; past the 300 allowance the line gives the 20 over instead of what remains.
TEST(Report, OverTheAllowanceAndARangeWithoutTheCurrentPeriod) {
  const std::string log = RowAt("1", "20240310 10:00:00", "01:00:00", 320);
  const DateTime now = MakeDateTime(2024, 3, 10, 12, 0, 0);
  const std::string table = Report_Table(ReportOf(log, {0, 1200}, now, {1, {}, {}}));
  EXPECT_NE(
      table.find("← 今期: 残り 27 日、予測 2204 度（22,040円）、ｉ・アイプランを 20 度超過\n"),
      std::string::npos)
      << table;
  // A from month takes the period begun in it (2023-01-06) and a to date the period holding it
  // (ending 2023-03-05), so two periods show although 12 were asked; the 2024 row lies outside, so
  // all totals are 0 and no current line appears.
  const Report past = ReportOf(log, {0, 1200}, now, {12, "2023-01", "2023-02-20"});
  EXPECT_FALSE(past.current);
  EXPECT_EQ(Report_Table(past),
            "2024-03-10 現在　締め日 5 日　ｉ・アイプラン 1200（300 度）\n"
            "期間                    度数  料金  通信時間  接続  集約\n"
            "2023-01-06～2023-02-05     0   0円   0:00:00     0     0\n"
            "2023-02-06～2023-03-05     0   0円   0:00:00     0     0\n"
            "合計                       0   0円   0:00:00     0     0\n");
}

TEST(Report, ChoosesPeriods) {
  const PeriodCalendar cal(0);
  const CivilDate today{2024, 3, 10};
  const int now = cal.IndexOf(today);  // 2024-03-06 .. 2024-04-05
  struct Case {
    PeriodRequest request;
    PeriodRange range;
  };
  const Case cases[] = {
      {{12, {}, {}}, {now - 11, now}},
      {{24, {}, {}}, {now - 23, now}},
      {{3, {}, "2023-12"}, {now - 5, now - 3}},     // ends with the period begun in Dec
      {{3, {}, "2024-01-06"}, {now - 4, now - 2}},  // the period holding Jan 6th
      {{12, "2024-01", {}}, {now - 2, now}},        // from alone: up to the current one
      {{12, "2025-01", {}}, {now + 10, now + 10}},  // a later from: that one alone
      {{12, "2023-02-06", "2023-02-06"}, {now - 13, now - 13}},
      {{1, "1900-01", "1900-01"}, {MonthIndex(1900, 1), MonthIndex(1900, 1)}},  // from 1900-01-06
      {{1, {}, "9999-11"}, {MonthIndex(9999, 11), MonthIndex(9999, 11)}},       // to 9999-12-05
  };
  // No from or to ends the range at the current period; to alone ends it at the period named,
  // counting back; from alone runs up to the current period, or gives only its own period when
  // that is later. Periods are indexed by the month they begin in.
  for (const Case& c : cases) {
    EXPECT_EQ(Choose_Periods(c.request, cal, today), c.range)
        << c.request.from << " " << c.request.to;
  }
  // Each throws AppError: month 13, Feb 30, a two-digit year, from after to, year 0, and ranges
  // reaching outside 1900..9999, such as 12 periods ending at 1900-06 that go back to 1899-07, the
  // period begun 9999-12 that ends in 10000, or 1900-01-01 in the period begun 1899-12-06.
  for (const PeriodRequest bad :
       {PeriodRequest{12, "2024-13", {}}, PeriodRequest{12, "2024-02-30", {}},
        PeriodRequest{12, {}, "24-01"}, PeriodRequest{12, "2024-03", "2024-02"},
        PeriodRequest{12, "0000-01", {}},
        // Only years the log can hold, however the periods are reached.
        PeriodRequest{9999, {}, "0001-01"}, PeriodRequest{12, "1899-12", {}},
        PeriodRequest{12, {}, "1900-06"}, PeriodRequest{1, {}, "9999-12"},
        PeriodRequest{1, "1900-01-01", "1900-01-01"}}) {
    EXPECT_THROW(Choose_Periods(bad, cal, today), AppError) << bad.from << " " << bad.to;
  }
}

// The units are scaled by the period's length over the time elapsed, half rounded up: 10 × 31 /
// 15.5 = 20, and 1 × 31 / 2 = 15.5 gives 16. With nothing elapsed or the clock outside the period,
// the units are returned as they are.
TEST(Report, ForecastKeepsTheRateSoFar) {
  const DateTime start = MakeDateTime(2024, 3, 6);
  const DateTime end = MakeDateTime(2024, 4, 6);  // 31 days
  struct Case {
    std::int64_t units;
    DateTime now;
    std::int64_t forecast;
  };
  const Case cases[] = {
      {10, MakeDateTime(2024, 3, 21, 12, 0, 0), 20},  // half way
      {31, MakeDateTime(2024, 3, 7), 961},            // one day in
      {7, start, 7},                                  // nothing elapsed: what there is
      {7, MakeDateTime(2024, 2, 1), 7},               // a clock before the period
      {50, MakeDateTime(2024, 5, 1), 50},             // after its end
      {0, MakeDateTime(2024, 3, 20), 0},
      {1, MakeDateTime(2024, 3, 8), 16},  // 15.5 rounds up
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Forecast_Units(c.units, start, end, c.now), c.forecast) << c.units;
  }
}

// ASCII and half-width katakana take one column; full-width characters such as kanji, ～ and ｉ take
// two.
TEST(Report, DisplayWidthCountsWideCharactersTwice) {
  EXPECT_EQ(DisplayWidth("2024-03-06"), 10u);
  EXPECT_EQ(DisplayWidth("期間"), 4u);
  EXPECT_EQ(DisplayWidth("～ｉ・"), 6u);
  EXPECT_EQ(DisplayWidth("ｱ"), 1u);  // half-width katakana
}

}  // namespace
}  // namespace lw
