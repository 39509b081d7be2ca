/*
 * GoogleTest cases for the pure functions behind the update dialog. They cover the date and time
 * structure checks, the per-field message choice in Update_Check and its typed CP932 variant, and
 * the conversion of log bytes to shown text and back. They also cover day-mark lookup, and how
 * Update_FormShow splits a row for display. A cross-check writes every accepted Tuusin and Dosuu
 * pair into a real log and requires Kikan_Total to read it. The UpdateCommit fixture loads
 * Edit_Data from a temp log and checks how Update_Commit rewrites a row and its marks.
 */
#include "history/Update_Data.h"

#include <gtest/gtest.h>

#include <string>

#include "common/Sjis.h"
#include "history/Edit_Data.h"
#include "history/ShownText.h"
#include "log/DataAccess.h"
#include "log/LogFile.h"
#include "log/PeriodTotal.h"
#include "support/RecordingMessageService.h"
#include "support/TestFiles.h"

namespace lw {
namespace {

using test::TempDir;
using test::WriteFile;

const std::string kNotDigits = "半角の数字しか入力できません";
const std::string kDateStructure = "年月日の構造が間違っています\r\nYYYYMMDDで入力してください。";
const std::string kTimeStructure =
    "時間の構造が間違っています\r\nHH:MM:SSで入力してください。\r\n（全て半角で入力して下さい）";

// expected is the check's return code: 0 passes, 1 pairs with the digits message and 2 with the
// structure message, as the UpdateCheck cases show.
struct DateCase {
  const char* text;
  int expected;
};

// The whole-number test comes first (1 when it fails), then length and ranges (2). So " 2024010"
// and "+2024010", which are whole numbers, reach the structure check and fail there.
TEST(CheckDate, PiecesAreComparedAsText) {
  const DateCase cases[] = {
      {"20240231", 0},  // day 31 of month 02: the day is not tested against the month
      {"19000101", 0},  {"20991231", 0},  {"20241201", 0}, {"2024023", 2},   // seven digits
      {"202402311", 2},                                                      // nine digits
      {"20241301", 2},                                                       // month 13
      {"20240001", 2},  {"20240100", 2},  {"20240132", 2}, {"18991231", 2},  // year below 1900
      {"21000101", 2},                                                       // year above 2099
      {" 2024010", 2},  // a whole number of eight characters, year " 202"
      {"+2024010", 2},  {"-2024010", 2},  {"2024/3/1", 1},  // slashes
      {"", 1},                                              // empty
      {"2024031a", 1},  {"2024 0301", 1}, {"\x82\x4F", 1},  // full-width ０
  };
  for (const DateCase& c : cases) {
    // The streamed text names the failing case in the output.
    EXPECT_EQ(Check_Date(c.text), c.expected) << '"' << c.text << '"';
  }
}

// Only 0 and 1 occur here, and only the first eight characters are read, so "12:00:00 and more"
// passes.
TEST(CheckTime, FivePiecesAndNothingAfterTheEighthCharacter) {
  const DateCase cases[] = {
      {"23:59:59", 0},
      {"00:00:00", 0},
      {"12:00:00 and more", 0},
      {" 9:00:00", 0},  // " 9" is a
                        // whole number
      {"+9:00:00", 0},
      {"-0:00:00", 0},
      {"24:00:00", 1},
      {"9:00:00", 1},  // one-digit hour
      {"12:00", 1},    // no seconds
      {"12:60:00", 1},
      {"12:00:60", 1},
      {"-1:00:00", 1},
      {"12-00-00", 1},
      {"12:0a:00", 1},
      {"12:00:0", 0},  // characters 7 to 8 are "0"
      {"", 1},
  };
  for (const DateCase& c : cases) {
    EXPECT_EQ(Check_Time(c.text), c.expected) << '"' << c.text << '"';
  }
}

struct CheckCase {
  Update_Field field;
  const char* text;
  const std::string* message;  // nullptr: passes
};

// Tuusin is stricter than S_Time about a leading blank. Dosuu accepts a sign but not blanks, and
// passes 2147483647 but not 2147483648.
TEST(UpdateCheck, GivesEachFieldItsMessage) {
  const CheckCase cases[] = {
      {Update_Field::S_Date, "20240231", nullptr},
      {Update_Field::E_Date, "2024/3/1", &kNotDigits},
      {Update_Field::S_Date, "", &kNotDigits},
      {Update_Field::E_Date, "20241301", &kDateStructure},
      {Update_Field::S_Time, "23:59:59", nullptr},
      {Update_Field::E_Time, "24:00:00", &kTimeStructure},
      {Update_Field::S_Time, " 9:00:00", nullptr},
      {Update_Field::Tuusin, "9:00:00", &kTimeStructure},
      {Update_Field::Tuusin, "23:59:59", nullptr},
      {Update_Field::Tuusin, "+9:00:00", nullptr},
      // The totals cannot read a blank in Tuusin: it would stop every later total.
      {Update_Field::Tuusin, " 9:00:00", &kTimeStructure},
      {Update_Field::Dosuu, "-1", nullptr},
      {Update_Field::Dosuu, "0", nullptr},
      {Update_Field::Dosuu, "+7", nullptr},
      {Update_Field::Dosuu, "2147483647", nullptr},
      {Update_Field::Dosuu, "1.5", &kNotDigits},
      {Update_Field::Dosuu, "", &kNotDigits},
      {Update_Field::Dosuu, "5 ", &kNotDigits},
      {Update_Field::Dosuu, "-", &kNotDigits},
      // Whole numbers the totals cannot read as units.
      {Update_Field::Dosuu, " 5", &kNotDigits},
      {Update_Field::Dosuu, "2147483648", &kNotDigits},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Update_Check(c.field, c.text), c.message ? *c.message : std::string());
  }
  // Unstorable text gets the field's usual message: the time message for Tuusin, the digits
  // message for date and units fields.
  EXPECT_EQ(Update_Check_Unstorable(Update_Field::Tuusin), kTimeStructure);
  EXPECT_EQ(Update_Check_Unstorable(Update_Field::S_Date), kNotDigits);
  EXPECT_EQ(Update_Check_Unstorable(Update_Field::Dosuu), kNotDigits);
}

// As typed in the dialog: a text with no CP932 form gets its field's message
// instead of stopping the check.
TEST(UpdateCheck, TypedTextsAreCheckedInTheirCp932Form) {
  // ♫ and 😀 have no CP932 form and get the field's message; full-width digits do have one but
  // still fail as not digits.
  const CheckCase cases[] = {
      {Update_Field::S_Date, "20240301", nullptr},
      {Update_Field::S_Date, "２０２４０３０１", &kNotDigits},
      {Update_Field::E_Date, "2024♫301", &kNotDigits},
      {Update_Field::S_Time, "12:00:00", nullptr},
      {Update_Field::E_Time, "12:00:0♫", &kTimeStructure},
      {Update_Field::Tuusin, "😀", &kTimeStructure},
      {Update_Field::Dosuu, "12", nullptr},
      {Update_Field::Dosuu, "①", &kNotDigits},
      {Update_Field::Dosuu, "1😀", &kNotDigits},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(UpdateCheckTyped(c.field, c.text), c.message ? *c.message : std::string());
  }
}

// Each invalid byte gives its own U+FFFD, so "\xFF\xFF" shows as two replacements, not one per
// run.
TEST(Cp932ToShown, EachByteThatIsNoCp932ShowsAsOneReplacement) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"00:03:00", "00:03:00"},
      {"\x82\xA0\x87\x40", "あ①"},
      {"\xFF", "\uFFFD"},
      {"1\xFF"
       "2\xFF\xFF"
       "3",
       "1\uFFFD"
       "2\uFFFD\uFFFD"
       "3"},
      {"\x82\xA0\xFF", "あ\uFFFD"},
  };
  for (const auto& [cp932, shown] : cases) EXPECT_EQ(Cp932ToShown(cp932), shown) << shown;
}

