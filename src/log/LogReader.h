#pragma once
// The reading loop shared by every reader of the log (totals, history view,
// aggregation, maintenance list). It reads the file in 1 MiB blocks, splits
// each line in place by the rule of SplitCsvLine and hands the row to a
// callback; nothing is allocated per row or per field, and memory does not grow
// with the log (only with its longest line).
//
//   ReadLog(LogPath(folder), [&](const LogRow& row) {
//     if (row.Field(1) != "1") return;     // Field: 1-based, AppError if missing
//     units += row.IntField(5);            // AppError if not a number
//     time += row.TuusinLength();          // field 4 "hh:mm:ss"
//   });
//
// Between lines bytes 0-32 are skipped (blank lines, CR LF or LF line ends);
// a line runs to the next LF, one CR before it dropped. The first byte 26
// (Ctrl-Z) ends the data, also in the middle of a line. Errors thrown by a
// row's accessors name the file, the line number and the fault; the file is
// closed whatever the callback throws.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/DateTime.h"
#include "log/FunctionRef.h"

namespace lw {

class LogRow {
 public:
  // The file's path as given, for messages; the 1-based line number in the file.
  const std::string& path() const { return *path_; }
  std::int64_t line() const { return line_; }

  std::size_t size() const { return fields_->size(); }
  // 0-based, unchecked; views into the reader's buffer, valid during the callback.
  std::string_view operator[](std::size_t i) const { return (*fields_)[i]; }
  std::span<const std::string_view> fields() const { return *fields_; }

  // 1-based field position as in the log's layout; AppError when the row is shorter.
  std::string_view Field(int pos) const;
  // The whole field read as a number (optional sign, then digits); AppError if not.
  std::int32_t IntField(int pos) const;
  // The first 8 characters of field 2 (S_Date_Time) read as yyyymmdd.
  std::int32_t StartYmd() const;
  // Field 4 (Tuusin): hours from characters 1-2, minutes 4-5, seconds 7-8.
  Duration TuusinLength() const;

  // Ends the reading action: AppError "<path> の <line> 行目: <what>".
  [[noreturn]] void Fail(const std::string& what) const;

 private:
  friend class LogScanner;
  LogRow(const std::string* path, const std::vector<std::string_view>* fields)
      : path_(path), fields_(fields) {}

  const std::string* path_;
  const std::vector<std::string_view>* fields_;
  std::int64_t line_ = 0;
};

using LogVisitor = FunctionRef<void(const LogRow&)>;

// Reads the log file at path from its beginning. A file that cannot be opened:
// AppError path + "ファイルのOPENに失敗しました。".
void ReadLog(const std::string& path, LogVisitor visit);

// The same loop over bytes in memory (modified in place: quoted fields are
// unescaped where they stand). name stands for the file in messages.
void ReadLogMemory(std::span<char> data, const std::string& name, LogVisitor visit);

// The fast splitter: fields of [begin, end) by the rule of SplitCsvLine, as
// views into the same bytes, which it may rewrite to unescape doubled quotes.
// out is cleared first; its capacity is reused.
void SplitCsvInPlace(char* begin, char* end, std::vector<std::string_view>& out);

// Optional '+' or '-', then one or more decimal digits, within 32 bits.
bool ParseLogInt(std::string_view text, std::int32_t& value);

// Incremental form of the loop, for readers that feed their own blocks.
class LogScanner {
 public:
  LogScanner(const std::string& name, LogVisitor visit);
  // Visits every complete line in [begin, end) and returns where the first
  // incomplete one starts (end when none); with last set, the rest is a line.
  // A byte 26 ends the data: the line before it is visited, then stopped().
  char* Feed(char* begin, char* end, bool last);
  bool stopped() const { return stopped_; }

 private:
  const std::string* name_;
  LogVisitor visit_;
  std::vector<std::string_view> fields_;
  std::int64_t line_ = 1;
  bool stopped_ = false;
};

}  // namespace lw
