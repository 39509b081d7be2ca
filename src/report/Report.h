#pragma once
// The period report: which periods to show, their figures, and for the current
// period the days left, the ｉ・アイプラン allowance left and a forecast.
//
//   PeriodCalendar cal(0);                            // closing day 5
//   PeriodRange range = Choose_Periods({}, cal, {2024, 3, 10});
//     -> the 12 periods up to 2024-03-06 .. 2024-04-05
//   Report r = Make_Report(Sum_Periods(log, cal), cal, {0, 1200}, now, range);
//   r.current->daysLeft       // 27 on 2024-03-10: today and the 26 days after it
//   r.current->allowanceLeft  // 300 minus the period's units

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "common/DateTime.h"
#include "config/Kyoutuu_Settei.h"
#include "log/PeriodCalendar.h"
#include "report/PeriodFigures.h"

namespace lw {

// One unit is the time that 10 yen buys.
inline constexpr std::int64_t kYenPerUnit = 10;

// The two settings the report needs, as stored.
struct ReportSettings {
  std::int32_t Simebi = 0;
  std::int32_t II_Plan = 0;
};

// Period indices, both included.
struct PeriodRange {
  int first = 0;
  int last = -1;
  friend bool operator==(const PeriodRange&, const PeriodRange&) = default;
};

// What the user asked for. A bound is "YYYY-MM" (the period that begins in
// that month) or "YYYY-MM-DD" (the period that holds that day).
struct PeriodRequest {
  int count = 12;
  std::string_view from;  // empty: none
  std::string_view to;
};

// The years of the log's dates: four digits, from 1900 on.
inline constexpr int kFirstLogYear = 1900;
inline constexpr int kLastLogYear = 9999;

// from and to: that range; from alone: up to the current period; to alone or
// neither: count periods ending there or at the current one. AppError for a
// bound that is no date or a from after to, and for periods that reach
// outside kFirstLogYear..kLastLogYear.
PeriodRange Choose_Periods(const PeriodRequest& request, const PeriodCalendar& calendar,
                           CivilDate today);

struct ReportPeriod {
  CivilDate start;
  CivilDate end;
  PeriodFigures figures;
  bool current = false;
};

struct CurrentFigures {
  std::int64_t daysLeft = 0;                  // today included
  std::int64_t forecastUnits = 0;             // at the period's end, at the rate so far
  std::optional<std::int64_t> allowanceLeft;  // with a plan; below 0 when over
};

struct Report {
  CivilDate today;
  ReportSettings settings;
  std::int32_t allowance = 0;             // 0: no plan
  std::vector<ReportPeriod> periods;      // oldest first
  PeriodFigures totals;                   // of the periods shown
  std::optional<CurrentFigures> current;  // when the current period is among them
};

Report Make_Report(const PeriodTable& table, const PeriodCalendar& calendar,
                   const ReportSettings& settings, DateTime now, PeriodRange range);

// units so far stretched from [start, now) to [start, end): the rate so far
// kept to the end, rounded to a whole unit. now is held inside the period.
std::int64_t Forecast_Units(std::int64_t units, DateTime start, DateTime end, DateTime now);

}  // namespace lw
