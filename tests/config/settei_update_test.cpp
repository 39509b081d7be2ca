/*
 * Tests the settings logic without any window. SetteiCheck checks each edit's text on every
 * change, SetteiShow turns a stored record into what the controls show, and SetteiHozon saves the
 * controls into a ConfigStore and recomputes the billing period and its totals from the LW10.CSV
 * log. The SetteiHozonOnStore fixture builds a started program: a temporary store loaded with its
 * defaults, a data folder, and a clock fixed at 2024-03-10. Each save goes through Save, so the
 * period and totals are always computed against that date. Stored() reads the EXECUTE key's raw
 * values straight from the store file, so every test checks what was actually written and not only
 * the in-memory record.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "common/Clock.h"
#include "common/DateTime.h"
#include "common/Sjis.h"
#include "config/ConfigStartup.h"
#include "config/ConfigStore.h"
#include "config/SetteiUpdate.h"
#include "log/KakinKikan.h"
#include "support/LogRows.h"
#include "support/RecordingMessageService.h"
#include "support/StorePeek.h"
#include "support/TestFiles.h"

namespace lw {
namespace {

using test::Conn;
using test::Peek;

// These are the exact texts that SetteiCheck and SetteiHozon return, compared byte for byte, so
// the embedded "\r\n" line breaks and the full-width digits are part of what must match.
const std::string kConnectDigits = "接続ディレイタイムは秒を示す\r\n数字でなければなりません。";
const std::string kConnectRange = "接続ディレイタイムは\r\n最大５９秒までです。";
const std::string kDisconnectDigits = "切断用リードタイムは秒を示す\r\n数字でなければなりません。";
const std::string kDisconnectRange = "切断用リードタイムは\r\n最大５９秒までです。";
const std::string kYen10Digits = "１０円で接続できる時間は分を示す\r\n数字でなければなりません。";
const std::string kYen10Range = "１０円で接続できる時間は\r\n最大１０分までです。";
const std::string kSoundName =
    "サウンドファイル名に保存できない文字が含まれています。\r\n"
    "設定は保存されませんでした。別のファイルを指定して下さい。";

// ---- the check at each change of a number edit ----

struct CheckCase {
  // Which edit the text was typed into; SetteiCheck applies that field's range and reset value.
  SetteiField field;
  const char* text;
  // The expected message, with the empty string meaning the text passes its check.
  std::string message;  // "" passes
  // The text the edit is set back to when the value is out of range; digit errors have none and
  // leave the typed text standing.
  const char* reset;    // nullptr: the text stays
};

// gtest picks this up by argument-dependent lookup to name a failing row, printing the enum value
// and the typed text instead of the raw bytes of the struct.
void PrintTo(const CheckCase& c, std::ostream* os) {
  *os << static_cast<int>(c.field) << " \"" << c.text << '"';
}

class SetteiCheckCases : public ::testing::TestWithParam<CheckCase> {};

TEST_P(SetteiCheckCases, MessageAndReset) {
  const CheckCase& c = GetParam();
  // Called exactly as the dialog calls it on each change of the edit's text, with the whole
  // current text.
  const SetteiCheckResult r = SetteiCheck(c.field, c.text);
  EXPECT_EQ(r.message, c.message);
  // passes() must agree with the message: a result can never pass while carrying a message, or
  // fail with none.
  EXPECT_EQ(r.passes(), c.message.empty());
  // Without a reset the message is shown but the edit keeps what the user typed, as happens for
  // the digit errors.
  if (c.reset == nullptr) {
    EXPECT_FALSE(r.reset.has_value());
  } else {
    ASSERT_TRUE(r.reset.has_value());
    EXPECT_EQ(*r.reset, c.reset);
    // The reset text is checked in its turn and must pass, or the edit loops.
    EXPECT_TRUE(SetteiCheck(c.field, *r.reset).passes());
  }
}

// Short aliases keep two rows of the table on one line.
constexpr auto kC = SetteiField::Connect_Time;
constexpr auto kD = SetteiField::Disconnect_Time;
constexpr auto kY = SetteiField::Yen10_Time;

// Each reset value is the field's fresh default (10, 20 and 3, as Defaults() fills them). Reading
// the rows: leading zeros pass ("0059"). A number too large for any integer still gives the range
// message and the reset, not the digits message. Any character that is not an ASCII digit gives
// the digits message with no reset, and that includes a sign, a blank, a point and a full-width
// digit.
INSTANTIATE_TEST_SUITE_P(
    Edits, SetteiCheckCases,
    ::testing::Values(
        // Seconds: 0-59 and the empty text pass.
        CheckCase{kC, "", "", nullptr}, CheckCase{kC, "0", "", nullptr},
        CheckCase{kC, "59", "", nullptr}, CheckCase{kC, "0059", "", nullptr},
        CheckCase{kC, "60", kConnectRange, "10"}, CheckCase{kC, "600", kConnectRange, "10"},
        CheckCase{kC, "99999999999999999999", kConnectRange, "10"},
        CheckCase{kC, "5a", kConnectDigits, nullptr}, CheckCase{kC, " 5", kConnectDigits, nullptr},
        CheckCase{kC, "+5", kConnectDigits, nullptr}, CheckCase{kC, "-1", kConnectDigits, nullptr},
        CheckCase{kC, "５", kConnectDigits, nullptr},
        // A non-digit is found before a too large number.
        CheckCase{kC, "99x", kConnectDigits, nullptr}, CheckCase{kD, "", "", nullptr},
        CheckCase{kD, "59", "", nullptr}, CheckCase{kD, "60", kDisconnectRange, "20"},
        CheckCase{kD, "5a", kDisconnectDigits, nullptr},
        CheckCase{kD, "2.5", kDisconnectDigits, nullptr},
        // Minutes: 1-10; the empty text reads as 0 and is reset.
        CheckCase{kY, "1", "", nullptr}, CheckCase{kY, "10", "", nullptr},
        CheckCase{kY, "010", "", nullptr}, CheckCase{kY, "", kYen10Range, "3"},
        CheckCase{kY, "0", kYen10Range, "3"}, CheckCase{kY, "11", kYen10Range, "3"},
        CheckCase{kY, "５", kYen10Digits, nullptr}, CheckCase{kY, "3 ", kYen10Digits, nullptr}));

// ---- closing day, plan, what the controls show ----

TEST(SimebiItems, TheSixItemsAndWhichOneAStoredValueSelects) {
  // The six closing-day items in combo order; the last one is the month's last day, which the
  // LastDay period case below confirms as 03-01 to 03-31.
  EXPECT_EQ(SimebiItems, (std::array<std::string_view, 6>{"5", "10", "15", "20", "25", "末日"}));
  // Stored values 0 to 5 select the item with the same index; anything else, such as 6, -1 or 100,
  // gives -1, meaning no item is selected.
  const std::pair<int, int> cases[] = {{0, 0}, {3, 3}, {5, 5}, {6, -1}, {-1, -1}, {100, -1}};
  for (const auto& [stored, item] : cases) EXPECT_EQ(SimebiIndex(stored), item) << stored;
}

// The first argument is the plan box and the second the 1200 button. With the box unchecked the
// result is 0 whatever the button, and with it checked the result is 1200 or otherwise 3000.
TEST(IiPlanChoice, BoxUncheckedIsNoPlanElseTheSelectedButton) {
  EXPECT_EQ(IiPlanChoice(false, false), 0);
  EXPECT_EQ(IiPlanChoice(false, true), 0);
  EXPECT_EQ(IiPlanChoice(true, true), 1200);
  EXPECT_EQ(IiPlanChoice(true, false), 3000) << "no button selected counts as 3000";
}

TEST(SetteiShow, ItemsFollowTheStoredValues) {
  struct Case {
    int stored, item;
  };
  // For the two radio groups, -1 stays -1 (none selected) and 0 stays 0, while every other value,
  // including 7 and -5, shows the second item.
  for (const Case& c : {Case{-1, -1}, Case{0, 0}, Case{1, 1}, Case{7, 1}, Case{-5, 1}}) {
    Kyoutuu_Settei s;
    s.Setuzoku_Kansi = c.stored;
    s.Sound = c.stored;
    const SetteiShown shown = SetteiShow(s);
    EXPECT_EQ(shown.Setuzoku_Kansi, c.item) << c.stored;
    EXPECT_EQ(shown.Sound, c.item) << c.stored;
  }
  // The plan shows 0, 1200 and 3000 as stored, and any other value, such as 500, as 3000, so a
  // stored plan is never shown as "no plan".
  for (const Case& c : {Case{0, 0}, Case{1200, 1200}, Case{3000, 3000}, Case{500, 3000}}) {
    Kyoutuu_Settei s;
    s.II_Plan = c.stored;
    EXPECT_EQ(SetteiShow(s).II_Plan, c.item) << c.stored;
  }
}

TEST(SetteiShow, NumbersAsTextsAndTheNameInUtf8) {
  Kyoutuu_Settei s;
  s.Connect_Time = 75;  // out of range: the edit's own check resets it
  s.Disconnect_Time = 0;
  s.Yen10_Time = 3;
  // 9 is beyond the six items, so the combo is given no selection (-1), as SimebiIndex does.
  s.Simebi = 9;
  // The record holds the name in CP932, as the store does; SetteiShow must convert it back to
  // UTF-8 for the edit.
  s.Sound_FileName = FromUtf8("C:\\音楽\\a.mid");
  s.Tel_Free = true;
  s.Total_Disp = true;
  const SetteiShown shown = SetteiShow(s);
  EXPECT_EQ(shown.Connect_Time, "75");
  EXPECT_EQ(shown.Disconnect_Time, "0");
  EXPECT_EQ(shown.Yen10_Time, "3");
  EXPECT_EQ(shown.Simebi, -1);
  EXPECT_EQ(shown.Sound_FileName, "C:\\音楽\\a.mid");
  // An empty error means the CP932 name converted cleanly.
  EXPECT_EQ(shown.SoundFileNameError, "");
  EXPECT_TRUE(shown.Tel_Free);
  // Tel_Time was not set, so this checks that each flag is copied separately and not from its
  // neighbours.
  EXPECT_FALSE(shown.Tel_Time);
  EXPECT_TRUE(shown.Total_Disp);
}

TEST(SetteiShow, ANameThatIsNotCp932GivesAnErrorAndNoText) {
  Kyoutuu_Settei s;
  s.Sound_FileName = "/snd/\x87";  // a lead byte with nothing after it
  const SetteiShown shown = SetteiShow(s);
  // When the name cannot be converted, the edit gets no text at all, neither partial nor raw, and
  // the message goes into SoundFileNameError instead.
  EXPECT_EQ(shown.Sound_FileName, "");
  EXPECT_NE(shown.SoundFileNameError, "");
}

// ---- 設定保存 over a real store and log ----

// A started program: a store with its defaults, an empty log, 2024-03-10.
class SetteiHozonOnStore : public ::testing::Test {
 protected:
  // Each test gets its own temporary folder. Config_Startup must report loaded, because every
  // later expectation assumes the defaults are in the store. The billing period is set from the
  // fixed clock before any save, so refusal tests can compare its start before and after.
  SetteiHozonOnStore() {
    data_ = tmp_.path() + "/data";
    std::filesystem::create_directory(data_);
    storePath_ = tmp_.path() + "/registry.sqlite3";
    reg_ = std::make_unique<RegOpe>(storePath_);
    config_ = std::make_unique<ConfigStore>(*reg_, messages_, data_, "");
    EXPECT_TRUE(Config_Startup(*config_).loaded);
    period_.Set_Kakin_Kikan(clock_, 0);
  }

  // The controls as the fresh defaults fill them.
  static SetteiControls Defaults() {
    // These are the texts and items that a fresh store's defaults put into the controls. A save of
    // Defaults() therefore changes only what a test sets on top of them.
    SetteiControls c;
    c.Setuzoku_Kansi = 0;
    c.Connect_Time = "10";
    c.Disconnect_Time = "20";
    c.Yen10_Time = "3";
    c.Simebi = 0;
    c.Sound = 0;
    return c;
  }

  // Passes the fixture's own store, period and clock, so the period and its totals are recomputed
  // as of 2024-03-10.
  SetteiSaved Save(const SetteiControls& c) {
    return lw::SetteiHozon(c, *config_, period_, clock_);
  }

  // LW10.CSV in the data folder is the log that a save totals.
  void WriteLog(const std::string& bytes) { test::WriteFile(data_ + "/LW10.CSV", bytes); }

  // One value of EXECUTE as stored: "kind:data", strings in hex.
  std::string Stored(const std::string& name) {
    // The key's values come back as one space-separated line of name=value. Padding it with spaces
    // lets a name at either end be found as " name=", and the '=' keeps "Sound" from matching
    // "Sound_FileName".
    const std::string values = " " + Peek(storePath_).Values("EXECUTE") + " ";
    const std::size_t at = values.find(" " + name + "=");
    // A readable marker, so an absent value fails the comparison with a clear text rather than an
    // empty one.
    if (at == std::string::npos) return "<none>";
    // Skips the leading space, the name and the '='. For example, in " Connect_Time=4:10 " the
    // name is found at 0, from is 0 + 12 + 2 = 14, and the next space at 18 gives "4:10".
    const std::size_t from = at + name.size() + 2;
    return values.substr(from, values.find(' ', from) - from);
  }

  // Declared first, so the folder exists before the constructor uses it and is destroyed last,
  // after the store has been released.
  test::TempDir tmp_{"lw_settei"};
  std::string data_, storePath_;
  RecordingMessageService messages_;
  // reg_ is declared before config_, so config_, which holds a reference to *reg_, is destroyed
  // first.
  std::unique_ptr<RegOpe> reg_;
  std::unique_ptr<ConfigStore> config_;
  BillingPeriod period_;
  // The fixed "today" behind every period case below.
  ManualClock clock_{MakeDateTime(2024, 3, 10, 12)};
};

// Two upper-case hex digits per byte, high nibble first, which is the form in which Stored shows
// string values; for example, the byte 0xAB becomes "AB".
std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  // Iterating as unsigned char keeps CP932 bytes of 0x80 and above from shifting as negative
  // values.
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

struct RefusalCase {
  const char* name;
  // A pointer to the SetteiControls text member that receives the typed text, so one table can
  // drive all four text fields.
  std::string SetteiControls::*text;
  const char* typed;
  std::string message;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class SetteiHozonRefuses : public SetteiHozonOnStore,
                           public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SetteiHozonRefuses, NothingIsTakenOrStored) {
  const RefusalCase& c = GetParam();
  // The other fields are set away from what is stored, so any part of the save that slipped
  // through would show in the record.
  SetteiControls controls = Defaults();
  controls.Tel_Time = true;
  controls.Total_Disp = true;
  controls.Simebi = 5;
  // Writes the typed text through the member pointer into the chosen field.
  controls.*c.text = c.typed;
  // Snapshots the raw values and the period, to prove afterwards that nothing was written or
  // recomputed.
  const std::string before = Peek(storePath_).Values("EXECUTE");
  const Kakin_Kikan kikan = period_.kikan();

  const SetteiSaved r = Save(controls);
  EXPECT_EQ(r.refusal, c.message);
  // taken false means the record was not changed; stored false means nothing reached the store.
  EXPECT_FALSE(r.taken);
  EXPECT_FALSE(r.stored);
  EXPECT_FALSE(r.playerFileName.has_value());
  EXPECT_EQ(r.error, "");
  EXPECT_FALSE(config_->settei().Tel_Time) << "the record is untouched";
  EXPECT_FALSE(config_->settei().Total_Disp);
  EXPECT_EQ(config_->settei().Simebi, 0);
  EXPECT_EQ(period_.kikan().Start_YMD, kikan.Start_YMD) << "the period stays";
  EXPECT_EQ(Peek(storePath_).Values("EXECUTE"), before);
  EXPECT_TRUE(messages_.messages().empty()) << "the window shows the refusal";
}

// Each row's name becomes the gtest test name through the lambda, so it must stay alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Texts, SetteiHozonRefuses,
    ::testing::Values(
        // An empty seconds field passes its check but cannot be saved.
        RefusalCase{"EmptyConnect", &SetteiControls::Connect_Time, "", kConnectDigits},
        RefusalCase{"LetterConnect", &SetteiControls::Connect_Time, "1x", kConnectDigits},
        RefusalCase{"LargeConnect", &SetteiControls::Connect_Time, "60", kConnectRange},
        RefusalCase{"EmptyDisconnect", &SetteiControls::Disconnect_Time, "", kDisconnectDigits},
        RefusalCase{"FiveA", &SetteiControls::Disconnect_Time, "5a", kDisconnectDigits},
        RefusalCase{"LargeDisconnect", &SetteiControls::Disconnect_Time, "75", kDisconnectRange},
        RefusalCase{"EmptyMinutes", &SetteiControls::Yen10_Time, "", kYen10Digits},
        RefusalCase{"FullWidthMinutes", &SetteiControls::Yen10_Time, "５", kYen10Digits},
        RefusalCase{"ZeroMinutes", &SetteiControls::Yen10_Time, "0", kYen10Range},
        RefusalCase{"NoteInName", &SetteiControls::Sound_FileName, "/snd/♫.wav", kSoundName},
        RefusalCase{"EmojiInName", &SetteiControls::Sound_FileName, "/snd/😀.mid", kSoundName}),
    [](const auto& param) { return std::string(param.param.name); });

// The fields are checked in a fixed order: connect, disconnect, minutes, then the file name. Only
// the first failing field's message is returned, so the test breaks an earlier field at each step
// and expects that field to speak instead.
TEST_F(SetteiHozonOnStore, TheFirstRefusingFieldSpeaks) {
  SetteiControls c = Defaults();
  c.Yen10_Time = "x";
  c.Sound_FileName = "♫";
  EXPECT_EQ(Save(c).refusal, kYen10Digits);
  c.Disconnect_Time = "99";
  EXPECT_EQ(Save(c).refusal, kDisconnectRange);
  c.Connect_Time = "";
  EXPECT_EQ(Save(c).refusal, kConnectDigits);
}

// The three cases are saved one after another into the same store, so each one is compared with
// the record that the previous save left behind.
TEST_F(SetteiHozonOnStore, StoresEveryFieldAndHandsOnAChangedName) {
  struct Case {
    const char* name;
    SetteiControls controls;
    std::int32_t iiPlan;
  };
  SetteiControls watch = Defaults();
  watch.Connect_Time = "15";
  watch.Disconnect_Time = "030";
  watch.Yen10_Time = "5";
  watch.Simebi = 5;
  watch.Sound_FileName = "/snd/a.wav";
  watch.Tel_Free = watch.Tel_Time = watch.Total_Disp = true;
  SetteiControls lan = Defaults();
  lan.Setuzoku_Kansi = 1;
  lan.Connect_Time = "0";
  lan.Disconnect_Time = "59";
  lan.Yen10_Time = "10";
  lan.Simebi = 1;
  lan.Sound = 1;
  lan.Sound_FileName = "C:\\音楽\\b.mid";
  lan.II_Plan = true;  // no button: 3000
  SetteiControls plan1200 = Defaults();
  plan1200.Setuzoku_Kansi = -1;
  plan1200.Sound = -1;
  plan1200.II_Plan = plan1200.RB_1200 = true;
  plan1200.Sound_FileName = "C:\\音楽\\b.mid";  // as before: not handed on
  for (const Case& c :
       {Case{"watch", watch, 0}, Case{"lan", lan, 3000}, Case{"plan1200", plan1200, 1200}}) {
    SCOPED_TRACE(c.name);
    // The name in the record before this save decides whether the player is handed the new one.
    const std::string oldName = config_->settei().Sound_FileName;
    const SetteiSaved r = Save(c.controls);
    EXPECT_EQ(r.refusal, "");
    EXPECT_TRUE(r.taken);
    EXPECT_TRUE(r.stored);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.notice, "");
    // Converted to CP932 the way the store holds it, and compared with the record in that form.
    const std::string name = FromUtf8(c.controls.Sound_FileName);
    // The player gets a name only when the save changed it; plan1200 repeats lan's name and so
    // gets none.
    if (name == oldName) {
      EXPECT_FALSE(r.playerFileName.has_value());
    } else {
      ASSERT_TRUE(r.playerFileName.has_value());
      EXPECT_EQ(*r.playerFileName, c.controls.Sound_FileName);
    }

    const Kyoutuu_Settei& s = config_->settei();
    EXPECT_EQ(s.Setuzoku_Kansi, c.controls.Setuzoku_Kansi);
    // Compared as decimal text; this works because these connect times have no leading zero.
    // Disconnect_Time ("030") is normalised through stoi instead.
    EXPECT_EQ(std::to_string(s.Connect_Time), c.controls.Connect_Time);
    EXPECT_EQ(s.Simebi, c.controls.Simebi);
    EXPECT_EQ(s.Sound, c.controls.Sound);
    EXPECT_EQ(s.Sound_FileName, name);
    EXPECT_EQ(s.II_Plan, c.iiPlan);

    // "4:" marks a dword value and "1:" a string value in hex.
    EXPECT_EQ(Stored("Setuzoku_Kansi"), "4:" + std::to_string(c.controls.Setuzoku_Kansi));
    EXPECT_EQ(Stored("Connect_Time"), "4:" + c.controls.Connect_Time);
    EXPECT_EQ(Stored("Disconnect_Time"),
              "4:" + std::to_string(std::stoi(c.controls.Disconnect_Time)));
    EXPECT_EQ(Stored("10Yen_Time"), "4:" + c.controls.Yen10_Time);
    EXPECT_EQ(Stored("Simebi"), "4:" + std::to_string(c.controls.Simebi));
    EXPECT_EQ(Stored("Sound"), "4:" + std::to_string(c.controls.Sound));
    // The file name is stored as its CP932 bytes, so its hex form is compared.
    EXPECT_EQ(Stored("Sound_FileName"), "1:" + Hex(name));
    EXPECT_EQ(Stored("Tel_Free"), c.controls.Tel_Free ? "4:1" : "4:0");
    EXPECT_EQ(Stored("Tel_Time"), c.controls.Tel_Time ? "4:1" : "4:0");
    EXPECT_EQ(Stored("Total_Disp"), c.controls.Total_Disp ? "4:1" : "4:0");
    EXPECT_EQ(Stored("II_Plan"), "4:" + std::to_string(c.iiPlan));
    // Every save also writes the program's version string.
    EXPECT_EQ(Stored("Exe_Version"), "1:312E34");
  }
  EXPECT_TRUE(messages_.messages().empty());
}

TEST_F(SetteiHozonOnStore, TheNameHandedOnIsTheStoredOneReadBack) {
  // The player plays what is stored, so it gets the CP932 name back in UTF-8.
  SetteiControls c = Defaults();
  // The name contains a character outside ASCII, so its stored CP932 form has to be converted back
  // before it is handed on.
  c.Sound_FileName = "/snd/①.wav";
  const SetteiSaved r = Save(c);
  ASSERT_TRUE(r.playerFileName.has_value());
  // The expectation is built from the record after the save, not from the typed text, so it holds
  // whatever the CP932 round trip gives.
  EXPECT_EQ(*r.playerFileName, ToUtf8(config_->settei().Sound_FileName));
}

struct PeriodCase {
  const char* name;
  // The closing-day item index chosen in the combo.
  int simebi;
  int startYmd, endYmd;
  // dosuu is the sum of the log rows' units and seconds the sum of their durations, both within
  // the period.
  std::int32_t dosuu, seconds;
};

void PrintTo(const PeriodCase& c, std::ostream* os) { *os << c.name; }

class SetteiHozonTotals : public SetteiHozonOnStore,
                          public ::testing::WithParamInterface<PeriodCase> {};

TEST_P(SetteiHozonTotals, ThePeriodFollowsTheClosingDayAndItsTotalsAreStored) {
  const PeriodCase& c = GetParam();
  // Five rows, dated before, inside and after the various periods; the comment above the
  // instantiation lists them.
  WriteLog(Conn("20240303", "10", "00:30:00") + Conn("20240307", "20", "01:00:00") +
           Conn("20240308", "30", "23:30:00") + Conn("20240228", "40", "02:00:00") +
           Conn("20240405", "1", "00:00:10"));
  SetteiControls controls = Defaults();
  controls.Simebi = c.simebi;
  const SetteiSaved r = Save(controls);
  // stored must be true; the error must be empty and the messages none, because a readable log is
  // not a failure.
  EXPECT_TRUE(r.stored);
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(period_.kikan().Start_YMD, c.startYmd);
  EXPECT_EQ(period_.kikan().End_YMD, c.endYmd);
  EXPECT_EQ(config_->settei().Total_Dosuu, c.dosuu);
  EXPECT_EQ(config_->settei().Total_Time, c.seconds);
  EXPECT_EQ(Stored("Total_Dosuu"), "4:" + std::to_string(c.dosuu));
  EXPECT_EQ(Stored("Total_Time"), "4:" + std::to_string(c.seconds));
  EXPECT_TRUE(messages_.messages().empty());
}

// Rows 03-03 0:30 (10), 03-07 1:00 (20), 03-08 23:30 (30), 02-28 2:00 (40),
// 04-05 0:00:10 (1); today is 2024-03-10.
INSTANTIATE_TEST_SUITE_P(
    ClosingDays, SetteiHozonTotals,
    ::testing::Values(PeriodCase{"Fifth", 0, 20240306, 20240405, 51, 24 * 3600 + 30 * 60 + 10},
                      PeriodCase{"Tenth", 1, 20240211, 20240310, 100, 27 * 3600},
                      PeriodCase{"Twentyfifth", 4, 20240226, 20240325, 100, 27 * 3600},
                      PeriodCase{"LastDay", 5, 20240301, 20240331, 60, 25 * 3600}),
    [](const auto& param) { return std::string(param.param.name); });

struct BadLogCase {
  const char* name;
  // When true, the log file is deleted rather than written.
  bool removeLog;
  std::string log;
  int simebi;
  // An empty piece is found in any text, so the NoClosingDay row only needs some error.
  const char* errorNames;  // a piece of the error text
};

void PrintTo(const BadLogCase& c, std::ostream* os) { *os << c.name; }

class SetteiHozonBadLog : public SetteiHozonOnStore,
                          public ::testing::WithParamInterface<BadLogCase> {};

TEST_P(SetteiHozonBadLog, TheSettingsAreStoredAndTheOldTotalsKept) {
  const BadLogCase& c = GetParam();
  // Gives the totals values that no recomputation could produce and saves them, so that keeping
  // the old totals can be told apart from resetting them.
  config_->settei().Total_Time = 1234;
  config_->settei().Total_Dosuu = 56;
  ASSERT_TRUE(config_->Settei_Save());
  if (c.removeLog) {
    std::filesystem::remove(data_ + "/LW10.CSV");
  } else {
    WriteLog(c.log);
  }
  SetteiControls controls = Defaults();
  controls.Connect_Time = "33";
  controls.Simebi = c.simebi;
  const SetteiSaved r = Save(controls);
  EXPECT_TRUE(r.taken);
  EXPECT_TRUE(r.stored);
  EXPECT_NE(r.error, "");
  EXPECT_NE(r.error.find(c.errorNames), std::string::npos) << r.error;
  EXPECT_EQ(r.notice, "");
  // The settings are stored even though the totals could not be computed.
  EXPECT_EQ(Stored("Connect_Time"), "4:33");
  EXPECT_EQ(Stored("Simebi"), "4:" + std::to_string(c.simebi));
  EXPECT_EQ(config_->settei().Total_Time, 1234);
  EXPECT_EQ(config_->settei().Total_Dosuu, 56);
  EXPECT_EQ(Stored("Total_Time"), "4:1234");
  EXPECT_EQ(Stored("Total_Dosuu"), "4:56");
  EXPECT_TRUE(messages_.messages().empty()) << "the window shows the error";
}

INSTANTIATE_TEST_SUITE_P(
    Logs, SetteiHozonBadLog,
    ::testing::Values(BadLogCase{"Missing", true, "", 5, "LW10.CSV"},
                      BadLogCase{"UnitsNotANumber", false, Conn("20240307", "zz"), 5, "LW10.CSV"},
                      // No closing day selected: there is no period to total.
                      BadLogCase{"NoClosingDay", false, Conn("20240307", "3"), -1, ""}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(SetteiHozonOnStore, RowsBehindACtrlZAreNamedInTheNotice) {
  WriteLog(Conn("20240307", "20", "01:00:00") + "\x1a" + Conn("20240308", "30", "01:00:00"));
  const SetteiSaved r = Save(Defaults());
  EXPECT_TRUE(r.stored);
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.notice, data_ +
                          "/LW10.CSV の 2 行目にファイルの終わりを示す文字（Ctrl-Z）があり、"
                          "それより後の行は集計に含まれていません。");
  EXPECT_EQ(config_->settei().Total_Dosuu, 20);
}

// With the store left unread, the save still updates the in-memory record (taken) but writes
// nothing (not stored).
TEST_F(SetteiHozonOnStore, AStoreThatTakesNothingIsTakenButNotStored) {
  config_->Go_On_Unread();  // the run goes on without having read the store
  SetteiControls c = Defaults();
  c.Connect_Time = "44";
  const std::string before = Peek(storePath_).Values("EXECUTE");
  const SetteiSaved r = Save(c);
  EXPECT_EQ(r.refusal, "");
  EXPECT_TRUE(r.taken);
  EXPECT_FALSE(r.stored);
  EXPECT_EQ(config_->settei().Connect_Time, 44) << "the record keeps the values for the run";
  EXPECT_EQ(Peek(storePath_).Values("EXECUTE"), before);
  ASSERT_EQ(messages_.messages().size(), 1u) << "the store says so itself, every time";
  // The store reports this through the message service itself, once per save, as a plain message.
  EXPECT_EQ(messages_.messages()[0].type, RecordedMessage::Type::Plain);
}

}  // namespace
}  // namespace lw
