#pragma once
// The reason of a failed system call as the user reads it, in Japanese; the
// system's own (English) text is never shown.
//
//   ErrnoText(ENOSPC) -> "ディスクの空き容量が足りません"
//   ErrnoText(EXDEV)  -> "システムエラー 18"
// Messages put it in brackets after what failed:
//   path + "ファイルの書き込みに失敗しました（" + ErrnoText(err) + "）。"

#include <string>

namespace lw {

std::string ErrnoText(int err);

}  // namespace lw
