#include "log/LogRewrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "common/AppError.h"
#include "common/ErrnoText.h"
#include "common/FileIo.h"
#include "log/DataAccess.h"
#include "log/LogLock.h"

namespace lw {
namespace {

constexpr std::uint64_t kCheckBytes = 64;

RewriteStepHook stepHook = nullptr;

void Step(const char* name) {
  if (stepHook != nullptr) stepHook(name);
}

[[noreturn]] void Fail(const std::string& path, const char* what, int err) {
  throw AppError(path + "ファイルの" + what + "に失敗しました（" + ErrnoText(err) + "）。");
}

[[noreturn]] void FailChanged(const std::string& log) {
  throw AppError(log + "ファイルが書き換えの間に他で変更されたため、書き換えを取りやめました。");
}

// Removes a temporary file when the rewrite does not get to rename it.
struct TempFile {
  std::string path;
  bool keep = false;
  ~TempFile() {
    if (!keep && !path.empty()) ::unlink(path.c_str());
  }
};

std::string Bytes(const LogFile& source, std::uint64_t begin, std::uint64_t end) {
  std::string bytes;
  source.ReadBytes(begin, end, [&](std::string_view b) { bytes += b; });
  return bytes;
}

// Where the kept bytes begin: keepFrom, or after the line end an append puts
// first when the bytes before (before: their end) do not end in CR LF.
// nullopt when a last line without its end was continued.
std::optional<std::uint64_t> TailStart(const LogFile& source, std::uint64_t keepFrom,
                                       std::uint64_t size, std::string_view before) {
  if (keepFrom == 0 || keepFrom >= size || before.ends_with("\r\n")) return keepFrom;
  const std::string next = Bytes(source, keepFrom, std::min(keepFrom + 2, size));
  if (next.starts_with("\r\n")) return keepFrom + 2;
  if (next.starts_with('\n')) return keepFrom + 1;
  if (before.ends_with('\n') || before.ends_with('\r')) return keepFrom;  // a new line follows
  if (next.starts_with('\x1a')) return keepFrom;  // from the Ctrl-Z on, as it stands
  return std::nullopt;
}

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  uid_t owner = 0;
  gid_t group = 0;
  mode_t mode = 0;
  std::uint64_t size = 0;
};

FileIdentity Identify(int fd, const std::string& path) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) Fail(path, "読み込み", errno);
  return {st.st_dev, st.st_ino,          st.st_uid,
          st.st_gid, st.st_mode & 07777, static_cast<std::uint64_t>(st.st_size)};
}

enum class Made { Ok, NoFile, NoOwner };

// An empty file at path with the log's mode and owner.
Made MakeLike(const std::string& path, const FileIdentity& log) {
  ::unlink(path.c_str());
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return Made::NoFile;
  struct stat st {};
  bool owned = ::fstat(fd, &st) == 0;
  if (owned && (st.st_uid != log.owner || st.st_gid != log.group)) {
    owned = ::fchown(fd, log.owner, log.group) == 0;
  }
  // After the owner: a change of owner may clear the set-id bits.
  const bool moded = ::fchmod(fd, log.mode) == 0;
  ::close(fd);
  if (!owned) return Made::NoOwner;
  return moded ? Made::Ok : Made::NoFile;
}

// Appends [from, to) of source to the file at path, synced.
void AppendBytes(const LogFile& source, std::uint64_t from, std::uint64_t to,
                 const std::string& path, bool endLine) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) Fail(path, "書き込み", errno);
  int err = 0;
  char last = '\n';
  try {
    source.ReadBytes(from, to, [&](std::string_view bytes) {
      if (err == 0) err = WriteAll(fd, bytes);
      if (!bytes.empty()) last = bytes.back();
    });
  } catch (...) {
    ::close(fd);
    throw;
  }
  // A row cut short still ends its line.
  if (err == 0 && endLine && last != '\n' && last != '\x1a') err = WriteAll(fd, "\r\n");
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0 && errno != EINTR) err = errno;
  if (err != 0) Fail(path, "書き込み", err);
}

// A copy of source's first size bytes, for file systems without hard links.
void CopyInto(const LogFile& source, std::uint64_t size, const std::string& path,
              const FileIdentity& log) {
  if (MakeLike(path, log) == Made::NoFile) Fail(path, "作成", errno);
  AppendBytes(source, 0, size, path, false);
}

std::string EndOf(const LogFile& source, std::uint64_t size) {
  return Bytes(source, size > kCheckBytes ? size - kCheckBytes : 0, size);
}

