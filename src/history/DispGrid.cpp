#include "history/DispGrid.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace lw {
namespace {

// Large enough that a block's slack is noise, small enough that the last
// block's unused part is too.
constexpr std::size_t kBlockBytes = std::size_t{4} << 20;

}  // namespace

std::string_view DispGrid::Cell(int row, int column) const {
  if (row < 0 || column < 0 || column >= kColumns) return {};
  const auto r = static_cast<std::size_t>(row);
  if (r >= rowStart_.size()) return {};
  const std::uint32_t* ends = &cellEnd_[r * kColumns];
  const std::uint32_t begin = column == 0 ? 0 : ends[column - 1];
  return {rowStart_[r] + begin, ends[column] - begin};
}

void DispGrid::Reset(int rows) {
  blocks_.clear();
  free_ = nullptr;
  left_ = 0;
  rowStart_ = {};
  cellEnd_ = {};
  rowCount_ = std::max(rows, 0);
}

void DispGrid::Clear() { Reset(rowCount_); }

char* DispGrid::Reserve(std::size_t bytes) {
  if (bytes > left_) {
    const std::size_t size = std::max(kBlockBytes, bytes);
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
    free_ = blocks_.back().get();
    left_ = size;
  }
  char* at = free_;
  free_ += bytes;
  left_ -= bytes;
  return at;
}

void DispGrid::AddRow(const RowText& cells) {
  if (rowStart_.size() != static_cast<std::size_t>(rowCount_)) {
    throw std::logic_error("DispGrid::AddRow after Clear: Reset first");
  }
  if (rowCount_ == std::numeric_limits<int>::max())
    throw std::length_error("DispGrid: too many rows");
  std::size_t bytes = 0;
  for (const CellText& c : cells) bytes += c.prefix.size() + c.text.size();
  if (bytes > std::numeric_limits<std::uint32_t>::max())
    throw std::length_error("DispGrid: row too long");
  char* at = Reserve(bytes);
  rowStart_.push_back(at);
  std::uint32_t end = 0;
  for (const CellText& c : cells) {
    if (!c.prefix.empty()) std::memcpy(at + end, c.prefix.data(), c.prefix.size());
    end += static_cast<std::uint32_t>(c.prefix.size());
    if (!c.text.empty()) std::memcpy(at + end, c.text.data(), c.text.size());
    end += static_cast<std::uint32_t>(c.text.size());
    cellEnd_.push_back(end);
  }
  ++rowCount_;
}

}  // namespace lw
