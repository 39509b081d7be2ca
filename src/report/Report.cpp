/*
 * Picks which billing periods a report covers and fills a Report for them. Choose_Periods turns
 * the count and the --from and --to bounds into a PeriodRange of calendar indices, and refuses any
 * range reaching outside the log's years. Make_Report walks that range and takes each period's
 * figures from the PeriodTable, or zeros when the period is absent, then adds them to the totals.
 * For the period holding today it also works out the days left, the allowance left and a forecast.
 */
#include "report/Report.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/AppError.h"

namespace lw {
namespace {

// Consumes exactly digits ASCII digits, and value is meaningful only on true. The unsigned
// subtraction turns any byte below '0' into a huge number, so the one digit > 9 test rejects both
// sides: "2024-03" with 4 gives 2024 and leaves "-03".
bool TakeNumber(std::string_view& text, std::size_t digits, int& value) {
  if (text.size() < digits) return false;
  value = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
    if (digit > 9) return false;
    value = value * 10 + static_cast<int>(digit);
  }
  text.remove_prefix(digits);
  return true;
}

bool TakeDash(std::string_view& text) {
  if (text.empty() || text[0] != '-') return false;
  text.remove_prefix(1);
  return true;
}

// A year below kFirstLogYear gets its own message, and four digits can never exceed kLastLogYear.
// Trailing text, a month outside 1..12 or a day that IsValidDate rejects falls through to the
// format error at the end.
int BoundIndex(std::string_view text, const PeriodCalendar& calendar, const char* option) {
  std::string_view rest = text;
  int year = 0, month = 0, day = 0;
  const bool ym = TakeNumber(rest, 4, year) && TakeDash(rest) && TakeNumber(rest, 2, month) &&
                  month >= 1 && month <= 12;
  if (ym && year < kFirstLogYear) {
    throw AppError(std::string(option) + " の「" + std::string(text) + "」は " +
                   std::to_string(kFirstLogYear) + "～" + std::to_string(kLastLogYear) +
                   " 年の日付ではありません。");
  }
  if (ym && rest.empty()) return MonthIndex(year, month);
  if (ym && TakeDash(rest) && TakeNumber(rest, 2, day) && rest.empty() &&
      IsValidDate(year, month, day)) {
    return calendar.IndexOf({year, month, day});
  }
  throw AppError(std::string(option) + " の「" + std::string(text) +
                 "」は YYYY-MM か YYYY-MM-DD の日付ではありません。");
}

std::string DateText(CivilDate d) {
  return std::to_string(d.year) + "-" + PaddedTail(d.month, 2) + "-" + PaddedTail(d.day, 2);
}

// Every period shown must lie in years the log can hold, however far
// --periods reaches.
PeriodRange WithinLogYears(PeriodRange range, const PeriodCalendar& calendar) {
  // The first period's start and the last period's end are tested, so a large count can push
  // range.first back before kFirstLogYear and be refused here.
  const CivilDate first = calendar.Start(range.first);
  const CivilDate last = calendar.End(range.last);
  if (first.year < kFirstLogYear || last.year > kLastLogYear) {
    throw AppError("期間 " + DateText(first) + "～" + DateText(last) + " は " +
                   std::to_string(kFirstLogYear) + "～" + std::to_string(kLastLogYear) +
                   " 年に収まりません。");
  }
  return range;
}

DateTime DayStart(CivilDate d) { return MakeDateTime(d.year, d.month, d.day); }

}  // namespace

PeriodRange Choose_Periods(const PeriodRequest& request, const PeriodCalendar& calendar,
                           CivilDate today) {
  const int current = calendar.IndexOf(today);
  const int count = std::max(request.count, 1);
  if (!request.from.empty()) {
    const int first = BoundIndex(request.from, calendar, "--from");
    // Without --to the range runs up to today's period; a --from bound in the future gives just
    // that one period instead of an error.
    const int last =
        request.to.empty() ? std::max(first, current) : BoundIndex(request.to, calendar, "--to");
    if (last < first) throw AppError("--from の期間が --to の期間より後です。");
    return WithinLogYears({first, last}, calendar);
  }
  const int last = request.to.empty() ? current : BoundIndex(request.to, calendar, "--to");
  // For example, count 12 and current index c give the periods c-11..c.
  return WithinLogYears({last - count + 1, last}, calendar);
}

std::int64_t Forecast_Units(std::int64_t units, DateTime start, DateTime end, DateTime now) {
  // When now is at or before start, elapsed is 0 and the units come back unchanged, which also
  // avoids dividing by zero; at or after end elapsed equals the total. Example: 5 units after 5
  // days of a 31-day period forecast 31.
  const Duration elapsed = std::clamp(now, start, end) - start;
  if (elapsed <= 0) return units;
  const long double total = static_cast<long double>(end - start);
  return std::llround(static_cast<long double>(units) * total / elapsed);
}

Report Make_Report(const PeriodTable& table, const PeriodCalendar& calendar,
                   const ReportSettings& settings, DateTime now, PeriodRange range) {
  Report report;
  report.today = DateOf(now);
  report.settings = settings;
  report.allowance = Ii_Plan_Allowance(settings.II_Plan);
  const int current = calendar.IndexOf(report.today);
  for (int index = range.first; index <= range.last; ++index) {
    ReportPeriod period{calendar.Start(index), calendar.End(index), {}, index == current};
    if (const auto found = table.find(index); found != table.end()) period.figures = found->second;
    if (period.current) {
      CurrentFigures c;
      // Both days count: an end of 2024-04-05 and a today of 2024-03-10 give 26 + 1 = 27.
      c.daysLeft = DaysFromCivil(period.end.year, period.end.month, period.end.day) -
                   DaysFromCivil(report.today.year, report.today.month, report.today.day) + 1;
      // The end date is inclusive, so the forecast window runs to the start of the following day.
      c.forecastUnits = Forecast_Units(period.figures.units, DayStart(period.start),
                                       DayStart(period.end) + kMsPerDay, now);
      // allowanceLeft stays empty without a plan, and goes negative once the units pass the
      // allowance.
      if (report.allowance != 0) c.allowanceLeft = report.allowance - period.figures.units;
      report.current = c;
    }
    report.totals += period.figures;
    report.periods.push_back(period);
  }
  return report;
}

}  // namespace lw
