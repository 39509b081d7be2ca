#include "log/LogMaintenance.h"

#include <stdexcept>

#include "log/LogRewrite.h"

namespace lw {

bool Log_Rewrite(const std::string& folder, const LogFile& source, const LogSnapshot& loaded,
                 FunctionRef<void(TMRV_CSV&)> writeKept, MessageService& messages) {
  // The caller decides what to do about a replaced log; writing over one
  // would lose its rows.
  const std::optional<std::uint64_t> appended = AppendedSince(source, loaded);
  if (!appended) throw std::logic_error("Log_Rewrite: the log is no longer the one the list read");
  return Log_Rewrite(folder, source, *appended, writeKept, messages);
}

bool Log_Rewrite(const std::string& folder, const LogFile& source, std::uint64_t keepFrom,
                 FunctionRef<void(TMRV_CSV&)> writeKept, MessageService& messages) {
  return RewriteLog(folder, kUpdFileName, source, keepFrom, writeKept, messages);
}

}  // namespace lw
