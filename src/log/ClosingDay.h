#pragma once
// The closing day as the settings keep it: Simebi is the index of the item
// chosen in the list 5, 10, 15, 20, 25, 末日, so item n stands for day 5n + 5
// and the last item for the last day of the month.
//
//   ClosingDay(0).day()          -> 5
//   ClosingDay(3).day()          -> 20     (5 * 3 + 5)
//   ClosingDay(5).lastOfMonth()  -> true;  ClosingDay(5).day() -> 0
//   ClosingDay(1).Text()         -> "10 日";  ClosingDay(5).Text() -> "末日"
//   ClosingDay::Valid(6)         -> false: no such item

#include <cstdint>
#include <string>

namespace lw {

class ClosingDay {
 public:
  static constexpr std::int32_t kLastItem = 5;  // 末日

  static constexpr bool Valid(std::int32_t simebi) { return simebi >= 0 && simebi <= kLastItem; }

  constexpr explicit ClosingDay(std::int32_t simebi) : simebi_(simebi) {}

  constexpr std::int32_t simebi() const { return simebi_; }
  constexpr bool lastOfMonth() const { return simebi_ == kLastItem; }
  // 5..25, or 0 for the last day of the month.
  constexpr int day() const { return lastOfMonth() ? 0 : 5 * simebi_ + 5; }
  // As the report and the chart name it (UTF-8).
  std::string Text() const { return lastOfMonth() ? "末日" : std::to_string(day()) + " 日"; }

 private:
  std::int32_t simebi_;
};

}  // namespace lw
