#pragma once
// The one way the log is rewritten (aggregation, maintenance write-back).
// The new log is written to a temporary file beside LW10.CSV and synced;
// then the backup name is made to hold the previous log, the temporary file
// is renamed over LW10.CSV and the folder is synced. At every instant
// LW10.CSV is the whole previous log or the whole new one, and a failure
// leaves it as it was.
//
//   LogFile source(LogPath(folder));
//   RewriteLog(folder, "LW10.OLD", source, [&](TMRV_CSV& out) {
//     source.ReadRows([&](const LogRow& row) { ...; out.WriteLine(); });
//   }, messages);
//   // LW10.CSV: the new rows; LW10.OLD: exactly the bytes source read

#include <cstdint>
#include <optional>
#include <string>

#include "common/MessageService.h"
#include "log/FunctionRef.h"
#include "log/LogFile.h"
#include "log/MRV_CSV.h"

namespace lw {

// write() gets a writer prepared for log rows (six quoted items) and open on
// the temporary file. When that file cannot be made: the message
// folder + "/LW10.CSVファイルのOPENに失敗しました。" and false, nothing
// changed. Any other failure, including a LW10.CSV that is no longer the
// file source opened at its size when the new log is ready, throws AppError
// and leaves LW10.CSV and the backup as they were.
bool RewriteLog(const std::string& folder, const std::string& backupName, const LogFile& source,
                FunctionRef<void(TMRV_CSV&)> write, MessageService& messages);

// The writer setup every writer of log rows uses.
void PrepareLogWriter(TMRV_CSV& csv);

// Rows logged after a reader saw the log (a connection closed meanwhile) are
// kept by a rewrite as they are. Where they begin in source, or nullopt when
// source no longer starts with the bytes seen: another file, an edit, or a
// last line seen cut short and since continued.
//   seen "…\r\n", source "…\r\n" + row -> seen.size
//   seen "…\"2024" (cut), source + "\r\n" + row -> seen.size + 2
std::optional<std::uint64_t> AppendedSince(const LogFile& source, const LogSnapshot& seen);
// Writes source's bytes from `from` to its end as they are, ending in CR LF.
void CopyTail(const LogFile& source, std::uint64_t from, TMRV_CSV& out);

}  // namespace lw
