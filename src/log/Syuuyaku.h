#pragma once
// Log_Syuuyaku, the aggregation writer of the DataAccess unit: replaces the
// connection rows a billing fill totalled by one aggregate row made of the
// fill's totals row, through the one crash-safe rewrite (backup LW10.OLD).
//
//   Log_Syuuyaku(folder, {kZenbu, 0, 0}, totalsCells, fill.snapshot, messages)
//   // log "1","9","1"          -> "9" (the old one), "9" (new: the totals)
//   // range over "1" out, "1" in, "9" in, "1" in, "1" out
//   //                          -> out, new "9", old "9", out
//
// Rows logged after the fill (the log grew beyond the fill's snapshot) were
// in no total: they are kept unchanged after the rewritten rows. A log that
// was rewritten or edited since the fill is not touched: the user is asked
// to fill again.

#include <array>
#include <string>
#include <string_view>

#include "common/MessageService.h"
#include "log/LogFile.h"

namespace lw {

inline constexpr const char* kSyuuyakuBackupName = "LW10.OLD";

// What the aggregation takes from the view: the fill's choice and the cells of
// columns 1 to 5 of the totals row as the grid shows them (CP932, padded).
struct Syuuyaku_Input {
  int selection = -1;  // 0 今月分, 1 全て, 2 範囲指定
  int startYmd = 0;    // the fill's range, not used for 全て
  int endYmd = 0;
  std::array<std::string, 5> totalsCells;
};

// True when the new log is in place. False with a message box when the
// temporary log cannot be made or the log is no longer the one the fill
// read; nothing changed then. Other failures, an unusable row among them,
// throw AppError and change no file.
bool Log_Syuuyaku(const std::string& folder, const Syuuyaku_Input& input, const LogSnapshot& fill,
                  MessageService& messages);

// The totals cell as the aggregate row's field: codes 0 to 32 removed at
// both ends (the ideographic space stays).
std::string_view TrimCell(std::string_view cell);

}  // namespace lw
