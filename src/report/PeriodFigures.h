#pragma once
// Units, connection time and counts of every billing period in the log, in one
// pass.
//
//   LogFile log(LogPath(folder));
//   PeriodCalendar cal(settei.Simebi);
//   PeriodTable table = Sum_Periods(log, cal);
//   table[cal.IndexOf({2024, 3, 10})].units   // units of 2024-03-06 .. 2024-04-05
//
// A connection row ("1") counts in the period that holds its start date, as in
// the period totals; an aggregate row ("9") counts in the period that begins in
// the month of its "yyyymm00" date (see PeriodCalendar::IndexOfAggregate),
// with the whole days of its day mark added to its time: they are the folded
// rows' time beyond its time field.
// Rows of any other kind count nowhere. Every row needs a readable start date,
// as for the period totals; a counted row needs readable units and time. An
// unusable row throws the reader's AppError, which names the file and line.

#include <cstdint>
#include <map>
#include <string>

#include "common/DateTime.h"
#include "log/LogFile.h"
#include "log/PeriodCalendar.h"

namespace lw {

struct PeriodFigures {
  std::int64_t units = 0;
  Duration time = 0;             // sum of Tuusin, without the rows' whole days
  std::int64_t connections = 0;  // connection rows
  std::int64_t aggregates = 0;   // aggregate rows (each stands for connections it folded)

  PeriodFigures& operator+=(const PeriodFigures& other);
  friend bool operator==(const PeriodFigures&, const PeriodFigures&) = default;
};

// By period index; periods without rows are absent.
using PeriodTable = std::map<int, PeriodFigures>;

// A large log is read as two halves (see SumLogRows). notice: rows
// standing after a Ctrl-Z, named for the user as the period totals name
// them; empty when there are none.
PeriodTable Sum_Periods(const LogFile& log, const PeriodCalendar& calendar,
                        std::string* notice = nullptr);

}  // namespace lw
