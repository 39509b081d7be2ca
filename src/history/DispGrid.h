#pragma once
// The data rows of the history view's grid (row 0, the header, belongs to the
// window), kept compactly: every cell's CP932 bytes back to back in large
// blocks, and per row one entry of 32 bytes (where the row starts, where each
// of its six cells ends). A million log rows take about 115 MB, nothing is
// ever moved once stored, and reading a cell is a lookup, never a parse.
//
//   DispGrid grid;                 // one empty data row: "the grid has 2 rows"
//   grid.Reset(0);                 // only the header
//   grid.AddRow({{{"　  ", "ログ"}, {"    ", "20240301 10:00:00"}, ...}});
//   grid.Cell(0, 1)  -> "    20240301 10:00:00"
//   grid.Clear();                  // every cell empty, still one row

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

namespace lw {

class DispGrid {
 public:
  static constexpr int kColumns = 6;

  // A cell is prefix followed by text: the padding and the field, without
  // building the joined text first.
  struct CellText {
    std::string_view prefix;
    std::string_view text;
  };
  using RowText = std::array<CellText, kColumns>;

  DispGrid() { Reset(1); }

  // Data rows shown, cleared ones included.
  int rowCount() const { return rowCount_; }
  // The cell's bytes; empty for a cleared or never-filled row. Valid until
  // the next Reset or Clear.
  std::string_view Cell(int row, int column) const;

  // rows empty data rows, the stored cells released.
  void Reset(int rows);
  // Every cell empty, the number of rows kept.
  void Clear();
  // Only after Reset: appends one row.
  void AddRow(const RowText& cells);

 private:
  struct RowRef {
    const char* start;
    std::uint32_t end[kColumns];  // from start
  };
  struct Free {
    void operator()(void* p) const { std::free(p); }
  };
  using Block = std::unique_ptr<char[], Free>;

  static Block Allocate(std::size_t bytes);
  char* Reserve(std::size_t bytes);

  std::vector<Block> blocks_;  // cell bytes
  char* free_ = nullptr;       // next unused byte of the last block
  std::size_t left_ = 0;       // unused bytes in the last block
  std::vector<Block> index_;   // RowRef chunks of kRowsPerChunk
  int stored_ = 0;             // rows with cells
  int rowCount_ = 0;
};

}  // namespace lw
