// The closing day decoded once from the settings' item index, and the
// reading of a range's date texts that the current period and the history
// view share.
#include <gtest/gtest.h>

#include "common/AppError.h"
#include "log/ClosingDay.h"
#include "log/KakinKikan.h"

namespace lw {
namespace {

// One row of the item table: the simebi index, then the day, the last-of-month flag and the text
// that ClosingDay must decode from it.
struct ClosingCase {
  std::int32_t simebi;
  int day;
  bool last;
  const char* text;
};

class ClosingDayTest : public testing::TestWithParam<ClosingCase> {};

TEST_P(ClosingDayTest, EveryItemOfTheList) {
  const ClosingCase& c = GetParam();
  // Valid is asserted before a ClosingDay is built, so a rejected index stops the case without
  // constructing one from it.
  ASSERT_TRUE(ClosingDay::Valid(c.simebi));
  const ClosingDay closing(c.simebi);
  EXPECT_EQ(closing.day(), c.day);
  EXPECT_EQ(closing.lastOfMonth(), c.last);
  EXPECT_EQ(closing.Text(), c.text);
  // The current period ends on that day (the last of the month for 末日).
  const Kakin_Kikan k = Compute_Kakin_Kikan({2024, 2, 3}, c.simebi);
  // Today is 2024-02-03, which is before every closing day, so each period ends in February
  // itself. For example, index 3 gives 20240200 + 20 = 20240220, and the last-of-month item gives
  // 2024's leap 29th.
  EXPECT_EQ(k.End_YMD, c.last ? 20240229 : 20240200 + c.day);
}

INSTANTIATE_TEST_SUITE_P(
    Items, ClosingDayTest,
    testing::Values(ClosingCase{0, 5, false, "5 日"}, ClosingCase{1, 10, false, "10 日"},
                    ClosingCase{2, 15, false, "15 日"}, ClosingCase{3, 20, false, "20 日"},
                    ClosingCase{4, 25, false, "25 日"}, ClosingCase{5, 0, true, "末日"}));

TEST(ClosingDay, NoOtherItem) {
  // 6 is one past the last item, and 25 is a day rather than an index. Valid must reject each of
  // them, and Compute_Kakin_Kikan must throw AppError for each.
  for (const std::int32_t simebi : {-1, 6, 25}) {
    EXPECT_FALSE(ClosingDay::Valid(simebi)) << simebi;
    EXPECT_THROW(Compute_Kakin_Kikan({2024, 2, 3}, simebi), AppError) << simebi;
  }
}

struct YmdCase {
  const char* nen;
  const char* tuki;
  const char* hi;
  // number tells whether the joined text must parse; ymd is compared only when it does.
  bool number;
  int ymd;
};

class SetKikanYmdTest : public testing::TestWithParam<YmdCase> {};

TEST_P(SetKikanYmdTest, JoinedTextsReadAsOneNumber) {
  const YmdCase& c = GetParam();
  Kakin_Kikan k;
  k.Start_Nen = k.End_Nen = c.nen;
  k.Start_Tuki = k.End_Tuki = c.tuki;
  k.Start_Hi = k.End_Hi = c.hi;
  if (!c.number) {
    EXPECT_THROW(Set_Kikan_YMD(k), AppError);
    return;
  }
  Set_Kikan_YMD(k);
  EXPECT_EQ(k.Start_YMD, c.ymd);
  EXPECT_EQ(k.End_YMD, c.ymd);
}

// The three texts are read as one integer. A leading blank passes, but a blank inside or a minus
// sign fails. No calendar check is made (month 13, day 99 pass), and an empty day leaves just
// yyyymm, 202403.
INSTANTIATE_TEST_SUITE_P(Texts, SetKikanYmdTest,
                         testing::Values(YmdCase{"2024", "03", "06", true, 20240306},
                                         YmdCase{" 2024", "03", "06", true, 20240306},
                                         YmdCase{"2024", "13", "99", true, 20241399},
                                         YmdCase{"00-5", "03", "06", false, 0},
                                         YmdCase{"2024", " 3", "06", false, 0},
                                         YmdCase{"2024", "03", "", true, 202403}));

}  // namespace
}  // namespace lw
