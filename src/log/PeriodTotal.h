#pragma once
// Totals of the log's connection rows in a period, and the day mark of a
// length of time.
//
//   Nisuu_Text(MakeDuration(23, 59, 59)) -> {0, "　"}
//   Nisuu_Text(MakeDuration(24, 0, 0))   -> {1, "①"}
//   Nisuu_Text(MakeDuration(264, 0, 0))  -> {11, "超"}
// (marks as CP932 bytes)

#include <cstdint>
#include <string>

#include "common/DateTime.h"

namespace lw {

struct Nisuu {
  std::int64_t count = 0;  // whole days
  std::string mark;        // CP932 bytes of one double-byte character
};
Nisuu Nisuu_Text(Duration length);

struct Period_Total {
  std::int64_t units = 0;
  Duration time = 0;  // sum of Tuusin, without the rows' whole days
};

// Sums Dosuu and Tuusin of the rows of kind "1" whose start date lies in
// [startYmd, endYmd]. A missing log or an unusable row throws AppError whose
// text names the file, the line and the fault.
Period_Total Kikan_Total(const std::string& logPath, int startYmd, int endYmd);

}  // namespace lw
