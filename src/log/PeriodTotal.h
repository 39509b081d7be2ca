#pragma once
// Totals of the log's connection rows in a period, and the day mark of a
// length of time.
//
//   Nisuu_Text(MakeDuration(23, 59, 59)) -> {0, "　"}
//   Nisuu_Text(MakeDuration(24, 0, 0))   -> {1, "①"}
//   Nisuu_Text(MakeDuration(264, 0, 0))  -> {11, "超"}
// (marks as CP932 bytes)

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/DateTime.h"
#include "log/LogFile.h"
#include "log/LogHalves.h"

namespace lw {

// The day marks of 0 to 10 whole days: "　", "①" .. "⑩" (CP932 0x8140,
// 0x8740..0x8749); more than 10 days is kNisuuOver "超".
inline constexpr std::array<std::string_view, 11> Nisuu_Marks = {
    "\x81\x40", "\x87\x40", "\x87\x41", "\x87\x42", "\x87\x43", "\x87\x44",
    "\x87\x45", "\x87\x46", "\x87\x47", "\x87\x48", "\x87\x49"};
inline constexpr std::string_view kNisuuOver = "\x92\xB4";

struct Nisuu {
  std::int64_t count = 0;  // whole days
  std::string mark;        // CP932 bytes of one double-byte character
};
Nisuu Nisuu_Text(Duration length);
// The whole days a day mark tells: 0 to 10 for "　" .. "⑩"; 0 for any
// other text, "超" included (more than 10, how many is not told).
std::int64_t Nisuu_Days(std::string_view mark);

struct Period_Total {
  std::int64_t units = 0;
  Duration time = 0;  // sum of Tuusin, without the rows' whole days
  // For the user when rows stand after a Ctrl-Z, where no reader sees them
  // (UTF-8, naming the file and the line); empty otherwise.
  std::string notice;
};

// The totals as the settings keep them (Total_Time, Total_Dosuu): whole
// seconds with the whole days included, each held to 32 bits.
struct Stored_Totals {
  std::int32_t Total_Time = 0;
  std::int32_t Total_Dosuu = 0;
};
Stored_Totals To_Stored_Totals(const Period_Total& total);

// Sums Dosuu and Tuusin of the rows of kind "1" whose start date lies in
// [startYmd, endYmd]. A missing log or an unusable row throws AppError whose
// text names the file, the line and the fault.
Period_Total Kikan_Total(const std::string& logPath, int startYmd, int endYmd);
// The same over a log already open; everything is read through its one
// descriptor, a large log as two halves (see SumLogRows). twoThreadsFrom: a
// smaller size lets tests and fuzzers reach the two halves with small logs.
Period_Total Kikan_Total(const LogFile& log, int startYmd, int endYmd,
                         std::uint64_t twoThreadsFrom = kTwoThreadsFrom);

}  // namespace lw
