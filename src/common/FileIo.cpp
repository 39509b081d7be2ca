/*
 * Two POSIX helpers for durable writes: a loop that writes a whole buffer, and a folder fsync that
 * makes its directory entries durable.
 */
#include "common/FileIo.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace lw {

int WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

bool SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  // The descriptor is closed even when fsync failed, and either failure gives false.
  return ::close(fd) == 0 && ok;
}

}  // namespace lw
