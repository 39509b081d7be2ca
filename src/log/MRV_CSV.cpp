#include "log/MRV_CSV.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "common/AppError.h"
#include "common/ErrnoText.h"
#include "common/FileIo.h"
#include "log/LogReader.h"

namespace lw {
namespace {

// Large rewrites go out in blocks of whole lines; a single appended row is one write.
constexpr std::size_t kFlushAt = std::size_t{256} * 1024;

bool IsBlankOrCtrlZ(unsigned char c) { return c <= 32; }  // 26 is among them

// Where an append must start: after trailing Ctrl-Z bytes with only blanks
// after them are cut off (readers stop at the first one, so a row behind it
// would count nowhere). Returns the size the file then has, or -1 with errno.
off_t CutTrailingCtrlZ(int fd, off_t size) {
  char chunk[4096];
  off_t firstZ = -1;  // the first byte 26 of the trailing blanks
  for (off_t end = size; end > 0;) {
    const off_t from =
        end > static_cast<off_t>(sizeof chunk) ? end - static_cast<off_t>(sizeof chunk) : 0;
    const ssize_t n = ::pread(fd, chunk, static_cast<std::size_t>(end - from), from);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n != end - from) break;  // cut short meanwhile: leave it as it is
    bool other = false;
    for (off_t i = end - from; i-- > 0;) {
      const auto c = static_cast<unsigned char>(chunk[i]);
      if (!IsBlankOrCtrlZ(c)) {
        other = true;
        break;
      }
      if (c == 26) firstZ = from + i;
    }
    if (other) break;
    end = from;
  }
  if (firstZ < 0) return size;
  if (::ftruncate(fd, firstZ) != 0) return -1;
  return firstZ;
}

// True when the file's first size bytes are not empty and do not end in CR LF.
bool EndsWithoutCrLf(int fd, off_t size) {
  if (size == 0) return false;
  char tail[2] = {0, 0};
  const off_t from = size >= 2 ? size - 2 : 0;
  const ssize_t n = ::pread(fd, tail, sizeof tail, from);
  if (n == 2) return !(tail[0] == '\r' && tail[1] == '\n');
  return n >= 0;  // a one-byte file cannot end in CR LF
}

// The new name; the data itself was synced already.
void SyncFolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  SyncFolder(slash == std::string::npos ? "." : path.substr(0, slash + 1));
}

}  // namespace

std::string& CsvItems::operator[](int i) {
  if (i < 1 || i > 100) throw std::out_of_range("TMRV_CSV::Item index outside 1..100");
  return items_[static_cast<std::size_t>(i - 1)];
}

const std::string& CsvItems::operator[](int i) const {
  if (i < 1 || i > 100) throw std::out_of_range("TMRV_CSV::Item index outside 1..100");
  return items_[static_cast<std::size_t>(i - 1)];
}

TMRV_CSV::~TMRV_CSV() {
  if (fd_ < 0) return;
  if (WriteAll(fd_, pending_) != 0) RollBack();
  ::close(fd_);
}

void TMRV_CSV::OpenWrite(const std::string& path) { Open(path, Mode::Write); }

void TMRV_CSV::OpenAppend(const std::string& path) { Open(path, Mode::Append); }

void TMRV_CSV::Open(const std::string& path, Mode mode) {
  if (!path.empty()) FileName = path;
  if (FileName.empty()) return;
  if (IsOpen()) {
    ErrorDetect = true;  // the file already open stays in use
    return;
  }
  const int fd = mode == Mode::Write ? OpenFile(O_WRONLY | O_CREAT | O_TRUNC) : OpenForAppend();
  if (fd < 0) {
    ErrorDetect = true;
    return;
  }
  fd_ = fd;
  created_ = mode == Mode::Write;
  pending_.clear();
  if (mode == Mode::Append && !PrepareAppend()) {
    ::close(fd_);
    fd_ = -1;
    ErrorDetect = true;
    return;
  }
  ErrorDetect = false;
}

int TMRV_CSV::OpenFile(int flags) const {
  int fd;
  do {
    // Without waiting: a FIFO in a file's place must not hold the program.
    fd = ::open(FileName.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Read access to look at the end; a file we may only write gets the rows
// as they come.
int TMRV_CSV::OpenForAppend() {
  readable_ = true;
  const int fd = OpenFile(O_RDWR | O_APPEND);
  if (fd >= 0 || errno != EACCES) return fd;
  readable_ = false;
  return OpenFile(O_WRONLY | O_APPEND);
}

bool TMRV_CSV::PrepareAppend() {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return false;
  appendFrom_ = st.st_size;
  if (!readable_) return true;
  appendFrom_ = CutTrailingCtrlZ(fd_, st.st_size);
  if (appendFrom_ < 0) return false;
  // Never glue the new row to a line cut short by a crash or a hand edit.
  if (EndsWithoutCrLf(fd_, appendFrom_)) pending_ = "\r\n";
  return true;
}

void TMRV_CSV::WriteLine() {
  if (!IsOpen()) throw AppError(FileName + "ファイルが開かれていません。");
  if (ItemCount < 1 || ItemCount > 100)
    throw std::out_of_range("TMRV_CSV::ItemCount outside 1..100");
  text.clear();
  for (int i = 1; i < ItemCount; ++i) {
    text += MojiretsuNinsiki;
    text += Item[i];
    text += MojiretsuNinsiki;
    text += ',';
  }
  text += MojiretsuNinsiki;
  text += Item[ItemCount];
  text += MojiretsuNinsiki;
  pending_ += text;
  pending_ += "\r\n";
  if (pending_.size() >= kFlushAt) Flush();
}

void TMRV_CSV::WriteRaw(std::string_view bytes) {
  if (!IsOpen()) throw AppError(FileName + "ファイルが開かれていません。");
  pending_ += bytes;
  if (pending_.size() >= kFlushAt) Flush();
}

void TMRV_CSV::Flush() {
  const int err = WriteAll(fd_, pending_);
  if (err != 0) FailIo(err);
  pending_.clear();
}

void TMRV_CSV::Close() {
  if (!IsOpen()) return;
  Flush();
  if (::fsync(fd_) != 0 && errno != EINVAL) FailIo(errno);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) {
    const int err = errno;
    throw AppError(FileName + "ファイルのCLOSEに失敗しました（" + ErrnoText(err) + "）。");
  }
  if (created_) SyncFolderOf(FileName);
}

bool TMRV_CSV::RollBack() {
  if (created_) return false;
  bool ok;
  do {
    ok = ::ftruncate(fd_, appendFrom_) == 0;
  } while (!ok && errno == EINTR);
  return ok && (::fsync(fd_) == 0 || errno == EINVAL);
}

void TMRV_CSV::FailIo(int err) {
  // An append is whole or not at all: cut the file back to where it began.
  const bool rolledBack = RollBack();
  // Leave the component closed so that the destructor does not try again.
  ::close(fd_);
  fd_ = -1;
  pending_.clear();
  if (rolledBack) {
    throw AppError(FileName + "ファイルへの書き込みに失敗しました（" + ErrnoText(err) +
                   "）。今回の記録は書き込まれず、ファイルは元のままです。");
  }
  throw AppError(FileName + "ファイルの書き込みに失敗しました（" + ErrnoText(err) + "）。");
}

// The rule lives in the reader's splitter; this form copies the line.
std::vector<std::string> SplitCsvLine(std::string_view line) {
  std::string bytes(line);
  std::vector<std::string_view> fields;
  SplitCsvInPlace(bytes.data(), bytes.data() + bytes.size(), fields);
  return {fields.begin(), fields.end()};
}

}  // namespace lw
