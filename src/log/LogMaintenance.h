#pragma once
// The maintenance write-back of the log (part of DataAccess): the rows the
// list keeps, then, unchanged, whatever stood behind a Ctrl-Z that ended
// the list and the rows that reached the log after the list was loaded,
// become LW10.CSV; the log before stays as LW10.UPD.
//
//   LogFile now(LogPath(folder));
//   if (now.Since(loaded) != LogChange::Replaced)
//     Log_Rewrite(folder, now, loaded, [&](TMRV_CSV& out) {
//       out.Item[1] = "1"; ...; out.WriteLine();   // each kept row
//     }, messages);
//   // LW10.CSV: the kept rows + now's bytes after loaded.size; LW10.UPD: now's bytes

#include <string>

#include "common/MessageService.h"
#include "log/FunctionRef.h"
#include "log/LogFile.h"
#include "log/MRV_CSV.h"

namespace lw {

inline constexpr const char* kUpdFileName = "LW10.UPD";

// source must be the log as it is now and loaded what the list read of the
// same file (AppendedSince(source, loaded) has a value, std::logic_error
// if not). The bytes from there on are copied as they are, a last row cut
// short ending in CR LF.
// Result and errors as RewriteLog: false after the message
// folder + "/LW10.CSVファイルのOPENに失敗しました。", AppError otherwise; in
// both cases LW10.CSV is left as it was.
bool Log_Rewrite(const std::string& folder, const LogFile& source, const LogSnapshot& loaded,
                 FunctionRef<void(TMRV_CSV&)> writeKept, MessageService& messages);
// The same with AppendedSince(source, loaded) already known.
bool Log_Rewrite(const std::string& folder, const LogFile& source, std::uint64_t keepFrom,
                 FunctionRef<void(TMRV_CSV&)> writeKept, MessageService& messages);

}  // namespace lw