// A field left as shown goes back as it came, even when its bytes are no CP932.
TEST(UpdateStoredText, ShownBytesStayUnlessTheTextChanged) {
  // Text left as shown keeps its original bytes; only changed text is encoded anew.
  EXPECT_EQ(UpdateStoredText("\xFF", "\uFFFD"), "\xFF");
  EXPECT_EQ(UpdateStoredText("\x81\x40", "　"), "\x81\x40");
  EXPECT_EQ(UpdateStoredText("12", "12"), "12");
  EXPECT_EQ(UpdateStoredText("\xFF", "7"), "7");
  EXPECT_EQ(UpdateStoredText("12", "①"), "\x87\x40") << "typed: its CP932 form";
  // The replacement typed by hand where it was not shown has no CP932 form.
  EXPECT_THROW(UpdateStoredText("12", "\uFFFD"), EncodingError);
}

TEST(UpdateNisuuOf, TheElevenMarksThenTheRowsOwnMark) {
  const std::string other = FromUtf8("超");
  // Indices 0 to 10 give the fixed marks, 11 gives the row's own text, and anything outside,
  // including -1, gives an empty string.
  EXPECT_EQ(UpdateNisuuOf(0, other), "\x81\x40");
  EXPECT_EQ(UpdateNisuuOf(1, other), "\x87\x40");
  EXPECT_EQ(UpdateNisuuOf(10, other), "\x87\x49");
  EXPECT_EQ(UpdateNisuuOf(11, other), other);
  EXPECT_EQ(UpdateNisuuOf(-1, other), "") << "nothing chosen";
  EXPECT_EQ(UpdateNisuuOf(12, other), "");
}

