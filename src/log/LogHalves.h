#pragma once
// One sum over the rows of the log, read as two halves on two threads when
// the log is large: the period totals and the report's figures both go by it.
// A sum does not care about the order of rows; everything else keeps the
// meaning a read in order gives it:
//   - the first half's error is the first of the file, and is thrown;
//   - a byte 26 in the first half ends the data there;
//   - whatever needs a line number from the second half (an error, rows
//     hidden after a Ctrl-Z) is found again by a read in order;
//   - without a second thread the read in order is all there is.
// Rows standing after a Ctrl-Z, where no reader sees them, are named in
// notice for the user.
//
//   struct Units {
//     std::int64_t n = 0;
//     void Add(const LogRow& row) { n += row.IntField(5); }
//     void Merge(Units& later) { n += later.n; }
//   };
//   LogSum<Units> s = SumLogRows(log, [] { return Units{}; });
//   s.sum.n     -> the units of every row
//   s.notice    -> "" or "<path> の 12 行目にファイルの終わりを示す文字（Ctrl-Z）があり、..."

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "log/LogFile.h"
#include "log/LogReader.h"

namespace lw {

// A log this large is read as two halves on two threads; below it a second
// thread costs more than it saves.
inline constexpr std::uint64_t kTwoThreadsFrom = std::uint64_t{4} << 20;

template <class Sum>
struct LogSum {
  Sum sum;
  std::string notice;  // UTF-8, empty unless rows stand after a Ctrl-Z
};

// How the second thread is started; std::system_error when it cannot be.
using ThreadStart = std::thread (*)(std::function<void()> work);
inline std::thread StartThread(std::function<void()> work) { return std::thread(std::move(work)); }

// The words for rows after a Ctrl-Z on that line, which are in no total (or,
// with where, not in that).
std::string HiddenRowsNotice(const LogFile& log, std::int64_t line);
std::string HiddenRowsNotice(const std::string& path, std::int64_t line,
                             const std::string& where = "集計");

// make() gives an empty Sum; Sum has Add(const LogRow&) and Merge(Sum& later),
// which adds the sum of rows that come after its own. twoThreadsFrom and
// start let tests reach the two halves with small logs and go without a
// thread.
template <class Make>
auto SumLogRows(const LogFile& log, Make make, std::uint64_t twoThreadsFrom = kTwoThreadsFrom,
                ThreadStart start = StartThread) -> LogSum<decltype(make())> {
  using Sum = decltype(make());
  // Each half on a cache line of its own: the two threads write their part
  // at every row, and sharing a line would slow both by half again.
  struct alignas(64) Part {
    Sum sum;
    LogEnd end;
    std::int64_t rows = 0;  // rows visited, added or not
  };
  const auto read = [&](Part& part, std::uint64_t begin, std::uint64_t end) {
    part.end = log.Read(begin, end, [&](const LogRow& row) {
      ++part.rows;
      part.sum.Add(row);
    });
  };
  const auto inOrder = [&]() -> LogSum<Sum> {
    Part whole{make(), {}, 0};
    read(whole, 0, log.size());
    std::string notice;
    if (whole.end.rowsAfter) notice = HiddenRowsNotice(log, whole.end.ctrlZLine);
    return {std::move(whole.sum), std::move(notice)};
  };
  if (log.size() < twoThreadsFrom) return inOrder();
  const std::uint64_t middle = log.NextLineStart(log.size() / 2);

  Part first{make(), {}, 0};
  std::exception_ptr firstError;
  std::thread worker;
  try {
    worker = start([&] {
      try {
        read(first, 0, middle);
      } catch (...) {
        firstError = std::current_exception();
      }
    });
  } catch (const std::system_error&) {
    return inOrder();
  }
  Part second{make(), {}, 0};
  bool secondFailed = false;
  try {
    read(second, middle, log.size());
  } catch (...) {
    secondFailed = true;
  }
  worker.join();
  if (firstError) std::rethrow_exception(firstError);
  if (first.end.ctrlZ) {
    const bool hidden =
        first.end.rowsAfter || second.rows > 0 || secondFailed || second.end.rowsAfter;
    std::string notice = hidden ? HiddenRowsNotice(log, first.end.ctrlZLine) : std::string();
    return {std::move(first.sum), std::move(notice)};
  }
  if (secondFailed || second.end.rowsAfter) return inOrder();
  first.sum.Merge(second.sum);
  return {std::move(first.sum), {}};
}

}  // namespace lw
