/*
 * Holds the rules of the three number edits as constants and checks numbers brought from the store
 * against those same limits. RuleOf maps a field to its rule. StoredNumberRefusal matches the
 * value name exactly and applies the edit rules, the closing-day check, the plan values, the two
 * radio groups, the totals and the window positions. It returns the message on one line, or an
 * empty text when the number passes or the name has no rule.
 */
#include "config/SetteiRules.h"

#include "log/ClosingDay.h"

namespace lw {
namespace {

constexpr EditRule kConnectRule{"接続ディレイタイムは秒を示す\r\n数字でなければなりません。",
                                "接続ディレイタイムは\r\n最大５９秒までです。", 0, 59, "10"};
constexpr EditRule kDisconnectRule{"切断用リードタイムは秒を示す\r\n数字でなければなりません。",
                                   "切断用リードタイムは\r\n最大５９秒までです。", 0, 59, "20"};
constexpr EditRule kYen10Rule{"１０円で接続できる時間は分を示す\r\n数字でなければなりません。",
                              "１０円で接続できる時間は\r\n最大１０分までです。", 1, 10, "3"};

// Drops CR and LF, so "接続ディレイタイムは\r\n最大５９秒までです。" becomes one line.
std::string OneLine(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != '\r' && c != '\n') out += c;
  }
  return out;
}

// As the edit reacts to the number typed: a sign is no digit, the rest is
// the range.
std::string EditRefusal(const EditRule& rule, std::int32_t value) {
  // Connect_Time -1 gets the digits message, not the range message, because the edit cannot hold a
  // minus sign.
  if (value < 0) return OneLine(rule.notDigits);
  // 10Yen_Time 0 is below its minimum of 1, so it gets the range message.
  if (value < rule.min || value > rule.max) return OneLine(rule.outOfRange);
  return {};
}

// The item indices of a radio group; -1 is no item selected.
bool IsItem(std::int32_t value) { return value >= -1 && value <= 1; }

}  // namespace

const EditRule& RuleOf(SetteiField field) {
  switch (field) {
    case SetteiField::Connect_Time:
      return kConnectRule;
    case SetteiField::Disconnect_Time:
      return kDisconnectRule;
    case SetteiField::Yen10_Time:
      break;
  }
  // Yen10_Time, and any value outside the enumerators, falls through to the 10-yen rule.
  return kYen10Rule;
}

std::string StoredNumberRefusal(std::string_view name, std::int32_t value) {
  if (name == "Connect_Time") return EditRefusal(kConnectRule, value);
  if (name == "Disconnect_Time") return EditRefusal(kDisconnectRule, value);
  if (name == "10Yen_Time") return EditRefusal(kYen10Rule, value);
  if (name == "Simebi" && !ClosingDay::Valid(value)) {
    return "締め日は 0～5（5 日、10 日、15 日、20 日、25 日、末日）のどれかです。";
  }
  if (name == "II_Plan" && value != 0 && value != 1200 && value != 3000) {
    return "ｉ・アイプランは 0（なし）、1200、3000 のどれかです。";
  }
  if (name == "Setuzoku_Kansi" && !IsItem(value)) {
    return "接続時間監視は -1（選択なし）、0（する）、1（しない）のどれかです。";
  }
  if (name == "Sound" && !IsItem(value)) {
    return "音楽設定は -1（選択なし）、0（する）、1（しない）のどれかです。";
  }
  if ((name == "Total_Time" || name == "Total_Dosuu") && value < 0) {
    return "今期の累計は 0 以上の数です。";
  }
  // Covers every window name that ends this way; Main_Form_X 40000 is above 32767 and is refused.
  if (name.ends_with("_Form_X") || name.ends_with("_Form_Y")) {
    if (value < kPositionMin || value > kPositionMax) {
      return "画面の位置は " + std::to_string(kPositionMin) + "～" + std::to_string(kPositionMax) +
             " です。";
    }
  }
  return {};
}

}  // namespace lw
