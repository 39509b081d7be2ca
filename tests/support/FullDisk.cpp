/*
 * Runs a test body in a forked child whose folder can take only room bytes more. Prepare first
 * tries a tmpfs mounted in a private mount namespace and filled by a filler file; otherwise it
 * writes the file and sets a file-size limit on the child process. The child reports which way it
 * took in one byte over a pipe: 't', 'f', or 'x' when anything threw. The parent throws unless it
 * read 't' or 'f' and the child exited 0.
 */
#include "support/FullDisk.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace lw::test {
namespace {

// Returns false when the file cannot be opened or the write fails, since either leaves the stream
// in a failed state.
bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

// Root unshares the mount namespace directly; anyone else tries a user
// namespace of their own, in which they are root.
bool EnterPrivateMounts() {
  if (::unshare(CLONE_NEWNS) != 0) {
    // These are read before the new user namespace exists, because inside it, until the maps are
    // written, the process sees the overflow ids instead.
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    // The kernel lets an unprivileged process write gid_map only after setgroups is denied.
    WriteText("/proc/self/setgroups", "deny");
    if (!WriteText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") ||
        !WriteText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n")) {
      return false;
    }
  }
  // Nothing mounted here may reach the parent's namespace.
  return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// Writes zeros to path until the file system is full.
void Fill(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("filler not created");
  const std::vector<char> zeros(4096, 0);
  for (;;) {
    const ssize_t n = ::write(fd, zeros.data(), zeros.size());
    // Stops at the first write that returns zero or fails for a reason other than interruption,
    // such as ENOSPC once the tmpfs is full.
    if (n > 0) continue;
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  ::close(fd);
}

FullDiskKind Prepare(const std::string& folder, const std::string& name, const std::string& bytes,
                     std::size_t room, TightFolder& tight) {
  const std::string file = folder + "/" + name;
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  // For example, with 4096-byte pages, 4066 bytes and room 30 add up to 4096, so the tmpfs is
  // sized 4096 + 4 * 4096 = 20480 bytes.
  if ((bytes.size() + room) % page == 0 && EnterPrivateMounts()) {
    const std::size_t size = bytes.size() + room + 4 * page;
    const std::string options = "size=" + std::to_string(size) + ",mode=0700";
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0) {
      if (!WriteText(file, bytes)) throw std::runtime_error("log not written");
      const std::string filler = folder + "/filler";
      Fill(filler);
      tight.makeRoom = [filler] { ::unlink(filler.c_str()); };
      return FullDiskKind::Tmpfs;
    }
  }
  // The limit is set after this write, and it covers every file the process writes, not only this
  // one.
  if (!WriteText(file, bytes)) throw std::runtime_error("log not written");
  ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
  const rlimit limit{static_cast<rlim_t>(bytes.size() + room), RLIM_INFINITY};
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("no file-size limit");
  tight.makeRoom = [] {
    const rlimit none{RLIM_INFINITY, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &none);
  };
  return FullDiskKind::FileSizeLimit;
}

}  // namespace

FullDiskKind RunWithFullDisk(const std::string& folder, const std::string& name,
                             const std::string& bytes, std::size_t room,
                             const std::function<void(TightFolder&)>& body) {
  ::mkdir(folder.c_str(), 0700);
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::close(pipeFds[0]);
    char kind = 'x';
    try {
      TightFolder tight{folder, {}};
      kind = Prepare(folder, name, bytes, room, tight) == FullDiskKind::Tmpfs ? 't' : 'f';
      body(tight);
    } catch (...) {
      kind = 'x';
    }
    (void)!::write(pipeFds[1], &kind, 1);
    ::_exit(kind == 'x' ? 1 : 0);  // no atexit handlers, no leak pass in the child
  }
  ::close(pipeFds[1]);
  char kind = 'x';
  // Reading zero bytes means the child ended without reporting, which counts as failure.
  const bool got = ::read(pipeFds[0], &kind, 1) == 1;
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!got || kind == 'x' || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("the full-disk child failed");
  }
  return kind == 't' ? FullDiskKind::Tmpfs : FullDiskKind::FileSizeLimit;
}

}  // namespace lw::test
