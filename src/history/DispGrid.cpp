/*
 * Stores grid rows append-only. Reserve hands out bytes from huge-page-aligned blocks, and AddRow
 * copies a row's cells there. AddRow also records the row's start and its six cumulative cell ends
 * in a RowRef, kept in chunks of kRowsPerChunk. Cell finds the RowRef by row number and cuts the
 * cell out between two ends. Reset frees every block and chunk at once.
 */
#include "history/DispGrid.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace lw {
namespace {

// Memory comes in huge-page sized pieces: filling a million rows touches
// over 100 MB, and with 4 KiB pages the page faults alone cost more than the
// copying.
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kBlockBytes = 2 * kHugePage;
// A RowRef of one pointer and six 32-bit ends takes 32 bytes on a 64-bit platform, so one chunk
// holds 65,536 of them.
constexpr std::size_t kRowsPerChunk = kHugePage / 32;

}  // namespace

DispGrid::Block DispGrid::Allocate(std::size_t bytes) {
  // Rounded up to a multiple of the alignment, as aligned_alloc needs: a 5 MB request becomes 6
  // MiB.
  const std::size_t size = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* p = std::aligned_alloc(kHugePage, size);
  if (p == nullptr) throw std::bad_alloc();
  ::madvise(p, size, MADV_HUGEPAGE);  // a hint: without it, small pages
  return Block(static_cast<char*>(p));
}

std::string_view DispGrid::Cell(int row, int column) const {
  if (row < 0 || row >= stored_ || column < 0 || column >= kColumns) return {};
  const auto r = static_cast<std::size_t>(row);
  const auto* chunk = reinterpret_cast<const RowRef*>(index_[r / kRowsPerChunk].get());
  const RowRef& ref = chunk[r % kRowsPerChunk];
  // Ends are cumulative, so in a row with ends 10 and 31, column 1 spans bytes 10 to 31.
  const std::uint32_t begin = column == 0 ? 0 : ref.end[column - 1];
  return {ref.start + begin, ref.end[column] - begin};
}

void DispGrid::Reset(int rows) {
  blocks_.clear();
  index_.clear();
  free_ = nullptr;
  left_ = 0;
  stored_ = 0;
  rowCount_ = std::max(rows, 0);
}

void DispGrid::Clear() { Reset(rowCount_); }

char* DispGrid::Reserve(std::size_t bytes) {
  if (bytes > left_) {
    // A row larger than a block gets a block of its own size, and the rest of the previous block
    // stays unused.
    const std::size_t size = std::max(kBlockBytes, bytes);
    blocks_.push_back(Allocate(size));
    free_ = blocks_.back().get();
    left_ = size;
  }
  char* at = free_;
  free_ += bytes;
  left_ -= bytes;
  return at;
}

void DispGrid::AddRow(const RowText& cells) {
  // This holds after Reset(0), but not after the constructor, after Reset(n > 0) or after Clear of
  // a grid with rows.
  if (stored_ != rowCount_) throw std::logic_error("DispGrid::AddRow after Clear: Reset first");
  if (rowCount_ == std::numeric_limits<int>::max()) throw std::length_error("DispGrid: rows");
  std::size_t bytes = 0;
  for (const CellText& c : cells) bytes += c.prefix.size() + c.text.size();
  if (bytes > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("DispGrid: row");

  const auto r = static_cast<std::size_t>(stored_);
  if (r % kRowsPerChunk == 0) index_.push_back(Allocate(kRowsPerChunk * sizeof(RowRef)));
  RowRef& ref = reinterpret_cast<RowRef*>(index_.back().get())[r % kRowsPerChunk];
  char* at = Reserve(bytes);
  ref.start = at;
  std::uint32_t end = 0;
  for (int column = 0; column < kColumns; ++column) {
    const CellText& c = cells[static_cast<std::size_t>(column)];
    if (!c.prefix.empty()) std::memcpy(at + end, c.prefix.data(), c.prefix.size());
    end += static_cast<std::uint32_t>(c.prefix.size());
    if (!c.text.empty()) std::memcpy(at + end, c.text.data(), c.text.size());
    end += static_cast<std::uint32_t>(c.text.size());
    ref.end[column] = end;
  }
  ++stored_;
  ++rowCount_;
}

}  // namespace lw
