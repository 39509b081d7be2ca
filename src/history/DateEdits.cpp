/*
 * Checks the six start and end date fields of a billing period and maps each field to its text in
 * Kakin_Kikan. A table holds each field's two messages, its range and its width; Check_Date_Edit
 * reads the text as a number, checks the range and returns the number zero-padded to that width.
 */
#include "history/DateEdits.h"

#include <cstdint>
#include <limits>

namespace lw {
namespace {

struct EditRule {
  const char* notNumber;
  const char* outOfRange;
  std::int64_t min;
  std::int64_t max;
  std::size_t width;  // characters kept of the zero-padded number
};

// The int32 limits stand for no bound, since the number read is an int32.
constexpr std::int64_t kNoMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kNoMax = std::numeric_limits<std::int32_t>::max();

const EditRule& RuleOf(DateEdit edit) {
  static const EditRule rules[] = {
      {"開始年は数値でなければなりません。", "開始年は1999年以降の数値でなければなりません。", 1999,
       kNoMax, 4},
      {"開始月は数値でなければなりません。", "開始月は１～１２の数値でなければなりません。", 1, 12,
       2},
      {"開始日は数値でなければなりません。", "開始日は１～３１の数値でなければなりません。", 1, 31,
       2},
      {"終了年は数値でなければなりません。", "終了年は2999年以前の数値でなければなりません。",
       kNoMin, 2999, 4},
      {"終了月は数値でなければなりません。", "終了月は１～１２の数値でなければなりません。", 1, 12,
       2},
      {"終了日は数値でなければなりません。", "終了日は１～３１の数値でなければなりません。", 1, 31,
       2},
  };
  // Indexed by the enum's value, so the table's order must match DateEdit's order.
  return rules[static_cast<int>(edit)];
}

}  // namespace

DateEditCheck Check_Date_Edit(DateEdit edit, std::string_view text) {
  const EditRule& rule = RuleOf(edit);
  std::int32_t n = 0;
  if (!ReadDateNumber(text, n)) return {false, {}, rule.notNumber};
  // Year 1998 for the start year fails here with the range message.
  if (n < rule.min || n > rule.max) return {false, {}, rule.outOfRange};
  // Month 3 with width 2 gives "03".
  return {true, PaddedTail(n, rule.width), {}};
}

std::string& KikanText(Kakin_Kikan& kikan, DateEdit edit) {
  switch (edit) {
    case DateEdit::S_Nen:
      return kikan.Start_Nen;
    case DateEdit::S_Tuki:
      return kikan.Start_Tuki;
    case DateEdit::S_Hi:
      return kikan.Start_Hi;
    case DateEdit::E_Nen:
      return kikan.End_Nen;
    case DateEdit::E_Tuki:
      return kikan.End_Tuki;
    case DateEdit::E_Hi:
      break;
  }
  // E_Hi, and any value not listed, yield End_Hi.
  return kikan.End_Hi;
}

}  // namespace lw
