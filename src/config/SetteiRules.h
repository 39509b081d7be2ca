#pragma once
// What the settings dialog lets each setting hold, apart from its controls:
// the number edits' ranges and messages, the closing-day items, the plan
// values and the items of its two choices. The dialog checks what is typed
// by these rules, and an import checks the numbers it brings by the same.
//
//   RuleOf(SetteiField::Yen10_Time).max            -> 10
//   StoredNumberRefusal("Connect_Time", 60)   -> "接続ディレイタイムは最大５９秒までです。"
//   StoredNumberRefusal("Connect_Time", -1)   -> its digits message (a sign is no digit)
//   StoredNumberRefusal("II_Plan", 1500)      -> "ｉ・アイプランは 0（なし）、1200、3000
//   のどれかです。" StoredNumberRefusal("Tel_Free", 5)        -> ""  (a boolean: any number,
//   non-zero is true)

#include <cstdint>
#include <string>
#include <string_view>

namespace lw {

// The three number edits.
enum class SetteiField { Connect_Time, Disconnect_Time, Yen10_Time };

// What a number edit accepts, what it says otherwise and what it falls back to.
struct EditRule {
  const char* notDigits;
  const char* outOfRange;
  int min;
  int max;
  const char* reset;
};

const EditRule& RuleOf(SetteiField field);

// Screen positions are kept where a window system can place a window.
inline constexpr std::int32_t kPositionMin = -32768;
inline constexpr std::int32_t kPositionMax = 32767;

// Why a number stored under a value of EXECUTE or WINDOW_CONFIG (named as
// the program spells it) is one the dialog would never save, on one line;
// "" when it is fine or the name has no rule.
std::string StoredNumberRefusal(std::string_view name, std::int32_t value);

}  // namespace lw
