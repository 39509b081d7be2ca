/*
 * Turns lengths of time into day marks and back, converts period totals to the 32-bit stored form,
 * and sums a period's connection rows. The path overload opens the log and passes it to the
 * LogFile overload. That overload gives SumLogRows a factory of Totals, each starting at zero with
 * the same date range; Add takes one row and Merge adds a later part's sums.
 */
#include "log/PeriodTotal.h"

#include <algorithm>
#include <limits>

#include "log/KakinKikan.h"
#include "log/LogReader.h"

namespace lw {

std::int64_t Nisuu_Days(std::string_view mark) {
  const auto it = std::find(Nisuu_Marks.begin(), Nisuu_Marks.end(), mark);
  return it == Nisuu_Marks.end() ? 0 : it - Nisuu_Marks.begin();
}

Nisuu Nisuu_Text(Duration length) {
  const std::int64_t days = WholeDays(length);
  // Beyond ten days the mark is kNisuuOver, but count keeps the real number, so 11 days gives
  // count 11.
  return {days, std::string(days <= 10 ? Nisuu_Marks[static_cast<std::size_t>(days)] : kNisuuOver)};
}

namespace {

std::int32_t ClampToInt32(std::int64_t v) {
  // Saturates instead of wrapping, so an oversized total is stored as the 32-bit limit.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

Stored_Totals To_Stored_Totals(const Period_Total& total) {
  // Example: 1 day 02:03:04 gives 86400 + 7384 = 93784 seconds.
  const std::int64_t days = Nisuu_Text(total.time).count;
  const ClockTime t = ClockOf(total.time);
  return {ClampToInt32(days * 86400 + t.hour * std::int64_t{3600} + t.minute * std::int64_t{60} +
                       t.second),
          ClampToInt32(total.units)};
}

namespace {

// The connection rows ("1") whose start date lies in [startYmd, endYmd].
struct Totals {
  Period_Total total;
  int startYmd = 0;
  int endYmd = 0;

  void Add(const LogRow& row) {
    // The date is tested before the kind, so an aggregate row needs a readable date too.
    if (In_Kikan(row.StartYmd(), startYmd, endYmd) != 1) return;
    if (row.Field(1) != "1") return;
    total.units += row.IntField(5);
    total.time += row.TuusinLength();
  }
  void Merge(const Totals& later) {
    total.units += later.total.units;
    total.time += later.total.time;
  }
};

}  // namespace

Period_Total Kikan_Total(const std::string& logPath, int startYmd, int endYmd) {
  const LogFile log(logPath);
  return Kikan_Total(log, startYmd, endYmd);
}

Period_Total Kikan_Total(const LogFile& log, int startYmd, int endYmd,
                         std::uint64_t twoThreadsFrom) {
  LogSum<Totals> s = SumLogRows(
      log,
      [&] {
        return Totals{{}, startYmd, endYmd};
      },
      twoThreadsFrom);
  s.sum.total.notice = std::move(s.notice);
  return s.sum.total;
}

}  // namespace lw
