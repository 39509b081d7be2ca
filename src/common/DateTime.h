#pragma once
// Date-times are local civil time as exact integer milliseconds from
// 1899-12-30 00:00, so that arithmetic on them never rounds.
//
// Worked example:
//   DateTime t = MakeDateTime(2024, 3, 5, 21, 3, 15, 900);  // 2024-03-05 21:03:15.900
//   FormatYmdHms(t)                        -> "20240305 21:03:15"
//   TruncateToSecond(t)                    -> 21:03:15.000 of the same day
//   FormatHms(MakeDuration(25, 10, 5))     -> "01:10:05"  (part below one day)
//   FormatHmsSpaced(MakeDuration(1, 2, 3)) -> "01 : 02 : 03"
//   FormatLongTime(MakeDuration(0, 3, 9))  -> "0:03:09"
//   WholeDays(MakeDuration(49, 0, 0))      -> 2
// A length of time is the difference of two DateTimes, in the same unit.
//
// Every helper takes any number, stored or typed, without overflowing: what
// lies beyond kDateTimeLimit (about eleven thousand years either side of
// 1899) is held at that limit, so the sum or difference of two of its values
// never overflows either. Months and days out of their range carry over:
//   MakeDateTime(2024, 13, 1) == MakeDateTime(2025, 1, 1)
//   MakeDateTime(2024, 3, 0)  == MakeDateTime(2024, 2, 29)

#include <cstdint>
#include <string>

namespace lw {

using DateTime = std::int64_t;  // ms since 1899-12-30 00:00 local time
using Duration = std::int64_t;  // ms

inline constexpr std::int64_t kMsPerSecond = 1000;
inline constexpr std::int64_t kMsPerMinute = 60 * kMsPerSecond;
inline constexpr std::int64_t kMsPerHour = 60 * kMsPerMinute;
inline constexpr std::int64_t kMsPerDay = 24 * kMsPerHour;

inline constexpr std::int64_t kDayLimit = 4'000'000;
inline constexpr std::int64_t kDateTimeLimit = kDayLimit * kMsPerDay;

// t held within [-kDateTimeLimit, kDateTimeLimit].
constexpr std::int64_t ClampDateTime(std::int64_t t) {
  return t < -kDateTimeLimit ? -kDateTimeLimit : t > kDateTimeLimit ? kDateTimeLimit : t;
}

struct CivilDate {
  int year = 1899;
  int month = 12;
  int day = 30;
  friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

struct ClockTime {  // hours, minutes, seconds of the part below one day
  int hour = 0;
  int minute = 0;
  int second = 0;
};

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);  // month 1..12; 0 for any other
// A day of the calendar: month 1..12, day 1..DaysInMonth.
//   IsValidDate(2024, 2, 29) -> true;  IsValidDate(2023, 2, 29) -> false
bool IsValidDate(int year, int month, int day);
// The date as the log's date number yyyymmdd: {2024, 3, 6} -> 20240306
// (held within 32 bits).
std::int32_t YmdNumber(CivilDate d);
// The last width characters of width zeros followed by n in decimal, as the
// date texts keep a year (4) or a month or day (2):
//   PaddedTail(3, 2) -> "03";  PaddedTail(12024, 4) -> "2024";  PaddedTail(-5, 4) -> "00-5"
std::string PaddedTail(std::int64_t n, std::size_t width);

// Days from 1899-12-30 to the given proleptic Gregorian date (may be
// negative), held within kDayLimit.
std::int64_t DaysFromCivil(int year, int month, int day);
CivilDate CivilFromDays(std::int64_t days);

DateTime MakeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                      int ms = 0);
constexpr Duration MakeDuration(std::int64_t hours, std::int64_t minutes, std::int64_t seconds) {
  const auto part = [](std::int64_t n, std::int64_t unit) {
    const std::int64_t most = kDateTimeLimit / unit;
    return (n < -most ? -most : n > most ? most : n) * unit;
  };
  return ClampDateTime(part(hours, kMsPerHour) + part(minutes, kMsPerMinute) +
                       part(seconds, kMsPerSecond));
}

CivilDate DateOf(DateTime t);
// The part below one day, always in [0, kMsPerDay).
std::int64_t TimeOfDayMs(DateTime t);
ClockTime ClockOf(DateTime t);  // of TimeOfDayMs, fractions of a second dropped
DateTime TruncateToSecond(DateTime t);
// Whole days of a length; below one day (negative lengths too) counts 0.
std::int64_t WholeDays(Duration d);

std::string FormatYmdHms(DateTime t);        // "yyyymmdd hh:mm:ss"
std::string FormatHms(Duration d);           // "hh:mm:ss" of the part below one day
std::string FormatHmsSpaced(Duration d);     // "hh : nn : ss" of the part below one day
std::string FormatLongTime(Duration d);      // "h:mm:ss", hours without a leading zero
std::string FormatLongTimeFull(Duration d);  // like FormatLongTime, hours not wrapped at 24

}  // namespace lw
