#pragma once
// TMRV_CSV writes log lines: up to 100 items as one line of quoted,
// comma-separated fields ending in CR LF. SplitCsvLine is the one rule by which
// every reader splits a line back into fields. All texts are CP932 bytes.
//
//   TMRV_CSV w;                       // ItemCount 6, "," and "\"" set by the caller
//   w.OpenAppend(path);               // refused or failed: w.ErrorDetect == true
//   w.Item[1] = "1"; ...; w.WriteLine();
//   w.Close();                        // write or close failure: AppError
//
//   SplitCsvLine(R"( "a" , b c,,"x""y")") -> {"a", "b", "c", "", "x\"y"}

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lw {

// Item[1] to Item[100]; any other index is a programming error.
class CsvItems {
 public:
  std::string& operator[](int i);
  const std::string& operator[](int i) const;

 private:
  std::array<std::string, 100> items_;
};

class TMRV_CSV {
 public:
  TMRV_CSV() = default;
  TMRV_CSV(const TMRV_CSV&) = delete;
  TMRV_CSV& operator=(const TMRV_CSV&) = delete;
  // Best effort: writes what is still buffered and closes, never throws.
  // Every user closes before this runs; it only matters after an exception.
  ~TMRV_CSV();

  std::string FileName;
  std::string text;                     // the line of the last WriteLine, no line end
  std::string Kugirimoji = ",";         // kept for the callers; WriteLine always uses ","
  std::string MojiretsuNinsiki = "\"";  // written around every item; empty: bare items
  int ItemCount = 0;
  bool eof = false;  // set by callers, read by nobody
  bool ErrorDetect = false;
  CsvItems Item;

  // Create or empty the file for writing.
  void OpenWrite(const std::string& path);
  // Open an existing file at its end; a missing file is a failure, never created.
  // Trailing Ctrl-Z bytes with only blanks after them are cut off first
  // (readers stop at the first one). If the file is then not empty and does
  // not end in CR LF (a row cut short by a crash, or a hand edit), the first
  // line written starts with CR LF so that the new row is never glued to the
  // old text. What is appended is whole or not at all: a write or sync that
  // fails cuts the file back to its size before the append.
  void OpenAppend(const std::string& path);
  // Items 1..ItemCount as one line; throws AppError when not open or when
  // buffered output cannot be written.
  void WriteLine();
  // Bytes written as they are, after the lines before them (a tail of the log
  // copied unchanged); AppError when not open or when output fails.
  void WriteRaw(std::string_view bytes);
  // Writes out what is buffered, fsyncs, closes; AppError on failure (the
  // component is closed afterwards in any case).
  void Close();

  bool IsOpen() const { return fd_ >= 0; }

 private:
  enum class Mode { Write, Append };
  void Open(const std::string& path, Mode mode);
  int OpenFile(int flags) const;
  int OpenForAppend();
  bool PrepareAppend();
  void Flush();
  // Append mode: the file cut back to appendFrom_ and synced; false if not.
  bool RollBack();
  [[noreturn]] void FailIo(int err);

  int fd_ = -1;
  bool created_ = false;         // opened by OpenWrite: the folder entry is synced on Close
  bool readable_ = false;        // opened for appending with read access
  std::int64_t appendFrom_ = 0;  // the size before the append
  std::string pending_;          // whole lines not yet handed to write()
};

// The reading rule of every log reader, on one line without its line end:
// skip codes 1-32; a field starting with a double quote runs to the next quote
// not followed by another one, each pair standing for one quote; any other field
// runs to the next comma or code 1-32; blanks and one comma between fields are
// dropped, and text right after a closing quote starts the next field.
// A quoted field whose closing quote is missing takes the rest of the line
// (pairs still standing for one quote): the writer never leaves one open, and
// keeping the text shows the user what is there. The readers split with
// SplitCsvInPlace (LogReader.h), which this copies the line for.
std::vector<std::string> SplitCsvLine(std::string_view line);

}  // namespace lw
