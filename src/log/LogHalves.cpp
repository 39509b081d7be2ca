/*
 * Builds the user's message about rows after a Ctrl-Z; the LogFile form passes its path and the
 * default where.
 */
#include "log/LogHalves.h"

namespace lw {

std::string HiddenRowsNotice(const LogFile& log, std::int64_t line) {
  return HiddenRowsNotice(log.path(), line);
}

std::string HiddenRowsNotice(const std::string& path, std::int64_t line, const std::string& where) {
  return path + " の " + std::to_string(line) +
         " 行目にファイルの終わりを示す文字（Ctrl-Z）があり、それより後の行は" + where +
         "に含まれていません。";
}

}  // namespace lw
