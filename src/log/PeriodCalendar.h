#pragma once
// The billing periods of one closing-day setting, numbered by the month in
// which each begins (year * 12 + month - 1), so that neighbours differ by one
// and the period of an aggregate row "yyyymm00" is simply its month.
//
//   PeriodCalendar cal(0);                     // Simebi 0: closing day 5
//   int n = cal.IndexOf({2024, 3, 10});        // 2024 * 12 + 2
//   cal.Start(n), cal.End(n)                   // 2024-03-06, 2024-04-05
//   cal.IndexOfDay(20240305)                   // n - 1: the closing day ends a period
//   cal.IndexOfAggregate(20240300)             // n: the period that begins in 2024-03
//   PeriodCalendar(5).IndexOfDay(20240230)     // nullopt: no calendar month holds it
//
// Start and End agree with Compute_Kakin_Kikan for every day, and IndexOfDay
// with In_Kikan for every date number: a row counts in a period here exactly
// when the period totals would count it there.

#include <cstdint>
#include <optional>

#include "common/DateTime.h"

namespace lw {

class PeriodCalendar {
 public:
  // Simebi 0..4 = closing day 5, 10, 15, 20, 25; 5 = the last day of the
  // month. Any other value: AppError, as for the current period.
  explicit PeriodCalendar(int simebi);

  int simebi() const { return simebi_; }

  CivilDate Start(int index) const;
  CivilDate End(int index) const;
  std::int32_t StartYmd(int index) const;
  std::int32_t EndYmd(int index) const;

  // The period that contains a real day.
  int IndexOf(CivilDate day) const;
  // The period whose [StartYmd, EndYmd] holds a row's start date read as a
  // number, or nullopt when none does (a date number before the year 1, or one
  // that falls between two calendar months such as 20240231).
  std::optional<int> IndexOfDay(std::int32_t ymd) const;
  // An aggregate row counts in the period that begins in month yyyymm of its
  // date "yyyymm00": aggregation writes the year and month of the range it
  // folded, and a billing period's range begins in that month. nullopt when
  // yyyymm is no month of the year 1 or later.
  std::optional<int> IndexOfAggregate(std::int32_t ymd) const;

 private:
  int simebi_;
  int closingDay_;  // 5..25, or 0 for the last day of the month
};

inline int MonthIndex(int year, int month) { return year * 12 + month - 1; }

}  // namespace lw
