#include "log/PeriodTotal.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <system_error>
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
  return {ClampToInt32(days * 86400 + t.hour * std::int64_t{3600} + t.minute * std::int64_t{60} +
                       t.second),
          ClampToInt32(total.units)};
}

namespace {

struct Sum {
  Period_Total total;
  LogEnd end;
  std::int64_t rows = 0;  // rows visited, counted or not
};

Sum SumRows(const LogFile& log, std::uint64_t begin, std::uint64_t end, int startYmd, int endYmd) {
  Sum sum;
  sum.end = log.Read(begin, end, [&](const LogRow& row) {
    ++sum.rows;
    // The date is tested before the kind, so an aggregate row needs a readable date too.
    if (In_Kikan(row.StartYmd(), startYmd, endYmd) != 1) return;
    if (row.Field(1) != "1") return;
    sum.total.units += row.IntField(5);
    sum.total.time += row.TuusinLength();
  });
  return sum;
}

std::string HiddenRowsNotice(const LogFile& log, std::int64_t line) {
  return log.path() + " の " + std::to_string(line) +
         " 行目にファイルの終わりを示す文字（Ctrl-Z）があり、それより後の行は集計に含まれていませ"
         "ん。";
}

Period_Total InOrder(const LogFile& log, int startYmd, int endYmd) {
  Sum sum = SumRows(log, 0, log.size(), startYmd, endYmd);
  if (sum.end.rowsAfter) sum.total.notice = HiddenRowsNotice(log, sum.end.ctrlZLine);
  return sum.total;
}

}  // namespace

Period_Total Kikan_Total(const std::string& logPath, int startYmd, int endYmd) {
  const LogFile log(logPath);
  return Kikan_Total(log, startYmd, endYmd);
}

// A sum does not care about the order of rows, so a large log is read as two
// halves on two threads, both through the one descriptor. Errors keep their
// meaning: the first half's error is the first of the file; whatever needs a
// line number from the second half (an error, rows hidden after a Ctrl-Z) is
// found again by a read in order; a byte 26 in the first half ends the data
// there. Without a second thread the read in order is all there is.
Period_Total Kikan_Total(const LogFile& log, int startYmd, int endYmd,
                         std::uint64_t twoThreadsFrom) {
  if (log.size() < twoThreadsFrom) return InOrder(log, startYmd, endYmd);
  const std::uint64_t middle = log.NextLineStart(log.size() / 2);

  Sum first;
  std::exception_ptr firstError;
  std::thread worker;
  try {
    worker = std::thread([&] {
      try {
        first = SumRows(log, 0, middle, startYmd, endYmd);
      } catch (...) {
        firstError = std::current_exception();
      }
    });
  } catch (const std::system_error&) {
    return InOrder(log, startYmd, endYmd);
  }
  Sum second;
  bool secondFailed = false;
  try {
    second = SumRows(log, middle, log.size(), startYmd, endYmd);
  } catch (...) {
    secondFailed = true;
  }
  worker.join();
  if (firstError) std::rethrow_exception(firstError);
  if (first.end.ctrlZ) {
    const bool hidden =
        first.end.rowsAfter || second.rows > 0 || secondFailed || second.end.rowsAfter;
    if (hidden) first.total.notice = HiddenRowsNotice(log, first.end.ctrlZLine);
    return first.total;
  }
  if (secondFailed || second.end.rowsAfter) return InOrder(log, startYmd, endYmd);
  return {first.total.units + second.total.units, first.total.time + second.total.time, {}};
}

}  // namespace lw
