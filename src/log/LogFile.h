#pragma once
// One open descriptor on the log, for readers that must know exactly which
// bytes they read: the history view and the maintenance list remember what
// their fill saw, and a rewrite later checks the log against it.
//
//   LogFile log(LogPath(folder));             // AppError when it cannot be opened
//   LogSnapshot seen = log.ReadSeen([&](const LogRow& row) {...});  // rows of [0, log.size())
//   ...                                       // a connection is logged meanwhile
//   LogFile now(LogPath(folder));
//   now.Since(seen)  -> LogChange::Appended   // seen.size bytes are still the start
//
// Every read goes through pread on the one descriptor, so a rename over the
// path while reading changes nothing in what this object sees.

#include <cstdint>
#include <string>
#include <string_view>

#include "log/FunctionRef.h"
#include "log/LogReader.h"

namespace lw {

// Which file a reader read and how much of it.
struct LogSnapshot {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  // What the reading loop read: [0, read), up to the first byte 26 or the
  // whole file, and a hash of it, so that an edit anywhere in it shows.
  std::uint64_t read = 0;
  std::uint64_t hash = 0;
  std::string tail;  // the last bytes before read
  LogEnd end;        // how the data ended (a Ctrl-Z, its line, rows behind it)
};

enum class LogChange {
  Same,      // the same file, the same size, the bytes read unchanged
  Appended,  // the same file, grown (or its end after a Ctrl-Z replaced by
             // an append): the bytes read are still its start
  Replaced,  // another file under the name, or the bytes read changed
};

class LogFile {
 public:
  // Opens path for reading; AppError path + "ファイルのOPENに失敗しました。",
  // with the cause in brackets for what is no regular file (a pipe, a device,
  // a folder), which is never waited on.
  explicit LogFile(std::string path);
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  const std::string& path() const { return path_; }
  int fd() const { return fd_; }
  // The size when opened: what the readers below take as the end.
  std::uint64_t size() const { return size_; }

  // The rows of [begin, end) by the reading loop; begin must be a line start.
  // Returns true when a byte 26 ended the data. Line numbers in errors count
  // from begin.
  bool ReadRows(std::uint64_t begin, std::uint64_t end, LogVisitor visit) const;
  bool ReadRows(LogVisitor visit) const { return ReadRows(0, size_, visit); }
  // The same loop, telling how the data ended (a byte 26, its line, rows
  // after it); LogPass::Lines gives the lines unsplit, as the upgrade reads them.
  LogEnd Read(std::uint64_t begin, std::uint64_t end, LogVisitor visit,
              LogPass pass = LogPass::Rows, LogHash* hash = nullptr) const;
  // The bytes of [begin, end) as they are, in blocks.
  void ReadBytes(std::uint64_t begin, std::uint64_t end,
                 FunctionRef<void(std::string_view)> sink) const;
  // The start of the first line after offset: the byte after the next line
  // end (CR LF, LF or a lone CR), or size().
  std::uint64_t NextLineStart(std::uint64_t offset) const;

  // The rows of the whole file, and what a later rewrite checks the log
  // against, kept by the same pass.
  LogSnapshot ReadSeen(LogVisitor visit) const;
  // The same without rows.
  LogSnapshot Snapshot() const;
  // This file as opened, against what an earlier reader saw (one pass over
  // the bytes it read).
  LogChange Since(const LogSnapshot& earlier) const;
  // Whether the path still names this file, at the size it had when opened.
  bool StillInPlace() const;

 private:
  std::size_t ReadAt(char* dest, std::size_t max, std::uint64_t offset) const;
  [[noreturn]] void FailRead(int err) const;

  std::string path_;
  int fd_ = -1;
  std::uint64_t size_ = 0;
  std::uint64_t device_ = 0;
  std::uint64_t inode_ = 0;
};

}  // namespace lw
