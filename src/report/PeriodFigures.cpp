#include "report/PeriodFigures.h"

#include <utility>

#include "log/LogHalves.h"
#include "log/PeriodTotal.h"

namespace lw {

PeriodFigures& PeriodFigures::operator+=(const PeriodFigures& other) {
  units += other.units;
  time += other.time;
  connections += other.connections;
  aggregates += other.aggregates;
  return *this;
}

namespace {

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
      // The time of the rows it folded: its whole days are in its day mark.
      const std::string_view mark = row.size() >= 6 ? row[5] : std::string_view{};
      f.time += row.TuusinLength() + Nisuu_Days(mark) * MakeDuration(24, 0, 0);
      ++f.aggregates;
    }
  }

  void Merge(Summer& later) {
    for (const auto& [index, figures] : later.table_) table_[index] += figures;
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

}  // namespace

PeriodTable Sum_Periods(const LogFile& log, const PeriodCalendar& calendar, std::string* notice) {
  LogSum<Summer> s = SumLogRows(log, [&] { return Summer(calendar); });
  if (notice != nullptr) *notice = std::move(s.notice);
  return std::move(s.sum.table());
}

}  // namespace lw
