#include "log/PeriodTotal.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <thread>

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

namespace {

// Below this a second thread costs more than it saves.
constexpr std::uint64_t kTwoThreadsFrom = std::uint64_t{4} << 20;

// The rows that read() visits; stopped: whether a byte 26 ended the data.
Period_Total SumRows(int startYmd, int endYmd, FunctionRef<bool(LogVisitor)> read, bool& stopped) {
  Period_Total total;
  stopped = read([&](const LogRow& row) {
    // The date is tested before the kind, so an aggregate row needs a readable date too.
    if (In_Kikan(row.StartYmd(), startYmd, endYmd) != 1) return;
    if (row.Field(1) != "1") return;
    total.units += row.IntField(5);
    total.time += row.TuusinLength();
  });
  return total;
}

Period_Total SumInOrder(const std::string& logPath, int startYmd, int endYmd) {
  bool stopped = false;
  return SumRows(
      startYmd, endYmd,
      [&](LogVisitor visit) {
        ReadLog(logPath, visit);
        return false;
      },
      stopped);
}

}  // namespace

// A sum does not care about the order of rows, so a large log is read as two
// halves on two threads. Errors keep their meaning: the first half's error is
// the first of the file; a failure in the second half is found again by a
// read in order, so that its message names the right line; a byte 26 in the
// first half ends the data there.
Period_Total Kikan_Total(const std::string& logPath, int startYmd, int endYmd) {
  const LogSplit split = SplitLogAt(logPath, 0);
  if (split.size < kTwoThreadsFrom) return SumInOrder(logPath, startYmd, endYmd);
  const std::uint64_t middle = SplitLogAt(logPath, split.size / 2).lineStart;

  Period_Total first;
  bool firstStopped = false;
  std::exception_ptr firstError;
  std::thread worker([&] {
    try {
      first = SumRows(
          startYmd, endYmd,
          [&](LogVisitor visit) { return ReadLogRange(logPath, 0, middle, visit); }, firstStopped);
    } catch (...) {
      firstError = std::current_exception();
    }
  });
  Period_Total second;
  bool secondFailed = false;
  try {
    bool ignored = false;
    second = SumRows(
        startYmd, endYmd,
        [&](LogVisitor visit) { return ReadLogRange(logPath, middle, split.size, visit); },
        ignored);
  } catch (...) {
    secondFailed = true;
  }
  worker.join();
  if (firstError) std::rethrow_exception(firstError);
  if (firstStopped) return first;
  if (secondFailed) return SumInOrder(logPath, startYmd, endYmd);
  return {first.units + second.units, first.time + second.time};
}

}  // namespace lw
