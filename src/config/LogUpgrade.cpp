#include "config/LogUpgrade.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/FileIo.h"
#include "log/DataAccess.h"

namespace lw {
namespace {

constexpr char kEndOfFile = 26;
constexpr std::string_view kDayMarkField(",\"\x81\x40\"\r\n", 7);

bool ReadAll(int fd, std::string& out) {
  char buf[65536];
  for (;;) {
    const ssize_t got = read(fd, buf, sizeof buf);
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    out.append(buf, static_cast<std::size_t>(got));
  }
}

// Creates (or empties) path and leaves data on the disk before returning.
bool WriteDurably(const std::string& path, std::string_view data, mode_t mode) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return false;
  bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, data) == 0 && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  return ok;
}

// Keeps the old log under a second name. A hard link is atomic and costs
// nothing; file systems without links get a copy.
bool KeepOldLog(const std::string& csv, const std::string& iko, std::string_view oldBytes,
                mode_t mode) {
  if (unlink(iko.c_str()) != 0 && errno != ENOENT) return false;
  if (link(csv.c_str(), iko.c_str()) == 0) return true;
  if (errno == EEXIST) return false;  // someone else made one meanwhile; leave it
  return WriteDurably(iko, oldBytes, mode);
}

}  // namespace

std::string AddDayMarkField(std::string_view oldLog) {
  std::string out;
  out.reserve(oldLog.size() + oldLog.size() / 8);
  std::size_t i = 0;
  const std::size_t n = oldLog.size();
  for (;;) {
    while (i < n && oldLog[i] != kEndOfFile && static_cast<unsigned char>(oldLog[i]) <= 0x20) ++i;
    if (i == n || oldLog[i] == kEndOfFile) break;
    std::size_t end = i;
    while (end < n && oldLog[end] != '\r' && oldLog[end] != '\n' && oldLog[end] != kEndOfFile) {
      ++end;
    }
    out.append(oldLog.substr(i, end - i));
    out.append(kDayMarkField);
    i = end;
  }
  return out;
}

bool UpgradeLogFile(const std::string& folder, MessageService& messages,
                    const UpgradeStepHook& hook) {
  const std::string csv = LogPath(folder);
  const std::string iko = LogPath(folder, "LW10.IKO");
  const std::string temp = LogPath(folder, "LW10.NEW");
  const auto step = [&hook](const char* name) {
    if (hook) hook(name);
  };
  const auto fail = [&messages](const std::string& path, const char* what) {
    messages.ShowMessage(path + what);
    return false;
  };

  std::string oldBytes;
  mode_t mode = 0644;
  {
    const int fd = open(csv.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      if (errno == ENOENT) return true;  // no log yet: nothing to convert
      return fail(csv, "ファイルの読み込みに失敗しました。");
    }
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && ReadAll(fd, oldBytes);
    ok = close(fd) == 0 && ok;
    if (!ok) return fail(csv, "ファイルの読み込みに失敗しました。");
    mode = st.st_mode & 07777;  // the new log keeps the old one's rights
  }

  // Until the rename below, LW10.CSV is the old log, untouched.
  if (!WriteDurably(temp, AddDayMarkField(oldBytes), mode)) {
    unlink(temp.c_str());
    return fail(temp, "ファイルの作成に失敗しました。");
  }
  step("temp-written");
  if (!KeepOldLog(csv, iko, oldBytes, mode)) {
    unlink(temp.c_str());
    return fail(iko, "ファイルの作成に失敗しました。");
  }
  step("backup-kept");
  if (rename(temp.c_str(), csv.c_str()) != 0) {
    unlink(temp.c_str());
    return fail(csv, "ファイルの作成に失敗しました。");
  }
  step("renamed");
  // The rename is done either way; a folder that cannot be synced only
  // leaves the moment it reaches the disk to the system.
  SyncFolder(folder);
  return true;
}

}  // namespace lw
