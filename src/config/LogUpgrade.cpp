#include "config/LogUpgrade.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "common/AppError.h"
#include "common/ErrnoText.h"
#include "common/FileIo.h"
#include "log/DataAccess.h"
#include "log/LogFile.h"
#include "log/LogLock.h"
#include "log/LogReader.h"

namespace lw {
namespace {

constexpr std::string_view kDayMarkField(",\"\x81\x40\"", 5);
constexpr std::size_t kFlushAt = std::size_t{256} * 1024;

// One line by the upgrade's rule.
class LineConverter {
 public:
  bool HasFiveFields(std::string_view line) {
    bytes_.assign(line);
    SplitCsvInPlace(bytes_.data(), bytes_.data() + bytes_.size(), fields_);
    return fields_.size() == 5;
  }
  void Append(std::string_view line, std::string& out) {
    const bool five = HasFiveFields(line);
    out.append(line);
    if (five) out.append(kDayMarkField);
    out.append("\r\n");
  }

 private:
  std::string bytes_;
  std::vector<std::string_view> fields_;
};

[[noreturn]] void Fail(const std::string& path, const char* what, int err) {
  throw AppError(path + "ファイルの" + what + "に失敗しました（" + ErrnoText(err) + "）。");
}

// A file written from scratch and synced; removed unless kept.
class NewFile {
 public:
  NewFile(std::string path, mode_t mode) : path_(std::move(path)) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd_ < 0) Fail(path_, "作成", errno);
    ::fchmod(fd_, mode);  // not narrowed by the umask: the old log's rights
  }
  ~NewFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!keep_) ::unlink(path_.c_str());
  }
  void Write(std::string_view bytes) {
    if (const int err = WriteAll(fd_, bytes)) Fail(path_, "書き込み", err);
  }
  void Finish() {
    if (::fsync(fd_) != 0) Fail(path_, "書き込み", errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) Fail(path_, "書き込み", errno);
  }
  void Keep() { keep_ = true; }

 private:
  std::string path_;
  int fd_ = -1;
  bool keep_ = false;
};

// The bytes source opened, under the backup name, never replacing a file
// there: a hard link to the open file, else a copy linked into place.
void KeepOldLog(const LogFile& source, const std::string& iko, mode_t mode) {
  const std::string self = "/proc/self/fd/" + std::to_string(source.fd());
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, iko.c_str(), AT_SYMLINK_FOLLOW) == 0) return;
  if (errno == EEXIST) return;  // made meanwhile: it is kept
  const std::string staged = iko + ".new-" + std::to_string(::getpid());
  ::unlink(staged.c_str());
  NewFile copy(staged, mode);
  source.ReadBytes(0, source.size(), [&](std::string_view bytes) { copy.Write(bytes); });
  copy.Finish();
  if (::link(staged.c_str(), iko.c_str()) != 0 && errno != EEXIST) Fail(iko, "作成", errno);
}

bool NeedsConverting(const LogFile& log) {
  LineConverter line;
  bool five = false;
  log.Read(
      0, log.size(), [&](const LogRow& row) { five = five || line.HasFiveFields(row.text()); },
      LogPass::Lines);
  return five;
}

void WriteConverted(const LogFile& log, NewFile& out) {
  LineConverter line;
  std::string buffer;
  log.Read(
      0, log.size(),
      [&](const LogRow& row) {
        line.Append(row.text(), buffer);
        if (buffer.size() >= kFlushAt) {
          out.Write(buffer);
          buffer.clear();
        }
      },
      LogPass::Lines);
  out.Write(buffer);
  out.Finish();
}

}  // namespace

std::string AddDayMarkField(std::string_view oldLog) {
  std::string out;
  LineConverter line;
  std::size_t at = 0;
  ReadLogBlocks(
      [&](char* dest, std::size_t max) {
        const std::size_t n = std::min(max, oldLog.size() - at);
        std::memcpy(dest, oldLog.data() + at, n);
        at += n;
        return n;
      },
      "", [&](const LogRow& row) { line.Append(row.text(), out); }, std::size_t{1} << 16,
      LogPass::Lines);
  return out;
}

bool UpgradeLogFile(const std::string& folder, MessageService& messages,
                    const UpgradeStepHook& hook) {
  const std::string csv = LogPath(folder);
  const std::string iko = LogPath(folder, "LW10.IKO");
  // A log that is a link is converted where the file it names stands.
  const LogTarget target = ResolveLog(folder);
  const std::string temp = target.folder + "/LW10.NEW";
  const auto step = [&hook](const char* name) {
    if (hook) hook(name);
  };
  try {
    // Left by a stop in an earlier start; a file of that name is ours.
    if (::unlink(temp.c_str()) != 0 && errno != ENOENT) Fail(temp, "作成", errno);
    struct stat st {};
    if (::stat(csv.c_str(), &st) != 0) {
      if (errno == ENOENT) return true;  // no log yet: nothing to convert
      Fail(csv, "読み込み", errno);
    }
    const LogFile source(csv);
    if (!NeedsConverting(source)) return true;
    if (::fstat(source.fd(), &st) != 0) Fail(csv, "読み込み", errno);
    const mode_t mode = st.st_mode & 07777;  // the new log keeps the old one's rights

    // Until the rename below, LW10.CSV is the old log, untouched.
    NewFile fresh(temp, mode);
    WriteConverted(source, fresh);
    step("temp-written");
    KeepOldLog(source, iko, mode);
    step("backup-kept");
    {
      // No row may reach the old file between this look and the rename.
      const LogLock lock(folder);
      if (!source.StillInPlace()) {
        throw AppError(csv + "ファイルが変換の間に他で変更されたため、変換を取りやめました。");
      }
      if (::rename(temp.c_str(), target.path.c_str()) != 0) Fail(csv, "置き換え", errno);
      fresh.Keep();
    }
    step("renamed");
    // Not known to be on the disk yet: the next start finds the log converted
    // and only marks the version then.
    return SyncFolder(target.folder);
  } catch (const AppError& e) {
    messages.ShowMessage(e.what());
    return false;
  }
}

}  // namespace lw
