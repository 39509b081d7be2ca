/*
 * Turns an errno value into a fixed Japanese reason for the user, with causes the user would
 * handle alike sharing one text.
 */
#include "common/ErrnoText.h"

#include <cerrno>

namespace lw {

std::string ErrnoText(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
      return "ディスクの空き容量が足りません";
    case EACCES:
    case EPERM:
      return "アクセスする権限がありません";
    case EROFS:
      return "書き込みのできない場所です";
    case ENOENT:
      return "ファイルまたはフォルダーが見つかりません";
    case EISDIR:
      return "ファイルではなくフォルダーです";
    case EIO:
      return "ディスクの読み書きでエラーが起きました";
    // Any code without its own text shows its number after a fixed prefix.
    default:
      return "システムエラー " + std::to_string(err);
  }
}

}  // namespace lw
