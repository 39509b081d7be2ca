#pragma once
// The reading loop shared by every reader of the log (totals, history view,
// aggregation, maintenance list) and by the start-up upgrade. It reads in
// blocks, splits each line in place by the rule of SplitCsvLine and hands the
// row to a callback; nothing is allocated per row or per field, and memory
// does not grow with the log (only with its longest line). Files are read
// through LogFile (LogFile.h); ReadLogBlocks runs the loop over any source.
//
//   LogFile(LogPath(folder)).ReadRows([&](const LogRow& row) {
//     if (row.Field(1) != "1") return;     // Field: 1-based, AppError if missing
//     units += row.IntField(5);            // AppError if not a number
//     time += row.TuusinLength();          // field 4 "hh:mm:ss"
//   });
//
// One rule for line ends: CR LF, LF and a lone CR each end a line (and count
// one in line numbers). Between lines bytes 0-32 are skipped. The first byte
// 26 (Ctrl-Z) ends the data, also in the middle of a line. Errors thrown by a
// row's accessors name the file, the line number and the fault.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/DateTime.h"
#include "log/FunctionRef.h"

namespace lw {

// Optional '+' or '-', then one or more decimal digits, within 32 bits; no
// blanks, no locale. Inline: it runs for several fields of every row.
inline bool ParseLogInt(std::string_view text, std::int32_t& value) {
  const char* p = text.data();
  const char* end = p + text.size();
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  if (p == end) return false;
  std::uint64_t magnitude = 0;
  const bool mayOverflow = end - p > 9;  // nine digits always fit
  for (; p != end; ++p) {
    const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
    if (digit > 9) return false;
    magnitude = magnitude * 10 + digit;
    if (mayOverflow && magnitude > 2147483648u) return false;  // stays above once above
  }
  if (!negative && magnitude > 2147483647u) return false;
  value = negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))
                   : static_cast<std::int32_t>(magnitude);
  return true;
}

// Exactly eight decimal digits, eight at a time (the date of every row).
inline bool ParseEightDigits(const char* s, std::int32_t& value) {
  std::uint64_t v;
  std::memcpy(&v, s, 8);
  // Every byte 0x30..0x39: its high nibble 3, and adding 6 does not carry out.
  if (((v & 0xF0F0F0F0F0F0F0F0u) | (((v + 0x0606060606060606u) & 0xF0F0F0F0F0F0F0F0u) >> 4)) !=
      0x3333333333333333u) {
    return false;
  }
  std::uint32_t n = 0;  // the first byte is the most significant digit
  for (int i = 0; i < 8; ++i) n = n * 10 + static_cast<std::uint32_t>((v >> (8 * i)) & 0xF);
  value = static_cast<std::int32_t>(n);
  return true;
}

// Ends every message about an unusable row: where the user can mend it.
inline constexpr const char* kRowFixHint = "この行は「実績修正・削除」で修正または削除できます。";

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
  std::string_view Field(int pos) const {
    if (pos < 1 || static_cast<std::size_t>(pos) > fields_->size()) FailMissing(pos);
    return (*fields_)[static_cast<std::size_t>(pos - 1)];
  }
  // The whole field read as a number (optional sign, then digits); AppError if not.
  std::int32_t IntField(int pos) const {
    const std::string_view text = Field(pos);
    std::int32_t value = 0;
    if (!ParseLogInt(text, value)) FailNumber(pos, text);
    return value;
  }
  // The first 8 characters of field 2 (S_Date_Time) read as yyyymmdd.
  std::int32_t StartYmd() const {
    const std::string_view date = Field(2).substr(0, 8);
    std::int32_t value = 0;
    if (date.size() == 8 && ParseEightDigits(date.data(), value)) return value;
    if (!ParseLogInt(date, value)) FailDate(date);
    return value;
  }
  // Field 4 (Tuusin): hours from characters 1-2, minutes 4-5, seconds 7-8, each
  // read as a number like any field (so a sign is accepted, a blank is not).
  Duration TuusinLength() const {
    const std::string_view text = Field(4);
    if (text.size() >= 8) {  // the usual "hh:mm:ss": six digits, read directly
      const auto d = [&](std::size_t i) {
        return static_cast<unsigned>(static_cast<unsigned char>(text[i])) - unsigned{'0'};
      };
      if (d(0) <= 9 && d(1) <= 9 && d(3) <= 9 && d(4) <= 9 && d(6) <= 9 && d(7) <= 9) {
        return MakeDuration(d(0) * 10 + d(1), d(3) * 10 + d(4), d(6) * 10 + d(7));
      }
    }
    std::int32_t part[3];
    for (std::size_t i = 0; i < 3; ++i) {
      const std::size_t at = 3 * i;
      const std::string_view two = at < text.size() ? text.substr(at, 2) : std::string_view{};
      if (!ParseLogInt(two, part[i])) FailTuusin(text);
    }
    return MakeDuration(part[0], part[1], part[2]);
  }

  // Lines pass only: the line from its first non-blank byte to its line end.
  std::string_view text() const { return text_; }

  // Ends the reading action: AppError "<path> の <line> 行目: <what>" and a
  // pointer to 実績修正・削除, where such a row is corrected or removed.
  [[noreturn]] void Fail(const std::string& what) const;

 private:
  [[noreturn, gnu::cold, gnu::noinline]] void FailMissing(int pos) const;
  [[noreturn, gnu::cold, gnu::noinline]] void FailNumber(int pos, std::string_view text) const;
  [[noreturn, gnu::cold, gnu::noinline]] void FailDate(std::string_view date) const;
  [[noreturn, gnu::cold, gnu::noinline]] void FailTuusin(std::string_view text) const;

  friend class LogScanner;  // the loop, in LogReader.cpp
  LogRow(const std::string* path, const std::vector<std::string_view>* fields)
      : path_(path), fields_(fields) {}

  const std::string* path_;
  const std::vector<std::string_view>* fields_;
  std::int64_t line_ = 0;
  std::string_view text_;
};

using LogVisitor = FunctionRef<void(const LogRow&)>;

enum class LogPass {
  Rows,   // every reader: lines split into fields; a byte 26 ends the data
  Lines,  // the upgrade: lines unsplit (LogRow::text); a byte 26 is a blank
          // that also ends a line's text, so the data goes on after it
};

// How the data of one read ended.
struct LogEnd {
  bool ctrlZ = false;          // a byte 26 ended the data
  std::int64_t ctrlZLine = 0;  // the line it stands on
  bool rowsAfter = false;      // bytes other than 0-32 and 26 follow it: rows nobody reads
  std::uint64_t ctrlZAt = 0;   // its offset from the start of the read
};

class LogHash;

// The loop over any source: read(dest, max) fills up to max bytes and returns
// how many, 0 at the end (errors are the source's to throw). name stands for
// the file in messages. After a byte 26 the source is read on only as far as
// it takes to see whether rows follow. With hash, the bytes the loop reads
// (up to the first byte 26 in the Rows pass) are added to it as they come.
using LogSource = FunctionRef<std::size_t(char* dest, std::size_t max)>;
LogEnd ReadLogBlocks(LogSource read, const std::string& name, LogVisitor visit,
                     std::size_t blockSize = std::size_t{1} << 20, LogPass pass = LogPass::Rows,
                     LogHash* hash = nullptr);

// The one splitter: fields of [begin, end) by the rule of SplitCsvLine, as
// views into the same bytes, which it may rewrite to unescape doubled quotes.
// out is cleared first; its capacity is reused.
void SplitCsvInPlace(char* begin, char* end, std::vector<std::string_view>& out);

}  // namespace lw
