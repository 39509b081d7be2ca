/*
 * Decides where the data folder lies. A folder given by name, or else one from the environment
 * variable, wins and is resolved against the current folder when relative. Otherwise the current
 * folder serves when something already sits under the log's name there, and a fixed folder name
 * under the home folder serves when it does not.
 */
#include "config/DataFolder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include "common/AppError.h"
#include "common/ErrnoText.h"
#include "log/DataAccess.h"

namespace lw {
namespace {

std::string WithoutTrailingSlash(std::string folder) {
  // Only one slash is dropped: "/data/" gives "/data", and "/" gives an empty string.
  if (!folder.empty() && folder.back() == '/') folder.pop_back();
  return folder;
}

bool IsAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

}  // namespace

std::string ChooseDataFolder(const std::string& current, const std::string& home) {
  std::string here = WithoutTrailingSlash(current);
  struct stat st {};
  // Anything under the log's name counts: the program's own messages tell
  // about a log that is not a readable file, better than a second log elsewhere.
  if (lstat(LogPath(here).c_str(), &st) == 0 || home.empty()) return here;
  return WithoutTrailingSlash(home) + "/" + kUserDataFolderName;
}

std::optional<std::string> NamedDataFolder(const std::string& given, const char* env,
                                           const std::string& current) {
  // A non-empty given name wins over the environment; an empty or unset variable leaves none
  // named.
  std::string named = !given.empty() ? given : env != nullptr ? std::string(env) : std::string();
  if (named.empty()) return std::nullopt;
  if (named.front() != '/') named = WithoutTrailingSlash(current) + "/" + named;
  while (!named.empty() && named.back() == '/') named.pop_back();
  return named;
}

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
    return entry->pw_dir;
  }
  return "";
}

bool EnsureFolder(const std::string& folder) {
  // The mkdir result is ignored and the stat decides, so an existing folder passes and a file of
  // that name fails.
  mkdir(folder.c_str(), 0700);
  struct stat st {};
  return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string CurrentDataFolder(const std::string& given) {
  std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
  // errno is taken before getenv can change it.
  const int error = errno;
  const char* env = std::getenv(kDataFolderVariable);
  const auto named = NamedDataFolder(given, env, cwd ? cwd.get() : "");
  // Without a current folder only an absolute name is usable; a relative one ends in the error
  // below.
  if (named && (cwd || IsAbsolute(given.empty() ? env : given.c_str()))) return *named;
  if (!cwd) throw AppError("現在のフォルダーがわかりません（" + ErrnoText(error) + "）。");
  return ChooseDataFolder(cwd.get(), HomeFolder());
}

}  // namespace lw
