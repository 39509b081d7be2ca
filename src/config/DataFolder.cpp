#include "config/DataFolder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "common/AppError.h"
#include "common/ErrnoText.h"
#include "log/DataAccess.h"

namespace lw {
namespace {

std::string WithoutTrailingSlash(std::string folder) {
  if (!folder.empty() && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

std::string ChooseDataFolder(const std::string& current, const std::string& home) {
  std::string here = WithoutTrailingSlash(current);
  struct stat st {};
  // Anything under the log's name counts: the program's own messages tell
  // about a log that is not a readable file, better than a second log elsewhere.
  if (lstat(LogPath(here).c_str(), &st) == 0 || home.empty()) return here;
  return WithoutTrailingSlash(home) + "/" + kUserDataFolderName;
}

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
    return entry->pw_dir;
  }
  return "";
}

bool EnsureFolder(const std::string& folder) {
  mkdir(folder.c_str(), 0700);
  struct stat st {};
  return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string CurrentDataFolder() {
  std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
  if (!cwd) throw AppError("現在のフォルダーがわかりません（" + ErrnoText(errno) + "）。");
  std::string folder = ChooseDataFolder(cwd.get(), HomeFolder());
  EnsureFolder(folder.empty() ? "/" : folder);
  return folder;
}

}  // namespace lw
