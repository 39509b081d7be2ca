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

#include <cstdint>
#include <string>

namespace lw {

using DateTime = std::int64_t;  // ms since 1899-12-30 00:00 local time
using Duration = std::int64_t;  // ms

inline constexpr std::int64_t kMsPerSecond = 1000;
inline constexpr std::int64_t kMsPerMinute = 60 * kMsPerSecond;
inline constexpr std::int64_t kMsPerHour = 60 * kMsPerMinute;
inline constexpr std::int64_t kMsPerDay = 24 * kMsPerHour;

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
int DaysInMonth(int year, int month);

// Days from 1899-12-30 to the given proleptic Gregorian date (may be negative).
std::int64_t DaysFromCivil(int year, int month, int day);
CivilDate CivilFromDays(std::int64_t days);

DateTime MakeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                      int ms = 0);
constexpr Duration MakeDuration(std::int64_t hours, std::int64_t minutes, std::int64_t seconds) {
  return hours * kMsPerHour + minutes * kMsPerMinute + seconds * kMsPerSecond;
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
