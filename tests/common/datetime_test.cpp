/*
 * Checks the lw date and time helpers: a day count whose day 0 is 1899-12-30, conversion between
 * that count and civil dates, fixed text forms for durations and date-times, and the calendar
 * rules. It also checks that each helper holds the far ends of std::int64_t and int without
 * wrapping. The tests share no state.
 */
#include "common/DateTime.h"

#include <gtest/gtest.h>

#include <limits>

namespace lw {
namespace {

TEST(DateTime, EpochAndKnownDaysRoundTrip) {
  EXPECT_EQ(DaysFromCivil(1899, 12, 30), 0);
  EXPECT_EQ(DaysFromCivil(1900, 1, 1), 2);
  EXPECT_EQ(DaysFromCivil(2000, 1, 1), 36526);  // the platform's date serial of 2000-01-01
  // Stepping by 37 from before day 0 to past 2100 samples dates across many months and leap days,
  // and each must map back to the same count.
  for (std::int64_t d = -1000; d < 80000; d += 37) {
    const CivilDate c = CivilFromDays(d);
    EXPECT_EQ(DaysFromCivil(c.year, c.month, c.day), d);
  }
}

TEST(DateTime, FormatsTable) {
  struct Case {
    Duration d;
    const char* hms;
    const char* spaced;
    const char* longTime;
  } cases[] = {
      {0, "00:00:00", "00 : 00 : 00", "0:00:00"},
      {MakeDuration(0, 3, 9), "00:03:09", "00 : 03 : 09", "0:03:09"},
      {MakeDuration(25, 10, 5), "01:10:05", "01 : 10 : 05", "1:10:05"},
      {MakeDuration(23, 59, 59) + 999, "23:59:59", "23 : 59 : 59", "23:59:59"},
  };
  // In all three forms the 25-hour case wraps to 01, and the extra 999 ms never rounds up to the
  // next second.
  for (const Case& c : cases) {
    EXPECT_EQ(FormatHms(c.d), c.hms);
    EXPECT_EQ(FormatHmsSpaced(c.d), c.spaced);
    EXPECT_EQ(FormatLongTime(c.d), c.longTime);
  }
  // Only the full long form keeps hours past 24, so the same duration reads 25:10:05.
  EXPECT_EQ(FormatLongTimeFull(MakeDuration(25, 10, 5)), "25:10:05");
  EXPECT_EQ(FormatYmdHms(MakeDateTime(2024, 3, 5, 21, 3, 15, 900)), "20240305 21:03:15");
  // A moment before day 0 still prints its own calendar day and hour, not one counted toward zero.
  EXPECT_EQ(FormatYmdHms(MakeDateTime(1899, 12, 29, 23, 0, 0)), "18991229 23:00:00");
}

TEST(DateTime, WholeDaysAndTruncation) {
  EXPECT_EQ(WholeDays(MakeDuration(23, 59, 59)), 0);
  EXPECT_EQ(WholeDays(MakeDuration(24, 0, 0)), 1);
  // A negative duration gives 0 whole days, not -1.
  EXPECT_EQ(WholeDays(-MakeDuration(30, 0, 0)), 0);
  EXPECT_EQ(TruncateToSecond(MakeDateTime(2024, 1, 1, 10, 0, 0, 900)),
            MakeDateTime(2024, 1, 1, 10, 0, 0));
  EXPECT_EQ(DaysInMonth(2024, 2), 29);
  // 2100 is a century not divisible by 400, so February has 28 days; 2000 is divisible by 400, so
  // it has 29.
  EXPECT_EQ(DaysInMonth(2100, 2), 28);
  EXPECT_EQ(DaysInMonth(2000, 2), 29);
}

struct DateCase {
  int year, month, day;
  bool valid;
};

class ValidDateTest : public testing::TestWithParam<DateCase> {};

TEST_P(ValidDateTest, MonthsAndLeapYears) {
  const DateCase& c = GetParam();
  EXPECT_EQ(IsValidDate(c.year, c.month, c.day), c.valid)
      << c.year << "-" << c.month << "-" << c.day;
}

// Day 0, month 0 and month 13 are rejected here, even though MakeDateTime carries such values over
// into neighbouring months.
INSTANTIATE_TEST_SUITE_P(Days, ValidDateTest,
                         testing::Values(DateCase{2024, 2, 29, true}, DateCase{2023, 2, 29, false},
                                         DateCase{2000, 2, 29, true}, DateCase{1900, 2, 29, false},
                                         DateCase{2024, 4, 30, true}, DateCase{2024, 4, 31, false},
                                         DateCase{2024, 12, 31, true}, DateCase{2024, 1, 0, false},
                                         DateCase{2024, 0, 1, false},
                                         DateCase{2024, 13, 1, false}));

TEST(DateTime, YmdNumberAndPaddedTail) {
  EXPECT_EQ(YmdNumber({2024, 3, 6}), 20240306);
  // The year is not padded: 999*10000 + 12*100 + 31 = 9991231, seven digits.
  EXPECT_EQ(YmdNumber({999, 12, 31}), 9991231);
  const struct {
    std::int64_t n;
    std::size_t width;
    const char* text;
  } cases[] = {{3, 2, "03"},       {12, 2, "12"},   {123, 2, "23"}, {2024, 4, "2024"},
               {12024, 4, "2024"}, {-5, 4, "00-5"}, {0, 4, "0000"}};
  // The last width characters are kept and padded on the left with zeros, so 12024 loses its
  // leading 1 and the sign of -5 counts as a character.
  for (const auto& c : cases) EXPECT_EQ(PaddedTail(c.n, c.width), c.text) << c.n;
}

// Numbers from a damaged store or a typed option reach these helpers: none
// overflows (the sanitizer build checks), the far ends are held, and order
// is kept.
TEST(DateTime, AnyNumberStaysInRangeAndInOrder) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  for (const std::int64_t t : {kMin, kMin + 1, std::int64_t{-1}, kMax - 1, kMax}) {
    SCOPED_TRACE(t);
    // Even for negative moments the time of day stays in [0, kMsPerDay), so the split into day and
    // time floors rather than truncating toward zero.
    EXPECT_GE(TimeOfDayMs(t), 0);
    EXPECT_LT(TimeOfDayMs(t), kMsPerDay);
    EXPECT_EQ(TruncateToSecond(t) % kMsPerSecond, 0);
    EXPECT_EQ(DateOf(TruncateToSecond(t)), DateOf(t));
    // For each value the text ends with a space and eight HH:MM:SS characters, however many digits
    // the year takes.
    EXPECT_EQ(FormatYmdHms(t).size(), FormatYmdHms(t).find(' ') + 9);
  }
  const DateTime far = MakeDateTime(9999, 12, 31, 23, 59, 59);
  EXPECT_GT(MakeDateTime(std::numeric_limits<int>::max(), 12, 31), far);
  EXPECT_LT(MakeDateTime(std::numeric_limits<int>::min(), 1, 1), MakeDateTime(1, 1, 1));
  EXPECT_GT(YmdNumber(DateOf(kMax)), 99991231);
  EXPECT_LT(YmdNumber(DateOf(kMin)), 0);
  EXPECT_GT(CivilFromDays(kMax).year, 9999);
  EXPECT_LT(CivilFromDays(kMin).year, 1);
  // Extreme hours, minutes and seconds must not wrap to a smaller or opposite-signed duration.
  EXPECT_GT(MakeDuration(kMax, kMax, kMax), MakeDuration(24 * 365 * 9999, 0, 0));
  EXPECT_LT(MakeDuration(kMin, 0, kMin), -MakeDuration(24 * 365 * 9999, 0, 0));
  EXPECT_EQ(DaysInMonth(2024, 0), 0);
  EXPECT_EQ(DaysInMonth(2024, 13), 0);
}

TEST(DateTime, MonthsAndDaysBeyondTheirRangeCarryOver) {
  // Day 0 is the last day of the previous month, here 2024-02-29, and January 32 plus 24 hours is
  // February 2.
  EXPECT_EQ(MakeDateTime(2024, 13, 1), MakeDateTime(2025, 1, 1));
  EXPECT_EQ(MakeDateTime(2024, 0, 1), MakeDateTime(2023, 12, 1));
  EXPECT_EQ(MakeDateTime(2024, -1, 1), MakeDateTime(2023, 11, 1));
  EXPECT_EQ(MakeDateTime(2024, 3, 0), MakeDateTime(2024, 2, 29));
  EXPECT_EQ(MakeDateTime(2024, 1, 32, 24), MakeDateTime(2024, 2, 2));
}

}  // namespace
}  // namespace lw