// Leading blanks, one optional sign, then digits with no length limit, so 20 digits pass and range
// checks must happen elsewhere.
TEST(IsWholeNumber, BlanksThenASignThenDigits) {
  EXPECT_TRUE(Is_Whole_Number("  -12"));
  EXPECT_TRUE(Is_Whole_Number("99999999999999999999"));
  EXPECT_FALSE(Is_Whole_Number(" "));
  EXPECT_FALSE(Is_Whole_Number("1 2"));
  EXPECT_FALSE(Is_Whole_Number("--1"));
  EXPECT_FALSE(Is_Whole_Number("$1F"));
}

// Whatever the dialog lets through for Tuusin and Dosuu, the totals can read.
TEST(UpdateCheck, TheTotalsReadEveryTuusinAndDosuuItAccepts) {
  // Signed pieces such as "+1:+2:+3" and trailing text after the eighth character are accepted, so
  // the totals must read these too.
  const char* tuusins[] = {"23:59:59", "+1:+2:+3", "-0:00:00", "01:02:03xyz"};
  const char* units[] = {"-1", "+7", "2147483647", "-2147483648"};
  for (const char* tuusin : tuusins) {
    for (const char* dosuu : units) {
      ASSERT_EQ(Update_Check(Update_Field::Tuusin, tuusin), "");
      ASSERT_EQ(Update_Check(Update_Field::Dosuu, dosuu), "");
      // Each of the 16 pairs gets its own directory, so no log carries over between cases.
      TempDir dir;
      WriteFile(LogPath(dir.path()),
                std::string("\"1\",\"20240301 10:00:00\",\"20240301 10:00:00\",\"") + tuusin +
                    "\",\"" + dosuu + "\",\"\x81\x40\"\r\n");
      EXPECT_NO_THROW(Kikan_Total(LogPath(dir.path()), 20240301, 20240301))
          << tuusin << " " << dosuu;
    }
  }
}

// Builds a fixed row in which only the kind and day mark vary from case to case.
Update_Data Hand_Over(const std::string& kubun, const std::string& nisuu) {
  Update_Data u;
  u.Kubun = kubun;
  u.S_Date_Time = "20240301 21:03:15";
  u.E_Date_Time = "20240302 01:10:47";
  u.Tuusin = "04:07:32";
  u.Dosuu = "83";
  u.Nisuu = nisuu;
  u.Keep_Flag = "1";
  u.Index = "0";
  return u;
}

// Only "1" enables the dates and gives ログ, "9" gives 集約, and the rest show their own text. "01"
// shows as itself, so the kind is compared as text.
TEST(UpdateFormShow, KindDecidesTheLabelAndWhetherDatesCanChange) {
  struct Case {
    std::string kubun;
    std::string label;
    bool dates;
  } cases[] = {
      {"1", FromUtf8("ログ"), true},
      {"9", FromUtf8("集約"), false},
      // Other kinds show their own text and keep their dates.
      {"2", "2", false},
      {"01", "01", false},
      {"x", "x", false},
      {"", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kubun);
    const Update_Show show = Update_FormShow(Hand_Over(c.kubun, std::string(Nisuu_Marks[0])));
    EXPECT_EQ(show.Lbl_Kubun, c.label);
    EXPECT_EQ(show.Dates_Enabled, c.dates);
  }
  const Update_Show show = Update_FormShow(Hand_Over("1", "\x81\x40"));
  // Order: start date, start time, end date, end time, Tuusin, units; the date is the text before
  // the blank and the time the text after it.
  const Update_Texts shown = {"20240301", "21:03:15", "20240302", "01:10:47", "04:07:32", "83"};
  EXPECT_EQ(show.Shown_Text, shown);
}

