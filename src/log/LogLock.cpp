/*
 * Finds where the log really lives, following a symbolic LW10.CSV, and takes an exclusive flock on
 * the lock file in that folder. It also clears "<name>.new-<pid>" files whose process no longer
 * exists. RemoveStaleLogFiles holds the lock while it scans the given folder and, when the log is
 * linked elsewhere, the target's folder.
 */
#include "log/LogLock.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "log/DataAccess.h"

namespace lw {
namespace {

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // For example, "a/b" gives "a", "/x" gives "/", and "x" gives ".".
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int OpenLockFile(const std::string& path) {
  // Read-write with create comes first; read-only still allows a flock on an existing file where
  // writing is refused.
  for (const int flags : {O_RDWR | O_CREAT, O_RDONLY}) {
    int fd;
    do {
      // O_NOFOLLOW makes a symbolic link at the lock path fail the open instead of locking its
      // target.
      fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0) return fd;
  }
  return -1;
}

// The pid of "<name>.new-<pid>", or 0 when entry is not such a file of name.
pid_t StagedPid(std::string_view entry, std::string_view name) {
  constexpr std::string_view kMark = ".new-";
  // The name must be followed by ".new-" and at least one character.
  if (entry.size() <= name.size() + kMark.size() || !entry.starts_with(name) ||
      entry.substr(name.size(), kMark.size()) != kMark) {
    return 0;
  }
  long pid = 0;
  for (const char c : entry.substr(name.size() + kMark.size())) {
    // Checking before the multiply keeps pid within int. For example, "LW10.CSV.new-123" gives
    // 123, and "LW10.CSV.new-12x" gives 0.
    if (c < '0' || c > '9' || pid > INT_MAX / 10) return 0;
    pid = pid * 10 + (c - '0');
  }
  return static_cast<pid_t>(pid);
}

// ESRCH alone counts as gone; EPERM means the process exists under another user.
bool Gone(pid_t pid) { return pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH); }

void RemoveStaleIn(const std::string& folder, std::initializer_list<std::string_view> names) {
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir.get())) {
    for (const std::string_view name : names) {
      const pid_t pid = StagedPid(entry->d_name, name);
      // Each entry is tried against every name; a failed unlink is ignored.
      if (pid > 0 && Gone(pid)) ::unlinkat(::dirfd(dir.get()), entry->d_name, 0);
    }
  }
}

}  // namespace

LogTarget ResolveLog(const std::string& folder) {
  const std::string log = LogPath(folder);
  struct stat st {};
  // Only a link is resolved. If realpath fails, the plain path in folder is used.
  if (::lstat(log.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = ::realpath(log.c_str(), nullptr)) {
      const std::string path(real);
      std::free(real);
      return {path, FolderOf(path), NameOf(path)};
    }
  }
  return {log, folder, kLogFileName};
}

LogLock::LogLock(const std::string& folder)
    : path_(ResolveLog(folder).folder + "/" + kLockFileName) {
  fd_ = OpenLockFile(path_);
  if (fd_ < 0) return;
  // This blocks until the lock is held; a failure other than EINTR leaves it unheld.
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    ::close(fd_);  // a file system without locks: as without a lock file
    fd_ = -1;
    return;
  }
}

LogLock::~LogLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the one descriptor releases the lock
}

void RemoveStaleLogFiles(const std::string& folder) {
  const LogLock lock(folder);
  const LogTarget target = ResolveLog(folder);
  RemoveStaleIn(folder, {"LW10.CSV", "LW10.OLD", "LW10.UPD", "LW10.IKO"});
  // The folders differ only when LW10.CSV links elsewhere.
  if (target.folder != folder) RemoveStaleIn(target.folder, {target.name});
}

}  // namespace lw
