/*
 * Turns a Report into chart data: one bar per billing period with its units, a forecast extension
 * for the current period and a tooltip text, plus a top value that fits both the tallest bar and
 * the plan allowance. Load_Chart_Data builds that Report from the log file in the data folder, for
 * kChartPeriods periods chosen from now's date. It also passes on any notice that came from
 * summing the log.
 */
#include "report/ChartData.h"

#include <algorithm>
#include <cstdio>

#include "log/ClosingDay.h"
#include "log/DataAccess.h"
#include "log/LogFile.h"
#include "report/ReportFormat.h"

namespace lw {
namespace {

std::string Label(CivilDate start) {
  char buf[16];
  // The label is the two-digit year and month of the period's start, so a period starting
  // 2024-03-21 is labelled "24/03".
  std::snprintf(buf, sizeof buf, "%02d/%02d", start.year % 100, start.month);
  return buf;
}

std::string Figures(const ReportPeriod& p, const Report& r) {
  const PeriodFigures& f = p.figures;
  std::string text = IsoDate(p.start) + "～" + IsoDate(p.end) + "\n度数 " +
                     std::to_string(f.units) + "　通信時間 " + FormatLongTimeFull(f.time) +
                     "\n接続 " + std::to_string(f.connections) + " 回";
  // The aggregate count appears only when it is nonzero.
  if (f.aggregates != 0) text += "　集約 " + std::to_string(f.aggregates) + " 件";
  if (p.current && r.current) {
    const CurrentFigures& c = *r.current;
    text += "\n今期: 残り " + std::to_string(c.daysLeft) + " 日、予測 " +
            std::to_string(c.forecastUnits) + " 度";
    // A negative remainder is shown as the amount over the plan, so -15 reads as 15 units over.
    if (c.allowanceLeft) {
      text += *c.allowanceLeft >= 0
                  ? "\nｉ・アイプラン残り " + std::to_string(*c.allowanceLeft) + " 度"
                  : "\nｉ・アイプランを " + std::to_string(-*c.allowanceLeft) + " 度超過";
    }
  }
  return text;
}

}  // namespace

ChartData Make_Chart_Data(const Report& r) {
  ChartData d;
  d.title = "課金期間ごとの度数（締め日 " + ClosingDay(r.settings.Simebi).Text() + "）";
  d.allowance = r.allowance;
  // A zero allowance leaves the plan out of the title.
  if (d.allowance != 0) {
    d.title += "　ｉ・アイプラン " + std::to_string(r.settings.II_Plan) + "（" +
               std::to_string(d.allowance) + " 度）";
  }
  // top starts at the allowance so its line always fits, and each bar can raise it.
  d.top = d.allowance;
  for (const ReportPeriod& p : r.periods) {
    ChartBar bar{Label(p.start), p.figures.units, 0, p.current, Figures(p, r)};
    if (p.current && r.current) {
      // Only the current bar gets a forecast extension, clamped at zero: a forecast of 120 with 80
      // units adds 40, and a forecast below the units adds nothing.
      bar.forecastMore = std::max<std::int64_t>(r.current->forecastUnits - bar.units, 0);
    }
    d.top = std::max(d.top, bar.units + bar.forecastMore);
    d.bars.push_back(std::move(bar));
  }
  return d;
}

ChartData Load_Chart_Data(const std::string& dataFolder, const ReportSettings& settings,
                          DateTime now) {
  const PeriodCalendar calendar(settings.Simebi);
  const PeriodRange range = Choose_Periods({kChartPeriods, {}, {}}, calendar, DateOf(now));
  const LogFile log(LogPath(dataFolder));
  std::string notice;
  const PeriodTable table = Sum_Periods(log, calendar, &notice);
  ChartData d = Make_Chart_Data(Make_Report(table, calendar, settings, now, range));
  // The summing notice reaches the chart as it is, and stays empty when Sum_Periods left none.
  d.notice = std::move(notice);
  return d;
}

}  // namespace lw
