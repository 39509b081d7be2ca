// Date-times come from the store, the log and the command line: the helpers
// take any number without overflowing (the sanitizers watch) and keep their
// results in range.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/DateTime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::int64_t t = 0;
  std::int32_t ints[6] = {};
  if (size < sizeof t + sizeof ints) return 0;
  std::memcpy(&t, data, sizeof t);
  std::memcpy(ints, data + sizeof t, sizeof ints);

  const lw::CivilDate d = lw::DateOf(t);
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > lw::DaysInMonth(d.year, d.month)) {
    __builtin_trap();
  }
  const std::int64_t ms = lw::TimeOfDayMs(t);
  if (ms < 0 || ms >= lw::kMsPerDay) __builtin_trap();
  const lw::DateTime second = lw::TruncateToSecond(t);
  if (second % lw::kMsPerSecond != 0 || !(lw::DateOf(second) == d)) __builtin_trap();
  (void)lw::FormatYmdHms(t);
  (void)lw::FormatLongTimeFull(t);
  (void)lw::YmdNumber(d);
  (void)lw::WholeDays(t);
  (void)lw::CivilFromDays(t);

  const lw::DateTime made =
      lw::MakeDateTime(ints[0], ints[1], ints[2], ints[3], ints[4], ints[5], ints[0]);
  if (made < -lw::kDateTimeLimit || made > lw::kDateTimeLimit) __builtin_trap();
  const lw::Duration length = lw::MakeDuration(t, ints[1], ints[2]);
  if (length < -lw::kDateTimeLimit || length > lw::kDateTimeLimit) __builtin_trap();
  (void)(made - length);  // two values of the helpers never overflow
  (void)lw::DaysFromCivil(ints[0], ints[1], ints[2]);
  (void)lw::IsValidDate(ints[0], ints[1], ints[2]);
  return 0;
}
