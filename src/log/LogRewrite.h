#pragma once
// The one way the log is rewritten (aggregation, maintenance write-back).
// The new log is written to a temporary file beside the log (beside the file
// LW10.CSV links to, when it is a link) with the old one's mode and owner,
// and synced. Then, under the writers' lock (LogLock.h): the log is checked
// to be the file source read, the bytes it holds from keepFrom on (rows
// logged meanwhile, whatever stood behind a Ctrl-Z) follow the new rows, the
// backup name is made to hold the previous log, the temporary file is
// renamed over the log and the folder synced. At every instant the log is
// the whole previous log or the whole new one, a failure leaves it as it
// was, and an append waits for the lock and lands in the new log.
//
//   LogFile source(LogPath(folder));
//   RewriteLog(folder, "LW10.OLD", source, source.size(), [&](TMRV_CSV& out) {
//     source.ReadRows([&](const LogRow& row) { ...; out.WriteLine(); });
//   }, messages);
//   // LW10.CSV: the new rows (+ rows appended since); LW10.OLD: the log before

#include <cstdint>
#include <optional>
#include <string>

#include "common/MessageService.h"
#include "log/FunctionRef.h"
#include "log/LogFile.h"
#include "log/MRV_CSV.h"

namespace lw {

// write() gets a writer prepared for log rows (six quoted items) and open on
// the temporary file; it writes what stands for source's bytes before
// keepFrom. When that file cannot be made: the message
// folder + "/LW10.CSVファイルのOPENに失敗しました。" and false, nothing
// changed; when it cannot be given the log's owner, a message saying so and
// false. Any other failure, including a log that is no longer the file
// source opened or whose bytes before keepFrom changed, throws AppError and
// leaves the log and the backup as they were.
bool RewriteLog(const std::string& folder, const std::string& backupName, const LogFile& source,
                std::uint64_t keepFrom, FunctionRef<void(TMRV_CSV&)> write,
                MessageService& messages);

// The same over the whole of source: rows logged since it was opened follow.
inline bool RewriteLog(const std::string& folder, const std::string& backupName,
                       const LogFile& source, FunctionRef<void(TMRV_CSV&)> write,
                       MessageService& messages) {
  return RewriteLog(folder, backupName, source, source.size(), write, messages);
}

// The writer setup every writer of log rows uses.
void PrepareLogWriter(TMRV_CSV& csv);

// The steps of every rewrite, for tests that act between them: "temp-written"
// (the new log and the backup staged, the lock not yet taken),
// "backup-staged" (under the lock, before the renames), "renamed".
using RewriteStepHook = void (*)(const char* step);
void SetRewriteStepHook(RewriteStepHook hook);

// What a rewrite keeps as it is from the log a reader saw: the bytes from
// the returned offset on (rows logged after the read, and whatever stood
// from a Ctrl-Z on). nullopt when source no longer starts with the bytes the
// reader read: another file, an edit anywhere in them, or a last line seen
// cut short and since continued.
//   seen "…\r\n", source "…\r\n" + row -> seen.size
//   seen "…\"2024" (cut), source + "\r\n" + row -> seen.size + 2
//   seen rows + "\x1a" + hidden rows  -> the offset of the byte 26
//   seen rows + "\x1a", then an append cut the Ctrl-Z -> where the row begins
std::optional<std::uint64_t> AppendedSince(const LogFile& source, const LogSnapshot& seen);

}  // namespace lw
