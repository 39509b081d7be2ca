#pragma once
// The correction of one list row: the hand-over Update_Data, what the dialog
// shows when it opens, the checks run when the focus leaves a field, and the
// commit that writes the texts back into Edit_Data. All texts are CP932.
//
//   Update_Data u = ...;                 // filled by the list's 修正 button
//   Update_Show show = Update_FormShow(u);
//   // Kubun "1": show.Lbl_Kubun "ログ", dates enabled; "9": "集約", disabled;
//   // other: its own text, disabled. show.Shown.S_Date = S_Date_Time[0..8) ...
//   Update_Check(Update_Field::S_Date, "20240231") -> ""          (passes)
//   Update_Check(Update_Field::S_Date, "2024/3/1") -> "半角の数字しか入力できません"
//   std::size_t row = Update_Commit(u, typed, nisuu, data);  // mark 修正, u emptied

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "history/Edit_Data.h"

namespace lw {

struct Update_Data {
  std::string Kubun, S_Date_Time, E_Date_Time, Tuusin, Dosuu, Nisuu, Keep_Flag;
  std::string Index;  // the list row, decimal text
  void Clear() { *this = Update_Data(); }
};

// The six edits of the dialog, in the order of Shown_Text.
enum class Update_Field { S_Date, S_Time, E_Date, E_Time, Tuusin, Dosuu };
inline constexpr int kUpdateFields = 6;
using Update_Texts = std::array<std::string, kUpdateFields>;

struct Update_Show {
  std::string Lbl_Kubun;       // "ログ", "集約", or Kubun itself for any other kind
  bool Dates_Enabled = false;  // S_Date .. E_Time: only for Kubun "1"
  Update_Texts Shown_Text;     // S_Date, S_Time, E_Date, E_Time, Tuusin, Dosuu
  int Nisuu_Index = -1;        // 0-10 into Nisuu_Marks; -1 when Nisuu is none of them
};

Update_Show Update_FormShow(const Update_Data& u);

// 0 valid, 1 not a whole number, 2 wrong structure (yyyymmdd, pieces
// compared as text with 1900-2099, 01-12, 01-31).
int Check_Date(std::string_view text);
// 0 valid, 1 wrong: hh:mm:ss within 0-23, 0-59, 0-59; bytes after the
// eighth are not looked at.
int Check_Time(std::string_view text);
// Blanks, an optional sign, then one or more digits and nothing after.
bool Is_Whole_Number(std::string_view text);

// The message of the check of a field when it is left, or "" when it passes
// (UTF-8, for the plain message box).
std::string Update_Check(Update_Field field, std::string_view text);
// The message for a typed text that has no CP932 form and so cannot be stored.
std::string Update_Check_Unstorable(Update_Field field);
// The check of a field as typed (UTF-8): Update_Check of its CP932 form, or
// Update_Check_Unstorable when it has none.
std::string UpdateCheckTyped(Update_Field field, std::string_view utf8);

// The text a field stores: the bytes it was shown from while it still reads
// as shown (so bytes that are no CP932 go back unchanged), else the CP932
// form of what was typed; a typed text with none throws EncodingError.
std::string UpdateStoredText(std::string_view shownCp932, std::string_view typedUtf8);

// The day mark of the list's item: 0-10 the marks, 11 the other mark the row
// held (shown as an item of its own), anything else none.
std::string UpdateNisuuOf(int index, std::string_view other);

// 修正: writes the texts into the row u names (the dates only for Kubun "1"),
// keeps the row and marks it corrected, then empties u. nisuu is the text of
// the chosen day mark. Returns the row.
std::size_t Update_Commit(Update_Data& u, const Update_Texts& texts, std::string_view nisuu,
                          Edit_Data& data);

}  // namespace lw
