/*
 * Asks getcwd to allocate the path, frees it through unique_ptr and drops one trailing slash, so
 * the root folder gives an empty string.
 */
#include "main/DataFolder.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "common/AppError.h"

namespace lw {

std::string CurrentDataFolder() {
  std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
  if (!cwd) {
    throw AppError(std::string("現在のフォルダーがわかりません。(") + std::strerror(errno) + ")");
  }
  std::string folder = cwd.get();
  if (!folder.empty() && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace lw
