#include "common/DateTime.h"

#include <gtest/gtest.h>

namespace lw {
namespace {

TEST(DateTime, EpochAndKnownDaysRoundTrip) {
  EXPECT_EQ(DaysFromCivil(1899, 12, 30), 0);
  EXPECT_EQ(DaysFromCivil(1900, 1, 1), 2);
  EXPECT_EQ(DaysFromCivil(2000, 1, 1), 36526);  // the platform's date serial of 2000-01-01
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
  for (const Case& c : cases) {
    EXPECT_EQ(FormatHms(c.d), c.hms);
    EXPECT_EQ(FormatHmsSpaced(c.d), c.spaced);
    EXPECT_EQ(FormatLongTime(c.d), c.longTime);
  }
  EXPECT_EQ(FormatLongTimeFull(MakeDuration(25, 10, 5)), "25:10:05");
  EXPECT_EQ(FormatYmdHms(MakeDateTime(2024, 3, 5, 21, 3, 15, 900)), "20240305 21:03:15");
  EXPECT_EQ(FormatYmdHms(MakeDateTime(1899, 12, 29, 23, 0, 0)), "18991229 23:00:00");
}

TEST(DateTime, WholeDaysAndTruncation) {
  EXPECT_EQ(WholeDays(MakeDuration(23, 59, 59)), 0);
  EXPECT_EQ(WholeDays(MakeDuration(24, 0, 0)), 1);
  EXPECT_EQ(WholeDays(-MakeDuration(30, 0, 0)), 0);
  EXPECT_EQ(TruncateToSecond(MakeDateTime(2024, 1, 1, 10, 0, 0, 900)),
            MakeDateTime(2024, 1, 1, 10, 0, 0));
  EXPECT_EQ(DaysInMonth(2024, 2), 29);
  EXPECT_EQ(DaysInMonth(2100, 2), 28);
  EXPECT_EQ(DaysInMonth(2000, 2), 29);
}

}  // namespace
}  // namespace lw
