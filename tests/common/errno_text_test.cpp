/*
 * Checks that ErrnoText gives Japanese text for common errno values, that EACCES and EPERM share
 * one text, and that EXDEV gets a generic text carrying its number.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "common/ErrnoText.h"

namespace lw {
namespace {

TEST(ErrnoText, NamesTheCommonCausesInJapanese) {
  struct Case {
    int err;
    const char* text;
  };
  const Case cases[] = {
      {ENOSPC, "ディスクの空き容量が足りません"},
      {EACCES, "アクセスする権限がありません"},
      {EPERM, "アクセスする権限がありません"},
      {EROFS, "書き込みのできない場所です"},
      {ENOENT, "ファイルまたはフォルダーが見つかりません"},
      {EISDIR, "ファイルではなくフォルダーです"},
      {EIO, "ディスクの読み書きでエラーが起きました"},
      {EXDEV, "システムエラー 18"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrnoText(c.err), c.text) << c.err;
}

}  // namespace
}  // namespace lw
