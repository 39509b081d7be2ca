#include "log/PeriodTotal.h"

#include "log/KakinKikan.h"
#include "log/LogReader.h"

namespace lw {

Nisuu Nisuu_Text(Duration length) {
  const std::int64_t days = WholeDays(length);
  return {days, std::string(days <= 10 ? Nisuu_Marks[static_cast<std::size_t>(days)] : kNisuuOver)};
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
