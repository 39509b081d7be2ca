#pragma once
// The maintenance list's copy of the log: one entry per row, in file order,
// with the six field texts exactly as read (or as corrected), its Keep_Flag
// and the mark its list line shows. A million rows fit in one byte buffer of
// the fields, six end offsets and one byte of state per row.
//
//   Edit_Data data;
//   data.Load(LogFile(LogPath(folder)));   // row "1","20240301 21:03:15",...
//   data.Entry(0, 1)   -> "20240301 21:03:15"   (entries 0-5 = fields 1-6)
//   data.List_Line(0)  -> "   ログ    20240301 21:03:15     ...     　     " (CP932)
//   data.Mark_Sakujyo(0);   data.Keep_Flag(0) -> "0", the line starts "   削除    "
//   data.Correct(0, texts); data.Keep_Flag(0) -> "1", the line starts "   修正    "
//
// A row with fewer than six fields has its missing entries empty; fields
// after the sixth are not kept.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "log/LogFile.h"

namespace lw {

inline constexpr int kEditEntries = 6;  // Kubun, S_Date_Time, E_Date_Time, Tuusin, Dosuu, Nisuu

enum class Edit_Mark : std::uint8_t {
  Log,       // as loaded, Kubun not "9"
  Syuuyaku,  // as loaded, Kubun "9"
  Sakujyo,   // marked for deletion
  Syuusei,   // corrected
};

// The nine-character mark a list line starts with, CP932.
std::string_view Edit_Mark_Text(Edit_Mark mark);

class Edit_Data {
 public:
  using Entries = std::array<std::string, kEditEntries>;

  // Replaces the contents by the rows of log, read once from its start, and
  // remembers which bytes were read. On an error the contents are empty.
  void Load(const LogFile& log);
  void Clear();

  std::size_t size() const { return state_.size(); }
  // The index of the last row; -1 when there is none.
  int Edit_Last() const { return static_cast<int>(size()) - 1; }

  std::string_view Entry(std::size_t row, int entry) const;
  Edit_Mark Mark(std::size_t row) const { return static_cast<Edit_Mark>(state_[row] & kMarkBits); }
  bool Keep(std::size_t row) const { return Mark(row) != Edit_Mark::Sakujyo; }
  // "1": written back; "0": marked for deletion.
  std::string_view Keep_Flag(std::size_t row) const { return Keep(row) ? "1" : "0"; }
  // The mark followed by entries 1 to 5, each followed by five spaces.
  std::string List_Line(std::size_t row) const;

  void Mark_Sakujyo(std::size_t row);
  // New texts for entries 0-5; the row is kept again and marked corrected.
  void Correct(std::size_t row, Entries entries);

  // The log file and size the last Load read.
  const LogSnapshot& snapshot() const { return snapshot_; }

 private:
  static constexpr std::uint8_t kMarkBits = 0x3;
  static constexpr std::uint8_t kCorrectedBit = 0x4;  // texts are in corrected_

  void Swap(Edit_Data& other) noexcept;

  std::string bytes_;                // the fields of every row, back to back
  std::vector<std::uint32_t> ends_;  // end of field k of row i at [6 * i + k]
  std::vector<std::uint8_t> state_;  // Edit_Mark | kCorrectedBit
  std::unordered_map<std::size_t, Entries> corrected_;
  LogSnapshot snapshot_;
};

}  // namespace lw
