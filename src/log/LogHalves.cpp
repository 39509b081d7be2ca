#include "log/LogHalves.h"

namespace lw {

std::string HiddenRowsNotice(const LogFile& log, std::int64_t line) {
  return log.path() + " の " + std::to_string(line) +
         " 行目にファイルの終わりを示す文字（Ctrl-Z）があり、それより後の行は集計に含まれていませ"
         "ん。";
}

}  // namespace lw
