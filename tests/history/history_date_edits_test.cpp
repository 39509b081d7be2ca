/*
 * Tests Check_Date_Edit and Set_Kikan_YMD. A table pairs each date edit and its text with the
 * formatted text the exit check accepts or the message it refuses with, and one loop compares
 * whichever the check returns. A second test feeds the texts of a Kakin_Kikan through
 * Set_Kikan_YMD. It checks the eight-digit start and end dates that result, and shows that a year
 * text the check accepted can still make it throw AppError.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/AppError.h"
#include "history/DateEdits.h"

namespace lw {
namespace {

struct EditCase {
  DateEdit edit;
  const char* text;
  const char* result;  // the accepted text, or the message
};

TEST(DateEdits, ExitChecksAcceptFormatOrRefuseWithTheirMessage) {
  const EditCase cases[] = {
      {DateEdit::S_Nen, "2024", "2024"},
      {DateEdit::S_Nen, "1999", "1999"},
      {DateEdit::S_Nen, "  +2001", "2001"},
      {DateEdit::S_Nen, "12024", "2024"},  // five digits: the last four kept
      {DateEdit::S_Nen, "1998", "開始年は1999年以降の数値でなければなりません。"},
      {DateEdit::S_Nen, "", "開始年は数値でなければなりません。"},
      {DateEdit::S_Nen, "2024 ", "開始年は数値でなければなりません。"},
      {DateEdit::S_Nen, "２０２４", "開始年は数値でなければなりません。"},
      {DateEdit::S_Nen, "99999999999", "開始年は数値でなければなりません。"},
      {DateEdit::S_Tuki, "3", "03"},
      {DateEdit::S_Tuki, " 12", "12"},
      {DateEdit::S_Tuki, "0", "開始月は１～１２の数値でなければなりません。"},
      {DateEdit::S_Tuki, "13", "開始月は１～１２の数値でなければなりません。"},
      {DateEdit::S_Tuki, "x", "開始月は数値でなければなりません。"},
      {DateEdit::S_Hi, "1", "01"},
      {DateEdit::S_Hi, "31", "31"},
      {DateEdit::S_Hi, "32", "開始日は１～３１の数値でなければなりません。"},
      {DateEdit::S_Hi, "-", "開始日は数値でなければなりません。"},
      {DateEdit::E_Nen, "2999", "2999"},
      {DateEdit::E_Nen, "0", "0000"},
      {DateEdit::E_Nen, "-5", "00-5"},  // accepted, though 実行 cannot read it later
      {DateEdit::E_Nen, "3000", "終了年は2999年以前の数値でなければなりません。"},
      {DateEdit::E_Nen, "a", "終了年は数値でなければなりません。"},
      {DateEdit::E_Tuki, "1", "01"},
      {DateEdit::E_Tuki, "-1", "終了月は１～１２の数値でなければなりません。"},
      {DateEdit::E_Tuki, "", "終了月は数値でなければなりません。"},
      {DateEdit::E_Hi, "7", "07"},
      {DateEdit::E_Hi, "0", "終了日は１～３１の数値でなければなりません。"},
      {DateEdit::E_Hi, "1.5", "終了日は数値でなければなりません。"},
  };
  for (const EditCase& c : cases) {
    // The trace names the edit by its integer value and quotes the text, so a failing row of the
    // table can be found.
    SCOPED_TRACE(std::to_string(static_cast<int>(c.edit)) + " \"" + c.text + "\"");
    const DateEditCheck check = Check_Date_Edit(c.edit, c.text);
    EXPECT_EQ(check.accepted ? check.text : check.message, c.result);
  }
}

TEST(DateEdits, JikkouReadsTheRangeFromTheTexts) {
  // The last two fields start at 0 and Set_Kikan_YMD fills them by joining the year, month and day
  // texts: 2024, 02 and 29 give 20240229.
  Kakin_Kikan k{"2024", "02", "29", "2024", "03", "05", 0, 0};
  Set_Kikan_YMD(k);
  EXPECT_EQ(k.Start_YMD, 20240229);
  EXPECT_EQ(k.End_YMD, 20240305);

  // KikanText yields the writable text of the named edit; the check turns -5 into 00-5, so the
  // joined end date becomes 00-50305, which is not a number.
  KikanText(k, DateEdit::E_Nen) = Check_Date_Edit(DateEdit::E_Nen, "-5").text;
  try {
    Set_Kikan_YMD(k);
    ADD_FAILURE() << "no error";
  } catch (const AppError& e) {
    EXPECT_STREQ(e.what(), "日付「00-50305」は数値ではありません。");
  }
}

}  // namespace
}  // namespace lw
