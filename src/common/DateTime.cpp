/*
 * Converts between day numbers counted from 1899-12-30 (day 0) and civil dates, and between
 * millisecond DateTime values and their date and time of day. Day counts are clamped to kDayLimit
 * either way. Negative values go through floor division, so a time before day 0 falls on the
 * earlier day rather than on day 0. The Format functions print dates, times and durations in fixed
 * patterns.
 */
#include "common/DateTime.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace lw {
namespace {

// Days from 1970-01-01 to 1899-12-30.
constexpr std::int64_t kEpochOffsetDays = -25569;

// Rounds toward negative infinity, unlike "/": "/" gives -3 for FloorDiv(-7, 2), which is
// corrected to -4.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Howard Hinnant's days_from_civil / civil_from_days, relative to 1970-01-01.
std::int64_t DaysFromUnixEpoch(std::int64_t y, unsigned m, unsigned d) {
  // Counts years from March, so January and February belong to the year before and the leap day
  // ends the year.
  y -= m <= 2;
  const std::int64_t era = FloorDiv(y, 400);
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

CivilDate CivilFromUnixDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = FloorDiv(z, 146097);
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

// Holds a day count inside [-kDayLimit, kDayLimit]; both day-and-date conversions below pass
// through it.
std::int64_t ClampDays(std::int64_t days) {
  return days < -kDayLimit ? -kDayLimit : days > kDayLimit ? kDayLimit : days;
}

// a mod b in [0, b), for b > 0, for every a.
std::int64_t FloorMod(std::int64_t a, std::int64_t b) {
  // Example: FloorMod(-1, 12) gives r = -1, returned as 11.
  const std::int64_t r = a % b;
  return r < 0 ? r + b : r;
}

std::string Printf3(const char* pattern, long long a, long long b, long long c) {
  char buf[64];
  std::snprintf(buf, sizeof buf, pattern, a, b, c);
  return buf;
}

}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsValidDate(int year, int month, int day) {
  return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

std::int32_t YmdNumber(CivilDate d) {
  // 2024-03-10 gives 20240310; a year beyond the int32 range clamps instead of wrapping.
  const std::int64_t n = std::int64_t{d.year} * 10000 + std::int64_t{d.month} * 100 + d.day;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(n, INT32_MIN, INT32_MAX));
}

std::string PaddedTail(std::int64_t n, std::size_t width) {
  // Keeps only the last width digits: PaddedTail(7, 2) is "07" and PaddedTail(2024, 2) is "24".
  const std::string s = std::string(width, '0') + std::to_string(n);
  return s.substr(s.size() - width);
}

std::int64_t DaysFromCivil(int year, int month, int day) {
  // Months beyond 1..12 carry into the year, days beyond the month into the next.
  const std::int64_t months = std::int64_t{month} - 1;
  // Month 13 of 2024 gives months = 12, so year 2025 and month 1; month 0 gives 2023 and month 12.
  // Day 0 becomes the last day of the month before.
  const std::int64_t y = std::int64_t{year} + FloorDiv(months, 12);
  const auto m = static_cast<unsigned>(FloorMod(months, 12) + 1);
  // For 1970-01-01, DaysFromUnixEpoch gives 0, and 0 - (-25569) makes 25569 its day number here.
  return ClampDays(DaysFromUnixEpoch(y, m, 1) - kEpochOffsetDays + (std::int64_t{day} - 1));
}

CivilDate CivilFromDays(std::int64_t days) {
  return CivilFromUnixDays(ClampDays(days) + kEpochOffsetDays);
}

DateTime MakeDateTime(int year, int month, int day, int hour, int minute, int second, int ms) {
  return ClampDateTime(DaysFromCivil(year, month, day) * kMsPerDay +
                       MakeDuration(hour, minute, second) + ms);
}

// Floor division puts t = -1 ms on day -1, 1899-12-29, not on day 0.
CivilDate DateOf(DateTime t) { return CivilFromDays(FloorDiv(ClampDateTime(t), kMsPerDay)); }

// For t = -1 ms this is kMsPerDay - 1, the last millisecond of the day before.
std::int64_t TimeOfDayMs(DateTime t) { return FloorMod(ClampDateTime(t), kMsPerDay); }

ClockTime ClockOf(DateTime t) {
  const std::int64_t s = TimeOfDayMs(t) / kMsPerSecond;
  return {static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60), static_cast<int>(s % 60)};
}

// Rounds toward the earlier second: -1500 ms becomes -2000 ms, not -1000.
DateTime TruncateToSecond(DateTime t) {
  const DateTime held = ClampDateTime(t);
  return held - FloorMod(held, kMsPerSecond);
}

// Durations below one day, negative ones included, give 0.
std::int64_t WholeDays(Duration d) { return d < kMsPerDay ? 0 : d / kMsPerDay; }

std::string FormatYmdHms(DateTime t) {
  const CivilDate d = DateOf(t);
  const ClockTime c = ClockOf(t);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d %02d:%02d:%02d", d.year, d.month, d.day, c.hour,
                c.minute, c.second);
  return buf;
}

std::string FormatHms(Duration d) {
  const ClockTime c = ClockOf(d);
  // ClockOf works within one day, so hours wrap after 24 here; FormatLongTimeFull keeps them.
  return Printf3("%02lld:%02lld:%02lld", c.hour, c.minute, c.second);
}

std::string FormatHmsSpaced(Duration d) {
  const ClockTime c = ClockOf(d);
  return Printf3("%02lld : %02lld : %02lld", c.hour, c.minute, c.second);
}

std::string FormatLongTime(Duration d) {
  const ClockTime c = ClockOf(d);
  return Printf3("%lld:%02lld:%02lld", c.hour, c.minute, c.second);
}

std::string FormatLongTimeFull(Duration d) {
  // Under a day ClockOf is enough. From a day on, hours are counted from the seconds directly, so
  // 90000 seconds prints "25:00:00".
  if (d < kMsPerDay) return FormatLongTime(d);
  const std::int64_t s = d / kMsPerSecond;
  return Printf3("%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
}

}  // namespace lw
