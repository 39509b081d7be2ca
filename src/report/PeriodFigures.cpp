#include "report/PeriodFigures.h"

#include <exception>
#include <thread>

namespace lw {

PeriodFigures& PeriodFigures::operator+=(const PeriodFigures& other) {
  units += other.units;
  time += other.time;
  connections += other.connections;
  aggregates += other.aggregates;
  return *this;
}

namespace {

// Below this a second thread costs more than it saves.
constexpr std::uint64_t kTwoThreadsFrom = std::uint64_t{4} << 20;

// Rows come in time order, so the period of the last connection row is kept
// and the table is searched only when a row leaves it.
class Summer {
 public:
  explicit Summer(const PeriodCalendar& calendar) : calendar_(calendar) {}

  void Add(const LogRow& row) {
    const std::int32_t ymd = row.StartYmd();  // tested first, as in the totals
    const std::string_view kind = row.Field(1);
    if (kind == "1") {
      PeriodFigures* f = ForDay(ymd);
      if (f == nullptr) return;
      f->units += row.IntField(5);
      f->time += row.TuusinLength();
      ++f->connections;
    } else if (kind == "9") {
      const std::optional<int> index = calendar_.IndexOfAggregate(ymd);
      if (!index) return;
      PeriodFigures& f = table_[*index];
      f.units += row.IntField(5);
      f.time += row.TuusinLength();
      ++f.aggregates;
    }
  }

  PeriodTable& table() { return table_; }

 private:
  PeriodFigures* ForDay(std::int32_t ymd) {
    if (last_ != nullptr && lastStart_ <= ymd && ymd <= lastEnd_) return last_;
    const std::optional<int> index = calendar_.IndexOfDay(ymd);
    if (!index) return nullptr;
    last_ = &table_[*index];  // map nodes stay where they are
    lastStart_ = calendar_.StartYmd(*index);
    lastEnd_ = calendar_.EndYmd(*index);
    return last_;
  }

  const PeriodCalendar& calendar_;
  PeriodTable table_;
  PeriodFigures* last_ = nullptr;
  std::int32_t lastStart_ = 0;
  std::int32_t lastEnd_ = -1;
};

PeriodTable SumRange(const LogFile& log, const PeriodCalendar& calendar, std::uint64_t begin,
                     std::uint64_t end, bool& stopped) {
  Summer summer(calendar);
  stopped = log.ReadRows(begin, end, [&](const LogRow& row) { summer.Add(row); });
  return std::move(summer.table());
}

}  // namespace

// Sums do not care about the order of rows, so a large log is read as two
// halves on two threads. Errors keep their meaning: the first half's error is
// the first of the file; a failure in the second half is found again by a read
// in order, so that its message names the right line; a byte 26 in the first
// half ends the data there.
PeriodTable Sum_Periods(const LogFile& log, const PeriodCalendar& calendar) {
  bool stopped = false;
  if (log.size() < kTwoThreadsFrom) return SumRange(log, calendar, 0, log.size(), stopped);
  const std::uint64_t middle = log.NextLineStart(log.size() / 2);

  PeriodTable first;
  bool firstStopped = false;
  std::exception_ptr firstError;
  std::thread worker([&] {
    try {
      first = SumRange(log, calendar, 0, middle, firstStopped);
    } catch (...) {
      firstError = std::current_exception();
    }
  });
  PeriodTable second;
  bool secondFailed = false;
  try {
    second = SumRange(log, calendar, middle, log.size(), stopped);
  } catch (...) {
    secondFailed = true;
  }
  worker.join();
  if (firstError) std::rethrow_exception(firstError);
  if (firstStopped) return first;
  if (secondFailed) return SumRange(log, calendar, 0, log.size(), stopped);
  for (const auto& [index, figures] : second) first[index] += figures;
  return first;
}

}  // namespace lw
