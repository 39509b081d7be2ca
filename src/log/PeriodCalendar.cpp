#include "log/PeriodCalendar.h"

#include "common/AppError.h"
#include "log/ClosingDay.h"
#include "log/KakinKikan.h"

namespace lw {
namespace {

int FloorDiv12(int n) { return n >= 0 ? n / 12 : -((-n + 11) / 12); }

}  // namespace

PeriodCalendar::PeriodCalendar(int simebi) : simebi_(simebi) {
  // The same refusal, with the same text, as the current period.
  (void)Compute_Kakin_Kikan({2000, 1, 1}, simebi);
  closingDay_ = ClosingDay(simebi).day();
}

CivilDate PeriodCalendar::Start(int index) const {
  const int year = FloorDiv12(index);
  const int month = index - year * 12 + 1;
  return {year, month, closingDay_ + 1};
}

CivilDate PeriodCalendar::End(int index) const {
  if (closingDay_ == 0) {
    const CivilDate start = Start(index);
    return {start.year, start.month, DaysInMonth(start.year, start.month)};
  }
  const CivilDate next = Start(index + 1);
  return {next.year, next.month, closingDay_};
}

std::int32_t PeriodCalendar::StartYmd(int index) const { return YmdNumber(Start(index)); }
std::int32_t PeriodCalendar::EndYmd(int index) const { return YmdNumber(End(index)); }

int PeriodCalendar::IndexOf(CivilDate day) const {
  const int month = MonthIndex(day.year, day.month);
  return closingDay_ != 0 && day.day <= closingDay_ ? month - 1 : month;
}

std::optional<int> PeriodCalendar::IndexOfDay(std::int32_t ymd) const {
  if (ymd < 10000) return std::nullopt;
  const int year = ymd / 10000;
  int month = ymd / 100 % 100;
  int day = ymd % 100;
  // With a closing day the periods' number ranges follow on without a gap,
  // so a month 0 sorts before January and a month over 12 after December.
  if (closingDay_ != 0 && month == 0) month = 1, day = 0;
  if (closingDay_ != 0 && month > 12) month = 12, day = 99;
  if (month < 1 || month > 12) return std::nullopt;
  const int index = IndexOf({year, month, day});
  if (ymd < StartYmd(index) || ymd > EndYmd(index)) return std::nullopt;
  return index;
}

std::optional<int> PeriodCalendar::IndexOfAggregate(std::int32_t ymd) const {
  if (ymd < 10000) return std::nullopt;
  const int month = ymd / 100 % 100;
  if (month < 1 || month > 12) return std::nullopt;
  return MonthIndex(ymd / 10000, month);
}

}  // namespace lw
