#pragma once
// What the chart window draws, decided here so that the window only maps it to
// Qt Charts: one bar of units per period, the forecast of the current period
// on top of its bar, the plan's allowance as a line, and each bar's figures for
// hovering.
//
//   ChartData d = Load_Chart_Data(folder, {0, 1200}, clock.Now());
//   d.bars.size()          -> 24, oldest first; the last is the current period
//   d.bars.back().label    -> "24/03" (the month in which the period begins)
//   d.bars.back().forecastMore  -> forecast units minus units so far (0 if none)
//   d.allowance            -> 300 (0 without a plan)

#include <cstdint>
#include <string>
#include <vector>

#include "common/DateTime.h"
#include "report/Report.h"

namespace lw {

inline constexpr int kChartPeriods = 24;

struct ChartBar {
  std::string label;
  std::int64_t units = 0;
  std::int64_t forecastMore = 0;
  bool current = false;
  std::string figures;  // lines of text for the hover, UTF-8
};

struct ChartData {
  std::string title;
  std::vector<ChartBar> bars;
  std::int32_t allowance = 0;
  std::int64_t top = 0;  // the highest value drawn: bars with forecast, allowance
  std::string notice;    // rows after a Ctrl-Z that no bar counts (UTF-8), or ""
};

ChartData Make_Chart_Data(const Report& report);
// The last kChartPeriods periods up to the current one, from the log in
// dataFolder. AppError as the log's readers.
ChartData Load_Chart_Data(const std::string& dataFolder, const ReportSettings& settings,
                          DateTime now);

}  // namespace lw
