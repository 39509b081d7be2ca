/*
 * Keeps the listed log rows in parallel stores: bytes_ holds every field back to back, ends_ six
 * cumulative ends per row, state_ one mark byte per row, and a map holds the replaced texts of
 * corrected rows. Load fills a fresh object and swaps it in. Entry reads through the corrected
 * bit. Mark_Sakujyo and Correct change only state_ and the map.
 */
#include "history/Edit_Data.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "common/AppError.h"
#include "common/Sjis.h"

namespace lw {
namespace {

constexpr std::string_view kSeparator = "     ";

// A typical row takes about 65 bytes of the file: room for that many rows
// at once, so the offsets do not move while loading a usual log.
constexpr std::uint64_t kBytesPerRowGuess = 60;

}  // namespace

std::string_view Edit_Mark_Text(Edit_Mark mark) {
  static const std::array<std::string, 4> texts = {FromUtf8("   ログ    "), FromUtf8("   集約    "),
                                                   FromUtf8("   削除    "),
                                                   FromUtf8("   修正    ")};
  return texts[static_cast<std::size_t>(mark)];
}

void Edit_Data::Clear() {
  // Swapped out rather than cleared, so the memory of a million rows goes back.
  Edit_Data empty;
  Swap(empty);
}

void Edit_Data::Swap(Edit_Data& other) noexcept {
  bytes_.swap(other.bytes_);
  ends_.swap(other.ends_);
  state_.swap(other.state_);
  corrected_.swap(other.corrected_);
  std::swap(snapshot_, other.snapshot_);
}

void Edit_Data::Load(const LogFile& log) {
  // Cleared first, so a throw from the size check or from the read leaves this object empty.
  Clear();
  // Field ends are 32-bit offsets into one buffer no larger than the file.
  if (log.size() > std::numeric_limits<std::uint32_t>::max()) {
    throw AppError(log.path() + "ファイルが大きすぎるため一覧に読み込めません。");
  }
  Edit_Data fresh;
  fresh.bytes_.reserve(static_cast<std::size_t>(log.size()));
  const auto rowsGuess = static_cast<std::size_t>(log.size() / kBytesPerRowGuess + 16);
  fresh.ends_.reserve(rowsGuess * kEditEntries);
  fresh.state_.reserve(rowsGuess);
  fresh.snapshot_ = log.ReadSeen([&](const LogRow& row) {
    // A missing field still pushes an end, equal to the previous one, so every row has exactly six
    // ends and its missing entries are empty.
    const std::size_t fields = std::min<std::size_t>(row.size(), kEditEntries);
    for (std::size_t k = 0; k < kEditEntries; ++k) {
      if (k < fields) fresh.bytes_.append(row[k]);
      fresh.ends_.push_back(static_cast<std::uint32_t>(fresh.bytes_.size()));
    }
    const bool aggregate = fields > 0 && row[0] == "9";
    fresh.state_.push_back(
        static_cast<std::uint8_t>(aggregate ? Edit_Mark::Syuuyaku : Edit_Mark::Log));
  });
  Swap(fresh);
}

std::string_view Edit_Data::Entry(std::size_t row, int entry) const {
  const auto k = static_cast<std::size_t>(entry);
  if (row >= size() || k >= kEditEntries) throw std::out_of_range("Edit_Data::Entry");
  if ((state_[row] & kCorrectedBit) != 0) return corrected_.at(row)[k];
  const std::size_t at = row * kEditEntries + k;
  // Row 1, entry 0 begins at ends_[5], the end of row 0's last field.
  const std::uint32_t begin = at == 0 ? 0 : ends_[at - 1];
  return std::string_view(bytes_).substr(begin, ends_[at] - begin);
}

std::string Edit_Data::List_Line(std::size_t row) const {
  std::string line(Edit_Mark_Text(Mark(row)));
  for (int k = 1; k <= 5; ++k) {
    line += Entry(row, k);
    line += kSeparator;
  }
  return line;
}

void Edit_Data::Mark_Sakujyo(std::size_t row) {
  // The corrected bit survives, so a deleted corrected row still reads its corrected texts.
  state_.at(row) = static_cast<std::uint8_t>((state_[row] & kCorrectedBit) |
                                             static_cast<std::uint8_t>(Edit_Mark::Sakujyo));
}

void Edit_Data::Correct(std::size_t row, Entries entries) {
  state_.at(row) =
      static_cast<std::uint8_t>(kCorrectedBit | static_cast<std::uint8_t>(Edit_Mark::Syuusei));
  // Inserts or replaces the row's texts, and it also lifts a deletion mark.
  corrected_[row] = std::move(entries);
}

}  // namespace lw