TEST(UpdateFormShow, SelectsTheDayMarkOrNoneForAnyOtherText) {
  EXPECT_EQ(Update_FormShow(Hand_Over("1", "\x81\x40")).Nisuu_Index, 0);
  EXPECT_EQ(Update_FormShow(Hand_Over("1", "\x87\x40")).Nisuu_Index, 1);
  EXPECT_EQ(Update_FormShow(Hand_Over("1", "\x87\x49")).Nisuu_Index, 10);
  EXPECT_EQ(Update_FormShow(Hand_Over("1", "\x92\xB4")).Nisuu_Index, -1);  // 超
  // An empty mark matches no item, so nothing is selected.
  EXPECT_EQ(Update_FormShow(Hand_Over("1", "")).Nisuu_Index, -1);
}

TEST(UpdateFormShow, ShortDateTimesGiveWhatTheyHave) {
  Update_Data u = Hand_Over("1", "");
  u.S_Date_Time = "2024030";
  u.E_Date_Time = "20240301 21:0";
  const Update_Show show = Update_FormShow(u);
  // "2024030" has no blank, so all of it is the date and the time is empty; nothing is padded or
  // refused.
  EXPECT_EQ(show.Shown_Text[0], "2024030");
  EXPECT_EQ(show.Shown_Text[1], "");
  EXPECT_EQ(show.Shown_Text[2], "20240301");
  EXPECT_EQ(show.Shown_Text[3], "21:0");
}

// Three rows of kinds 1, 9 and 7. For fills in only Kubun and Index, the row number as decimal
// text, just as the dialog hands them over.
class UpdateCommit : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(
        LogPath(dir.path()),
        "\"1\",\"20240301 21:03:15\",\"20240301 21:10:47\",\"00:07:32\",\"3\",\"\x81\x40\"\r\n"
        "\"9\",\"20240200 00:00:00\",\"20240200 00:00:00\",\"10:00:00\",\"200\",\"\x92\xB4\"\r\n"
        "\"7\",\"20240302 08:00:00\",\"20240302 09:00:00\",\"01:00:00\",\"20\",\"\x81\x40\"\r\n");
    data.Load(LogFile(LogPath(dir.path())));
  }
  Update_Data For(std::size_t row) {
    Update_Data u;
    u.Kubun = data.Entry(row, 0);
    u.Index = std::to_string(row);
    return u;
  }
  TempDir dir;
  Edit_Data data;
  // Same order as Shown_Text; the dates should only land in a kind 1 row.
  const Update_Texts typed = {"20240305", "22:00:00", "20240305", "22:30:00", "00:30:00", "10"};
};

TEST_F(UpdateCommit, AConnectionRowTakesEveryTextAndTheMark) {
  Update_Data u = For(0);
  // For this row the call returns 0.
  EXPECT_EQ(Update_Commit(u, typed, Nisuu_Marks[1], data), 0u);
  EXPECT_EQ(data.List_Line(0), FromUtf8("   修正    20240305 22:00:00     20240305 22:30:00     "
                                        "00:30:00     10     ①     "));
  EXPECT_EQ(data.Entry(0, 0), "1");
  EXPECT_EQ(data.Keep_Flag(0), "1");
  EXPECT_EQ(u.Kubun, "");  // emptied after use
  EXPECT_EQ(u.Index, "");
}

TEST_F(UpdateCommit, OtherKindsKeepTheirDates) {
  // Kind 9 and kind 7 both keep their start and end, but take the typed Tuusin and units.
  for (std::size_t row : {1u, 2u}) {
    SCOPED_TRACE(row);
    const std::string start(data.Entry(row, 1));
    const std::string end(data.Entry(row, 2));
    Update_Data u = For(row);
    Update_Commit(u, typed, data.Entry(row, 5), data);
    EXPECT_EQ(data.Entry(row, 1), start);
    EXPECT_EQ(data.Entry(row, 2), end);
    EXPECT_EQ(data.Entry(row, 3), "00:30:00");
    EXPECT_EQ(data.Entry(row, 4), "10");
    EXPECT_EQ(data.Mark(row), Edit_Mark::Syuusei);
  }
  EXPECT_EQ(data.Entry(1, 5), "\x92\xB4");  // 超 written back as it was
}

TEST_F(UpdateCommit, ARowMarkedForDeletionIsKeptAgain) {
  // Marking 削除 first checks that a commit puts the keep flag back to "1" and the mark to 修正.
  data.Mark_Sakujyo(0);
  Update_Data u = For(0);
  Update_Commit(u, typed, Nisuu_Marks[0], data);
  EXPECT_EQ(data.Keep_Flag(0), "1");
  EXPECT_EQ(data.Mark(0), Edit_Mark::Syuusei);
}

}  // namespace
}  // namespace lw
