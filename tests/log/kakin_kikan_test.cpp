/*
 * Checks the billing period computed from a date and a simebi index against worked cases. It then
 * checks BillingPeriod, which holds the result: Set_Kakin_Kikan reads the given clock, recomputes
 * the period and calls each subscribed listener in subscription order, and In_Kikan tests a
 * yyyymmdd text against the stored bounds. A last test pins Nisuu_Text, which turns a connection's
 * length into a whole-day count and a mark drawn from Nisuu_Marks or kNisuuOver.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/AppError.h"
#include "common/Sjis.h"
#include "log/KakinKikan.h"
#include "log/PeriodTotal.h"

namespace lw {
namespace {

struct PeriodCase {
  const char* name;
  int simebi;
  CivilDate today;
  // The same bounds as texts appear in the layout Texts produces, so all six texts compare in one
  // string.
  const char* texts;  // "yyyy mm dd - yyyy mm dd"
  int startYmd, endYmd;
};

// Joins the six date texts in the layout PeriodCase.texts uses, so the year, month and day texts
// are compared exactly, zero padding included.
std::string Texts(const Kakin_Kikan& k) {
  return k.Start_Nen + " " + k.Start_Tuki + " " + k.Start_Hi + " - " + k.End_Nen + " " +
         k.End_Tuki + " " + k.End_Hi;
}

TEST(KakinKikan, PeriodForClosingDay) {
  // The closing day itself belongs to the period that ends on it, and the next day starts a new
  // one. For example, index 0 on 2024-03-06 gives 20240306 to 20240405.
  const PeriodCase cases[] = {
      // the worked examples
      {"5, on the closing day", 0, {2024, 3, 5}, "2024 02 06 - 2024 03 05", 20240206, 20240305},
      {"5, the day after", 0, {2024, 3, 6}, "2024 03 06 - 2024 04 05", 20240306, 20240405},
      {"15, January before", 2, {2024, 1, 10}, "2023 12 16 - 2024 01 15", 20231216, 20240115},
      {"25, December after", 4, {2024, 12, 26}, "2024 12 26 - 2025 01 25", 20241226, 20250125},
      {"last day, leap Feb", 5, {2024, 2, 10}, "2024 02 01 - 2024 02 29", 20240201, 20240229},
      // closing day and the day after for each setting
      {"10 on the day", 1, {2023, 7, 10}, "2023 06 11 - 2023 07 10", 20230611, 20230710},
      {"10 the day after", 1, {2023, 7, 11}, "2023 07 11 - 2023 08 10", 20230711, 20230810},
      {"20 on the day", 3, {2023, 7, 20}, "2023 06 21 - 2023 07 20", 20230621, 20230720},
      {"20 the day after", 3, {2023, 7, 21}, "2023 07 21 - 2023 08 20", 20230721, 20230820},
      {"25 on the first", 4, {2023, 7, 1}, "2023 06 26 - 2023 07 25", 20230626, 20230725},
      {"25 at month end", 4, {2023, 7, 31}, "2023 07 26 - 2023 08 25", 20230726, 20230825},
      // year wrap both ways
      {"25, Dec 25", 4, {2024, 12, 25}, "2024 11 26 - 2024 12 25", 20241126, 20241225},
      {"25, Jan 25", 4, {2025, 1, 25}, "2024 12 26 - 2025 01 25", 20241226, 20250125},
      {"25, Jan 26", 4, {2025, 1, 26}, "2025 01 26 - 2025 02 25", 20250126, 20250225},
      {"5, Jan 1", 0, {2025, 1, 1}, "2024 12 06 - 2025 01 05", 20241206, 20250105},
      // calendar month
      {"last day, common Feb", 5, {2023, 2, 28}, "2023 02 01 - 2023 02 28", 20230201, 20230228},
      {"last day, 1900 Feb", 5, {1900, 2, 1}, "1900 02 01 - 1900 02 28", 19000201, 19000228},
      {"last day, 2000 Feb", 5, {2000, 2, 29}, "2000 02 01 - 2000 02 29", 20000201, 20000229},
      {"last day, April", 5, {2024, 4, 30}, "2024 04 01 - 2024 04 30", 20240401, 20240430},
      {"last day, December", 5, {2024, 12, 1}, "2024 12 01 - 2024 12 31", 20241201, 20241231},
      {"small year padded", 5, {999, 1, 15}, "0999 01 01 - 0999 01 31", 9990101, 9990131},
  };
  for (const PeriodCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Kakin_Kikan k = Compute_Kakin_Kikan(c.today, c.simebi);
    EXPECT_EQ(Texts(k), c.texts);
    EXPECT_EQ(k.Start_YMD, c.startYmd);
    EXPECT_EQ(k.End_YMD, c.endYmd);
  }
  // Indexes outside 0 to 5 throw AppError rather than falling back to some period.
  EXPECT_THROW(Compute_Kakin_Kikan({2024, 1, 1}, 6), AppError);
  EXPECT_THROW(Compute_Kakin_Kikan({2024, 1, 1}, -1), AppError);
}

TEST(KakinKikan, SetTellsEveryListenerAndInKikanIsInclusive) {
  // The time is one millisecond before midnight on 2024-03-06, the day after the 5th, so the
  // period is 20240306 to 20240405.
  ManualClock clock(MakeDateTime(2024, 3, 6, 23, 59, 59, 999));
  BillingPeriod period;
  std::vector<std::string> seen;
  period.Subscribe([&](const Kakin_Kikan& k) { seen.push_back("a " + Texts(k)); });
  period.Subscribe([&](const Kakin_Kikan& k) { seen.push_back("b " + std::to_string(k.End_YMD)); });
  // Set calls both listeners before it returns, a before b, and seen records that order.
  period.Set_Kakin_Kikan(clock, 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"a 2024 03 06 - 2024 04 05", "b 20240405"}));
  EXPECT_EQ(period.kikan().Start_YMD, 20240306);

  struct Case {
    const char* text;
    int in;
  };
  // In_Kikan gives 1 or 0 and includes both bounds. A leading plus is accepted. Day 00 and a plain
  // 0 are numbers below the start, so they give 0 rather than an error.
  const Case cases[] = {{"20240305", 0}, {"20240306", 1}, {"20240320", 1},  {"20240405", 1},
                        {"20240406", 0}, {"20240300", 0}, {"+20240306", 1}, {"0", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(period.In_Kikan(c.text), c.in);
  }
  // A text that is not a whole number throws AppError instead of counting as outside the period; a
  // leading blank throws too.
  for (const char* bad : {"", "2024-03-", "2024030x", " 2024030"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(period.In_Kikan(bad), AppError);
  }

  // A history-view edit of the range is overwritten by the next Set.
  period.kikan().Start_Nen = "1999";
  // 2024-04-05 is still the last day of the same period. Set therefore recomputes the same bounds,
  // replaces the edited start year, and calls both listeners again, which makes four entries in
  // seen.
  clock.Set(MakeDateTime(2024, 4, 5, 0, 0, 0));
  period.Set_Kakin_Kikan(clock, 0);
  EXPECT_EQ(Texts(period.kikan()), "2024 03 06 - 2024 04 05");
  EXPECT_EQ(seen.size(), 4u);
}

TEST(NisuuText, WholeDaysAndMark) {
  struct Case {
    Duration length;
    std::int64_t count;
    std::string_view mark;
  };
  // The count is the length floored to whole 24-hour days, and a negative length counts as 0. Each
  // count from 0 to 10 has its own mark, and from 11 on kNisuuOver is used. For example, 10 days
  // 23 hours still gives 10.
  const Case cases[] = {
      {MakeDuration(0, 0, 0), 0, "\x81\x40"},
      {MakeDuration(23, 59, 59), 0, "\x81\x40"},
      {MakeDuration(24, 0, 0) - 1, 0, "\x81\x40"},
      {MakeDuration(-30, 0, 0), 0, "\x81\x40"},
      {MakeDuration(24, 0, 0), 1, "\x87\x40"},
      {MakeDuration(25, 10, 5), 1, "\x87\x40"},
      {MakeDuration(2 * 24, 0, 0), 2, "\x87\x41"},
      {MakeDuration(9 * 24 + 23, 59, 59), 9, "\x87\x48"},
      {MakeDuration(10 * 24 + 23, 0, 0), 10, "\x87\x49"},
      {MakeDuration(11 * 24, 0, 0), 11, "\x92\xB4"},
      {MakeDuration(40 * 24, 0, 0), 40, "\x92\xB4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const Nisuu n = Nisuu_Text(c.length);
    EXPECT_EQ(n.count, c.count);
    EXPECT_EQ(n.mark, c.mark);
  }
  // The table is the text "　①②③④⑤⑥⑦⑧⑨⑩" cut into its 11 characters.
  std::string joined;
  // Joining the entries in order must rebuild exactly that text, so a byte change in any single
  // entry fails here.
  for (std::string_view m : Nisuu_Marks) joined += m;
  EXPECT_EQ(ToUtf8(joined), "　①②③④⑤⑥⑦⑧⑨⑩");
  EXPECT_EQ(ToUtf8(kNisuuOver), "超");
}

}  // namespace
}  // namespace lw
