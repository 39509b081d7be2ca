/*
 * Checks and carries the texts of the correction dialog. Update_FormShow splits a row's
 * Update_Data into the dialog's texts, and the Update_Check family judges each typed field, where
 * 0 or an empty message means fine. UpdateStoredText turns a typed field back into log bytes.
 * Update_Commit writes the result into Edit_Data as a corrected row and clears the Update_Data.
 */
#include "history/Update_Data.h"

#include <charconv>
#include <cstdint>
#include <stdexcept>

#include "common/Sjis.h"
#include "history/ShownText.h"
#include "log/LogReader.h"
#include "log/PeriodTotal.h"

namespace lw {
namespace {

constexpr const char* kNotDigits = "半角の数字しか入力できません";
constexpr const char* kDateStructure =
    "年月日の構造が間違っています\r\nYYYYMMDDで入力してください。";
constexpr const char* kTimeStructure =
    "時間の構造が間違っています\r\nHH:MM:SSで入力してください。\r\n（全て半角で入力して下さい）";

// Characters from..from+count of text as far as it reaches.
std::string_view Piece(std::string_view text, std::size_t from, std::size_t count) {
  // substr clips count at the end: Piece("12:3", 3, 2) is "3", and Piece("12", 5, 2) is empty.
  return from < text.size() ? text.substr(from, count) : std::string_view{};
}

// The whole number a text of at most a few digits stands for.
bool ReadWhole(std::string_view text, long long& value) {
  if (!Is_Whole_Number(text)) return false;
  std::size_t i = text.find_first_not_of(' ');
  const bool negative = text[i] == '-';
  if (text[i] == '+' || text[i] == '-') ++i;
  long long v = 0;
  for (; i < text.size(); ++i) {
    v = v * 10 + (text[i] - '0');
    // Stopping just past the bound keeps v from overflowing, while every range check still fails
    // for such a value.
    if (v > 1'000'000) break;  // beyond every bound checked here
  }
  value = negative ? -v : v;
  return true;
}

bool InRange(std::string_view text, long long low, long long high) {
  long long value = 0;
  return ReadWhole(text, value) && value >= low && value <= high;
}

// The totals read Tuusin's pieces and Dosuu as numbers without blanks and
// within 32 bits; a text they cannot read would stop every later total.
bool TotalsCanRead(Update_Field field, std::string_view text) {
  std::int32_t value = 0;
  if (field == Update_Field::Dosuu) return ParseLogInt(text, value);
  if (field != Update_Field::Tuusin) return true;
  // Check_Time lets a piece such as "+1" through, so here each piece must also pass ParseLogInt.
  for (std::size_t at : {0, 3, 6}) {
    if (!ParseLogInt(Piece(text, at, 2), value)) return false;
  }
  return true;
}

}  // namespace

bool Is_Whole_Number(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  // At most one sign is allowed after leading blanks, then at least one digit and nothing else, so
  // "", "-", " 12 " and "1.5" are refused.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  if (i == text.size()) return false;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

int Check_Date(std::string_view text) {
  if (!Is_Whole_Number(text)) return 1;
  // A sign counts toward the eight: "+2024030" fails the year test, because '+' sorts before '1'.
  if (text.size() != 8) return 2;
  const std::string_view year = text.substr(0, 4);
  const std::string_view month = text.substr(4, 2);
  const std::string_view day = text.substr(6, 2);
  // Compared as text, as the pieces stand.
  if (year < "1900" || year > "2099") return 2;
  if (month < "01" || month > "12") return 2;
  if (day < "01" || day > "31") return 2;
  return 0;
}

int Check_Time(std::string_view text) {
  // HH:MM:SS is read by position: "24:00:00" fails on the hour, and "1:00:00" fails because its
  // first piece is "1:".
  const bool ok = InRange(Piece(text, 0, 2), 0, 23) && Piece(text, 2, 1) == ":" &&
                  InRange(Piece(text, 3, 2), 0, 59) && Piece(text, 5, 1) == ":" &&
                  InRange(Piece(text, 6, 2), 0, 59);
  return ok ? 0 : 1;
}

std::string Update_Check(Update_Field field, std::string_view text) {
  switch (field) {
    case Update_Field::S_Date:
    case Update_Field::E_Date:
      switch (Check_Date(text)) {
        case 1:
          return kNotDigits;
        case 2:
          return kDateStructure;
        default:
          return {};
      }
    case Update_Field::S_Time:
    case Update_Field::E_Time:
    case Update_Field::Tuusin:
      // Start and end times get only the structure check, since TotalsCanRead returns true for
      // them.
      if (Check_Time(text) != 0 || !TotalsCanRead(field, text)) return kTimeStructure;
      return {};
    case Update_Field::Dosuu:
      if (!Is_Whole_Number(text) || !TotalsCanRead(field, text)) return kNotDigits;
      return {};
  }
  return {};
}

std::string Update_Check_Unstorable(Update_Field field) {
  switch (field) {
    case Update_Field::S_Time:
    case Update_Field::E_Time:
    case Update_Field::Tuusin:
      return kTimeStructure;
    default:
      return kNotDigits;
  }
}

std::string UpdateCheckTyped(Update_Field field, std::string_view utf8) {
  std::string cp932;
  try {
    cp932 = FromUtf8(utf8);
  } catch (const EncodingError&) {
    // Typed text with no CP932 form cannot be stored, so the field's usual message is shown.
    return Update_Check_Unstorable(field);
  }
  return Update_Check(field, cp932);
}

std::string UpdateStoredText(std::string_view shownCp932, std::string_view typedUtf8) {
  // A field left as shown keeps its original bytes, so a damaged row's undecodable bytes, shown as
  // U+FFFD, survive a correction of its other fields.
  if (typedUtf8 == Cp932ToShown(shownCp932)) return std::string(shownCp932);
  return FromUtf8(typedUtf8);
}

std::string UpdateNisuuOf(int index, std::string_view other) {
  const int marks = static_cast<int>(Nisuu_Marks.size());
  if (index >= 0 && index < marks) return std::string(Nisuu_Marks[static_cast<std::size_t>(index)]);
  // With N marks, index N picks the typed other text, and any index outside 0 to N gives "".
  return index == marks ? std::string(other) : std::string();
}

Update_Show Update_FormShow(const Update_Data& u) {
  Update_Show show;
  if (u.Kubun == "1") {
    show.Lbl_Kubun = FromUtf8("ログ");
    show.Dates_Enabled = true;
  } else if (u.Kubun == "9") {
    show.Lbl_Kubun = FromUtf8("集約");
  } else {
    show.Lbl_Kubun = u.Kubun;  // its dates are kept as they are
  }
  const std::string_view start = u.S_Date_Time;
  const std::string_view end = u.E_Date_Time;
  // A date-time "YYYYMMDD HH:MM:SS" splits at characters 0-7 and 9-16; a shorter text gives
  // shorter or empty pieces.
  show.Shown_Text = {std::string(Piece(start, 0, 8)),
                     std::string(Piece(start, 9, 8)),
                     std::string(Piece(end, 0, 8)),
                     std::string(Piece(end, 9, 8)),
                     u.Tuusin,
                     u.Dosuu};
  for (std::size_t i = 0; i < Nisuu_Marks.size(); ++i) {
    if (u.Nisuu == Nisuu_Marks[i]) show.Nisuu_Index = static_cast<int>(i);
  }
  return show;
}

std::size_t Update_Commit(Update_Data& u, const Update_Texts& texts, std::string_view nisuu,
                          Edit_Data& data) {
  std::size_t row = 0;
  const auto [end, ec] = std::from_chars(u.Index.data(), u.Index.data() + u.Index.size(), row);
  // Index must be a plain decimal row number that fills the whole text and lies inside the list;
  // otherwise logic_error is thrown and nothing changes.
  if (ec != std::errc{} || end != u.Index.data() + u.Index.size() || row >= data.size()) {
    throw std::logic_error("Update_Commit: no such list row");
  }
  Edit_Data::Entries entries;
  for (int k = 0; k < kEditEntries; ++k) entries[static_cast<std::size_t>(k)] = data.Entry(row, k);
  // Only rows of kind "1" take new dates, each joined with one blank; entry 0, the kind, is never
  // replaced.
  if (u.Kubun == "1") {
    entries[1] = texts[0] + " " + texts[1];
    entries[2] = texts[2] + " " + texts[3];
  }
  entries[3] = texts[4];
  entries[4] = texts[5];
  entries[5] = nisuu;
  data.Correct(row, std::move(entries));
  u.Clear();
  return row;
}

}  // namespace lw
