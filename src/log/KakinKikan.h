#pragma once
// The billing period that contains a day, for a closing-day setting, and the
// range test on a row's start date.
//
//   Compute_Kakin_Kikan({2024, 3, 6}, 0)  // closing day 5
//     -> Start 2024-03-06, End 2024-04-05; Start_YMD 20240306, End_YMD 20240405
//   Compute_Kakin_Kikan({2024, 2, 10}, 5) // 末日
//     -> Start 2024-02-01, End 2024-02-29

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Clock.h"
#include "common/DateTime.h"

namespace lw {

struct Kakin_Kikan {
  std::string Start_Nen, Start_Tuki, Start_Hi;  // "yyyy", "mm", "dd"
  std::string End_Nen, End_Tuki, End_Hi;
  int Start_YMD = 0;
  int End_YMD = 0;
};

// 1 when startYmd <= ymd <= endYmd, else 0: the range test of every reader.
inline int In_Kikan(std::int64_t ymd, int startYmd, int endYmd) {
  return startYmd <= ymd && ymd <= endYmd ? 1 : 0;
}

// Simebi: 0..4 = closing day 5, 10, 15, 20, 25; 5 = last day of the month
// (see ClosingDay). Any other value is refused with AppError.
Kakin_Kikan Compute_Kakin_Kikan(CivilDate today, int simebi);

// A date text as the user may type it: leading blanks, an optional sign,
// digits, nothing after. " 03" -> 3; "3a" -> false.
bool ReadDateNumber(std::string_view text, std::int32_t& value);

// Start_YMD and End_YMD from the six texts, each pair joined and read as a
// number (leading blanks allowed): the one reading of a range both the
// current period and the history view's edits go by. A joined text that is
// not a number throws AppError.
//   {"2024","03","06", "2024","04","05"} -> Start_YMD 20240306, End_YMD 20240405
void Set_Kikan_YMD(Kakin_Kikan& kikan);

// The program's one Kakin_Kikan. Set_Kakin_Kikan tells its listeners (the
// history view) so that the core never knows about windows.
class BillingPeriod {
 public:
  using Listener = std::function<void(const Kakin_Kikan&)>;

  Kakin_Kikan& kikan() { return kikan_; }
  const Kakin_Kikan& kikan() const { return kikan_; }

  void Set_Kakin_Kikan(const Clock& clock, int simebi);
  // 1 when Start_YMD <= the text read as a number <= End_YMD, else 0.
  // A text that is not a number throws AppError.
  int In_Kikan(std::string_view dateText) const;

  void Subscribe(Listener listener) { listeners_.push_back(std::move(listener)); }

 private:
  Kakin_Kikan kikan_;
  std::vector<Listener> listeners_;
};

}  // namespace lw
