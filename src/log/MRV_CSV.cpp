#include "log/MRV_CSV.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "common/AppError.h"
#include "common/FileIo.h"

namespace lw {
namespace {

// Large rewrites go out in blocks of whole lines; a single appended row is one write.
constexpr std::size_t kFlushAt = 256 * 1024;

bool IsBlank(unsigned char c) { return c >= 1 && c <= 32; }

// True when the file is non-empty and its last two bytes are not CR LF.
bool EndsWithoutCrLf(const std::string& path, int writeFd) {
  struct stat st {};
  if (::fstat(writeFd, &st) != 0 || st.st_size == 0) return false;
  const int rfd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (rfd < 0) return false;  // a write-only file: nothing to look at
  char tail[2] = {0, 0};
  const off_t from = st.st_size >= 2 ? st.st_size - 2 : 0;
  const ssize_t n = ::pread(rfd, tail, sizeof tail, from);
  ::close(rfd);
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
  WriteAll(fd_, pending_);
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
  const int flags = mode == Mode::Write ? O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC
                                        : O_WRONLY | O_APPEND | O_CLOEXEC;
  int fd;
  do {
    fd = ::open(FileName.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    ErrorDetect = true;
    return;
  }
  fd_ = fd;
  created_ = mode == Mode::Write;
  pending_.clear();
  if (mode == Mode::Append && EndsWithoutCrLf(FileName, fd_)) pending_ = "\r\n";
  ErrorDetect = false;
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
  if (err != 0) FailIo("書き込み", err);
  pending_.clear();
}

void TMRV_CSV::Close() {
  if (!IsOpen()) return;
  Flush();
  if (::fsync(fd_) != 0 && errno != EINVAL) FailIo("書き込み", errno);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) {
    const int err = errno;
    throw AppError(FileName + "ファイルのCLOSEに失敗しました。(" + std::strerror(err) + ")");
  }
  if (created_) SyncFolderOf(FileName);
}

void TMRV_CSV::FailIo(const char* what, int err) {
  // Leave the component closed so that the destructor does not try again.
  ::close(fd_);
  fd_ = -1;
  pending_.clear();
  throw AppError(FileName + "ファイルの" + what + "に失敗しました。(" + std::strerror(err) + ")");
}

std::vector<std::string> SplitCsvLine(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t i = 0;
  const std::size_t n = line.size();
  auto skipBlanks = [&] {
    while (i < n && IsBlank(static_cast<unsigned char>(line[i]))) ++i;
  };
  skipBlanks();
  while (i < n) {
    std::string field;
    if (line[i] == '"') {
      ++i;
      while (i < n) {
        if (line[i] == '"') {
          if (i + 1 < n && line[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;  // the closing quote
          break;
        }
        field += line[i++];
      }
    } else {
      while (i < n && line[i] != ',' && !IsBlank(static_cast<unsigned char>(line[i]))) {
        field += line[i++];
      }
    }
    fields.push_back(std::move(field));
    skipBlanks();
    if (i < n && line[i] == ',') {
      ++i;
      skipBlanks();
    }
  }
  return fields;
}

}  // namespace lw
