#include "log/LogRewrite.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "common/AppError.h"
#include "common/ErrnoText.h"
#include "common/FileIo.h"
#include "log/DataAccess.h"

namespace lw {
namespace {

[[noreturn]] void Fail(const std::string& path, const char* what, int err) {
  throw AppError(path + "ファイルの" + what + "に失敗しました（" + ErrnoText(err) + "）。");
}

// Removes a temporary file when the rewrite does not get to rename it.
struct TempFile {
  std::string path;
  bool keep = false;
  ~TempFile() {
    if (!keep) ::unlink(path.c_str());
  }
};

// A copy of exactly the bytes source opened, synced, for file systems
// without hard links.
void CopyInto(const LogFile& source, const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) Fail(path, "作成", errno);
  int err = 0;
  try {
    source.ReadBytes(0, source.size(), [&](std::string_view bytes) {
      if (err == 0) err = WriteAll(fd, bytes);
    });
  } catch (...) {
    ::close(fd);
    throw;
  }
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0 && errno != EINTR) err = errno;
  if (err != 0) Fail(path, "書き込み", err);
}

// backup := the file source has open (not whatever the name holds now),
// replacing an older backup in one rename.
void KeepBackup(const LogFile& source, const std::string& backup, TempFile& staged) {
  staged.path = backup + ".new-" + std::to_string(::getpid());
  staged.keep = false;
  ::unlink(staged.path.c_str());
  const std::string self = "/proc/self/fd/" + std::to_string(source.fd());
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, staged.path.c_str(), AT_SYMLINK_FOLLOW) != 0) {
    CopyInto(source, staged.path);
  }
  if (::rename(staged.path.c_str(), backup.c_str()) != 0) Fail(backup, "作成", errno);
  staged.keep = true;
}

}  // namespace

void PrepareLogWriter(TMRV_CSV& csv) {
  csv.eof = false;
  csv.ErrorDetect = false;
  csv.ItemCount = 6;
  csv.Kugirimoji = ",";
  csv.MojiretsuNinsiki = "\"";
}

bool RewriteLog(const std::string& folder, const std::string& backupName, const LogFile& source,
                FunctionRef<void(TMRV_CSV&)> write, MessageService& messages) {
  const std::string log = LogPath(folder);
  TempFile fresh{LogPath(folder, std::string(kLogFileName) + ".new-" + std::to_string(::getpid()))};
  TMRV_CSV csv;
  PrepareLogWriter(csv);
  csv.OpenWrite(fresh.path);
  if (csv.ErrorDetect) {
    messages.ShowMessage(log + "ファイルのOPENに失敗しました。");
    return false;
  }
  write(csv);
  csv.Close();  // synced

  if (!source.StillInPlace()) {
    throw AppError(log + "ファイルが書き換えの間に他で変更されたため、書き換えを取りやめました。");
  }
  TempFile staged{{}, true};
  KeepBackup(source, LogPath(folder, backupName), staged);
  if (::rename(fresh.path.c_str(), log.c_str()) != 0) Fail(log, "置き換え", errno);
  fresh.keep = true;
  if (!SyncFolder(folder)) Fail(folder, "同期", errno);
  return true;
}

std::optional<std::uint64_t> AppendedSince(const LogFile& source, const LogSnapshot& seen) {
  const LogChange change = source.Since(seen);
  if (change == LogChange::Replaced) return std::nullopt;
  if (change == LogChange::Same || seen.tail.empty() || seen.tail.back() == '\n') return seen.size;
  // The last line seen had no end: the append put one before its row.
  std::string next;
  source.ReadBytes(seen.size, std::min(seen.size + 2, source.size()),
                   [&](std::string_view bytes) { next += bytes; });
  if (next.starts_with("\r\n")) return seen.size + 2;
  if (next.starts_with('\n')) return seen.size + 1;
  return std::nullopt;
}

void CopyTail(const LogFile& source, std::uint64_t from, TMRV_CSV& out) {
  char last = '\n';
  source.ReadBytes(from, source.size(), [&](std::string_view bytes) {
    out.WriteRaw(bytes);
    if (!bytes.empty()) last = bytes.back();
  });
  if (last != '\n') out.WriteRaw("\r\n");  // a row cut short still ends its line
}

}  // namespace lw
