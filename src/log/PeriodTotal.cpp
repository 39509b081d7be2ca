#include "log/PeriodTotal.h"

#include <algorithm>
#include <limits>

#include "log/KakinKikan.h"
#include "log/LogReader.h"

namespace lw {

Nisuu Nisuu_Text(Duration length) {
  const std::int64_t days = WholeDays(length);
  return {days, std::string(days <= 10 ? Nisuu_Marks[static_cast<std::size_t>(days)] : kNisuuOver)};
}

namespace {

std::int32_t ClampToInt32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

Stored_Totals To_Stored_Totals(const Period_Total& total) {
  const std::int64_t days = Nisuu_Text(total.time).count;
  const ClockTime t = ClockOf(total.time);
  return {ClampToInt32(days * 86400 + t.hour * 3600 + t.minute * 60 + t.second),
          ClampToInt32(total.units)};
}

Period_Total Kikan_Total(const std::string& logPath, int startYmd, int endYmd) {
  Period_Total total;
  ReadLog(logPath, [&](const LogRow& row) {
    // The date is tested before the kind, so an aggregate row needs a readable date too.
    if (In_Kikan(row.StartYmd(), startYmd, endYmd) != 1) return;
    if (row.Field(1) != "1") return;
    total.units += row.IntField(5);
    total.time += row.TuusinLength();
  });
  return total;
}

}  // namespace lw
