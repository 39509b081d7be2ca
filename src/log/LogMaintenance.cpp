#include "log/LogMaintenance.h"

#include <stdexcept>

#include "log/LogRewrite.h"

namespace lw {
namespace {

// Rows appended after loaded: from the first whole line, so that the rest of
// a line the list saw cut short is not glued after the kept rows.
void CopyAppended(const LogFile& source, const LogSnapshot& loaded, TMRV_CSV& out) {
  std::uint64_t begin = loaded.size;
  const bool onLineStart = begin == 0 || (!loaded.tail.empty() && loaded.tail.back() == '\n');
  if (!onLineStart) begin = source.NextLineStart(begin);
  if (begin >= source.size()) return;
  char last = '\0';
  source.ReadBytes(begin, source.size(), [&](std::string_view bytes) {
    out.WriteRaw(bytes);
    if (!bytes.empty()) last = bytes.back();
  });
  if (last != '\n') out.WriteRaw("\r\n");
}

}  // namespace

bool Log_Rewrite(const std::string& folder, const LogFile& source, const LogSnapshot& loaded,
                 FunctionRef<void(TMRV_CSV&)> writeKept, MessageService& messages) {
  // The caller decides what to do about a replaced log; writing over one
  // would lose its rows.
  if (source.Since(loaded) == LogChange::Replaced) {
    throw std::logic_error("Log_Rewrite: the log is no longer the one the list read");
  }
  return RewriteLog(
      folder, kUpdFileName, source,
      [&](TMRV_CSV& out) {
        writeKept(out);
        CopyAppended(source, loaded, out);
      },
      messages);
}

}  // namespace lw