// The backup staged beside its name before the lock: a hard link to the file
// source has open (so it takes every row until the rename), else a copy.
// True for a link.
bool StageBackup(const LogFile& source, const FileIdentity& log, TempFile& staged) {
  const std::string self = "/proc/self/fd/" + std::to_string(source.fd());
  ::unlink(staged.path.c_str());
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, staged.path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    return true;
  }
  CopyInto(source, source.size(), staged.path, log);
  return false;
}

}  // namespace

void SetRewriteStepHook(RewriteStepHook hook) { stepHook = hook; }

void PrepareLogWriter(TMRV_CSV& csv) {
  csv.eof = false;
  csv.ErrorDetect = false;
  csv.ItemCount = 6;
  csv.Kugirimoji = ",";
  csv.MojiretsuNinsiki = "\"";
}

bool RewriteLog(const std::string& folder, const std::string& backupName, const LogFile& source,
                std::uint64_t keepFrom, FunctionRef<void(TMRV_CSV&)> write,
                MessageService& messages) {
  const std::string log = LogPath(folder);
  RemoveStaleLogFiles(folder);
  const LogTarget target = ResolveLog(folder);
  const FileIdentity old = Identify(source.fd(), log);
  const std::string pid = std::to_string(::getpid());
  TempFile fresh{target.folder + "/" + target.name + ".new-" + pid};
  switch (MakeLike(fresh.path, old)) {
    case Made::Ok:
      break;
    case Made::NoFile:
      fresh.path.clear();
      messages.ShowMessage(log + "ファイルのOPENに失敗しました。");
      return false;
    case Made::NoOwner:
      messages.ShowMessage(log +
                           "ファイルの所有者を元のままにできないため、書き換えを取りやめました。"
                           "\r\nファイルの所有者で実行して下さい。");
      return false;
  }
  keepFrom = std::min(keepFrom, source.size());
  // What must still stand before keepFrom when the lock is taken, and at the
  // end of a copied backup.
  const std::string before = EndOf(source, keepFrom);
  const std::string end = EndOf(source, source.size());
  TMRV_CSV csv;
  PrepareLogWriter(csv);
  csv.OpenWrite(fresh.path);
  if (csv.ErrorDetect) {
    messages.ShowMessage(log + "ファイルのOPENに失敗しました。");
    return false;
  }
  write(csv);
  csv.Close();  // synced
  TempFile staged{LogPath(folder, backupName + ".new-" + pid)};
  const bool linked = StageBackup(source, old, staged);
  Step("temp-written");

  const LogLock lock(folder);
  if (!lock.held()) Fail(lock.path(), "作成", errno);
  struct stat now {};
  if (::stat(target.path.c_str(), &now) != 0 || now.st_dev != old.device ||
      now.st_ino != old.inode) {
    FailChanged(log);
  }
  const auto size = static_cast<std::uint64_t>(now.st_size);
  if (size < keepFrom || Bytes(source, keepFrom - before.size(), keepFrom) != before) {
    FailChanged(log);
  }
  const std::optional<std::uint64_t> from = TailStart(source, keepFrom, size, before);
  if (!from) FailChanged(log);
  if (*from < size) AppendBytes(source, *from, size, fresh.path, true);
  // A copied backup takes what was appended since it was made.
  if (!linked && size != source.size()) {
    if (size > source.size() && EndOf(source, source.size()) == end) {
      AppendBytes(source, source.size(), size, staged.path, false);
    } else {
      CopyInto(source, size, staged.path, old);  // its end was cut: a Ctrl-Z gave way to a row
    }
  }
  Step("backup-staged");
  const std::string backup = LogPath(folder, backupName);
  if (::rename(staged.path.c_str(), backup.c_str()) != 0) Fail(backup, "作成", errno);
  staged.keep = true;
  if (::rename(fresh.path.c_str(), target.path.c_str()) != 0) Fail(log, "置き換え", errno);
  fresh.keep = true;
  Step("renamed");
  if (!SyncFolder(target.folder)) Fail(target.folder, "同期", errno);
  if (target.folder != folder && !SyncFolder(folder)) Fail(folder, "同期", errno);
  return true;
}

std::optional<std::uint64_t> AppendedSince(const LogFile& source, const LogSnapshot& seen) {
  if (source.Since(seen) == LogChange::Replaced) return std::nullopt;
  return TailStart(source, seen.read, source.size(), seen.tail);
}

}  // namespace lw
