#pragma once
// The six date edits of the history view: the check when an edit is left,
// and the range 実行 takes from the texts last accepted.
//
//   Check_Date_Edit(DateEdit::S_Tuki, " 3")  -> accepted, text "03"
//   Check_Date_Edit(DateEdit::S_Nen, "12024") -> accepted, text "2024"
//   Check_Date_Edit(DateEdit::E_Nen, "-5")   -> accepted, text "00-5" (not a
//                                               number later: 実行 fails)
//   Check_Date_Edit(DateEdit::S_Hi, "32")    -> message
//   "開始日は１～３１の数値でなければなりません。"

#include <string>
#include <string_view>

#include "log/KakinKikan.h"

namespace lw {

enum class DateEdit { S_Nen, S_Tuki, S_Hi, E_Nen, E_Tuki, E_Hi };

struct DateEditCheck {
  bool accepted = false;
  std::string text;     // accepted: what the edit and Kakin_Kikan receive (ASCII)
  std::string message;  // rejected: the message box text (UTF-8)
};

// text: what the edit shows (UTF-8).
DateEditCheck Check_Date_Edit(DateEdit edit, std::string_view text);

// The Kakin_Kikan text an edit stands for.
std::string& KikanText(Kakin_Kikan& kikan, DateEdit edit);

// 実行's range comes from the texts by Set_Kikan_YMD (log/KakinKikan.h).

}  // namespace lw
