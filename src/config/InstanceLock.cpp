/*
 * Works out where the single-instance lock file lives and takes a non-blocking exclusive flock on
 * it. The descriptor stays open in fd_ until the object is destroyed, and closing it then lets the
 * lock go.
 */
#include "config/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "config/RegOpe.h"

namespace lw {

std::string InstanceLockPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // Only an absolute XDG_RUNTIME_DIR is used; an unset, empty or relative one falls back to the
  // settings store's folder.
  if (runtime != nullptr && runtime[0] == '/') return std::string(runtime) + "/lineward.lock";
  const std::string store = DefaultRegistryPath();
  // A store path "/a/b/s" gives "/a/b/lineward.lock"; with no "/" at all, npos + 1 wraps to 0 and
  // the plain name "lineward.lock" results.
  return store.substr(0, store.rfind('/') + 1) + "lineward.lock";
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) ::close(fd_);
}

InstanceLock::State InstanceLock::Acquire() {
  // After a success, a second call reports Held without opening the file again.
  if (fd_ >= 0) return State::Held;
  if (path_.empty()) return State::Unavailable;
  const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return State::Unavailable;
  int rc = 0;
  // Loops only while a signal interrupts the call; LOCK_NB makes a lock held elsewhere fail at
  // once with EWOULDBLOCK.
  while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (rc != 0) {
    // errno is read before close, which may change it.
    const bool elsewhere = errno == EWOULDBLOCK;
    ::close(fd);
    return elsewhere ? State::HeldElsewhere : State::Unavailable;
  }
  fd_ = fd;
  return State::Held;
}

}  // namespace lw
