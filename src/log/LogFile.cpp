/*
 * Opens the log once and keeps its size, device and inode from that moment, then reads every byte
 * with pread on that one descriptor, retrying on EINTR. Read hands ReadLogBlocks blocks clipped to
 * [begin, end). ReadSeen reads the rows and hashes the bytes up to a Ctrl-Z or the end in one
 * pass, and keeps the last bytes before that point. Since compares this object's identity, its
 * size and a fresh hash against such a snapshot.
 */
#include "log/LogFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "common/AppError.h"
#include "common/ErrnoText.h"
#include "log/LogHash.h"

namespace lw {
namespace {

// One MiB: the buffer of ReadBytes and the largest block Read asks for.
constexpr std::size_t kBlock = std::size_t{1} << 20;
// The snapshot keeps at most this many bytes before its read point.
constexpr std::uint64_t kTailBytes = 64;

}  // namespace

LogFile::LogFile(std::string path) : path_(std::move(path)) {
  // Without waiting: a pipe under the log's name would block the open
  // until some writer came.
  do {
    fd_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  } while (fd_ < 0 && errno == EINTR);
  // An open failure carries no errno text, unlike the fstat failure below.
  if (fd_ < 0) throw AppError(path_ + "ファイルのOPENに失敗しました。");
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    // errno is saved before close, which may overwrite it.
    const int err = errno;
    ::close(fd_);
    fd_ = -1;
    FailRead(err);
  }
  if (!S_ISREG(st.st_mode)) {  // a pipe, a device or a folder has no rows to read
    ::close(fd_);
    fd_ = -1;
    // FailRead never returns, so a folder gets the errno text and anything else gets the message
    // below.
    if (S_ISDIR(st.st_mode)) FailRead(EISDIR);
    throw AppError(path_ + "ファイルのOPENに失敗しました（通常のファイルではありません）。");
  }
  // Every reader below stops at this size, even if the file grows after the open.
  size_ = static_cast<std::uint64_t>(st.st_size);
  device_ = static_cast<std::uint64_t>(st.st_dev);
  inode_ = static_cast<std::uint64_t>(st.st_ino);
}

LogFile::~LogFile() {
  if (fd_ >= 0) ::close(fd_);
}

void LogFile::FailRead(int err) const {
  throw AppError(path_ + "ファイルの読み込みに失敗しました（" + ErrnoText(err) + "）。");
}

std::size_t LogFile::ReadAt(char* dest, std::size_t max, std::uint64_t offset) const {
  for (;;) {
    // pread leaves the descriptor's offset alone, so two threads can read different ranges of one
    // LogFile. Zero means end of file.
    const ssize_t n = ::pread(fd_, dest, max, static_cast<off_t>(offset));
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) FailRead(errno);
  }
}

bool LogFile::ReadRows(std::uint64_t begin, std::uint64_t end, LogVisitor visit) const {
  return Read(begin, end, visit).ctrlZ;
}

LogEnd LogFile::Read(std::uint64_t begin, std::uint64_t end, LogVisitor visit, LogPass pass,
                     LogHash* hash) const {
  std::uint64_t at = begin;
  auto readBlock = [&](char* dest, std::size_t max) -> std::size_t {
    // Once at reaches end, want is 0 and the loop sees a last, empty block, even if the file is
    // longer.
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(max, end - at));
    const std::size_t n = want == 0 ? 0 : ReadAt(dest, want, at);
    at += n;
    return n;
  };
  // A small log needs no block of full size.
  const auto block = static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, end - begin + 1));
  return ReadLogBlocks(readBlock, path_, visit, block, pass, hash);
}

void LogFile::ReadBytes(std::uint64_t begin, std::uint64_t end,
                        FunctionRef<void(std::string_view)> sink) const {
  std::unique_ptr<char[]> buffer(new char[kBlock]);
  for (std::uint64_t at = begin; at < end;) {
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, end - at));
    const std::size_t n = ReadAt(buffer.get(), want, at);
    // The file can shrink after the open. A zero read then ends the copy early.
    if (n == 0) break;  // cut short by someone else: what is there is what we have
    sink(std::string_view(buffer.get(), n));
    at += n;
  }
}

std::uint64_t LogFile::NextLineStart(std::uint64_t offset) const {
  char chunk[4096];
  // The flag carries across chunk boundaries. In "ab\r\ncd" from 0 the result is 4; with "ab\rcd"
  // it is 3.
  bool afterCr = false;  // the last byte looked at was a CR: an LF right after it belongs to it
  for (std::uint64_t at = offset; at < size_;) {
    const std::size_t n = ReadAt(chunk, sizeof chunk, at);
    if (n == 0) break;
    for (std::size_t i = 0; i < n; ++i) {
      if (afterCr) return at + i + (chunk[i] == '\n' ? 1 : 0);
      if (chunk[i] == '\n') return at + i + 1;
      afterCr = chunk[i] == '\r';
    }
    at += n;
  }
  // With no line end before size_, the result is size_.
  return size_;
}

LogSnapshot LogFile::ReadSeen(LogVisitor visit) const {
  LogHash hash;
  LogSnapshot snap{device_, inode_, size_, 0, 0, {}, {}};
  snap.end = Read(0, size_, visit, LogPass::Rows, &hash);
  // The hash also stops at the byte 26, so read and hash cover the same bytes.
  snap.read = snap.end.ctrlZ ? snap.end.ctrlZAt : size_;
  snap.hash = hash.Digest();
  // For example, read 1000 keeps bytes 936..999; read 30 keeps all 30.
  const std::uint64_t from = snap.read > kTailBytes ? snap.read - kTailBytes : 0;
  snap.tail.resize(static_cast<std::size_t>(snap.read - from));
  // Shrinks the tail to what pread returned if the file is now shorter.
  snap.tail.resize(ReadAt(snap.tail.data(), snap.tail.size(), from));
  return snap;
}

LogSnapshot LogFile::Snapshot() const {
  return ReadSeen([](const LogRow&) {});
}

LogChange LogFile::Since(const LogSnapshot& earlier) const {
  // A different file, or one shorter than the part read, cannot still start with it.
  if (device_ != earlier.device || inode_ != earlier.inode || size_ < earlier.read) {
    return LogChange::Replaced;
  }
  LogHash hash;
  ReadBytes(0, earlier.read, [&](std::string_view bytes) { hash.Add(bytes); });
  // bytes() falls short when ReadBytes stopped early on a file cut down meanwhile.
  if (hash.bytes() != earlier.read || hash.Digest() != earlier.hash) return LogChange::Replaced;
  if (size_ == earlier.size && earlier.read == earlier.size) return LogChange::Same;
  // After a Ctrl-Z: unchanged when the bytes from it on are too.
  if (size_ == earlier.size) {
    std::string mark;
    ReadBytes(earlier.read, earlier.read + 1, [&](std::string_view bytes) { mark += bytes; });
    if (mark == "\x1a") return LogChange::Same;
  }
  // This also covers an equal size where that byte is no longer 26.
  return LogChange::Appended;
}

bool LogFile::StillInPlace() const {
  struct stat st {};
  // stat looks at the path as it is now, so a rename or removal shows as false.
  if (::stat(path_.c_str(), &st) != 0) return false;
  return static_cast<std::uint64_t>(st.st_dev) == device_ &&
         static_cast<std::uint64_t>(st.st_ino) == inode_ &&
         static_cast<std::uint64_t>(st.st_size) == size_;
}

}  // namespace lw
