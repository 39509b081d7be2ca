/*
 * Turns the grid a fill left into CSV rows. The header is converted from UTF-8 on each call; the
 * log rows, and optionally the totals row, are copied cell by cell as the grid stores them.
 */
#include "history/DispExport.h"

#include <string>

#include "common/Sjis.h"

namespace lw {
namespace {

CsvRow RowOf(const DispGrid& grid, int row) {
  CsvRow cells;
  cells.reserve(DispGrid::kColumns);
  for (int column = 0; column < DispGrid::kColumns; ++column) {
    cells.emplace_back(grid.Cell(row, column));
  }
  return cells;
}

}  // namespace

CsvRow Disp_Export_Header() {
  CsvRow header;
  for (const char* text : kDispHeader) header.push_back(FromUtf8(text));
  return header;
}

std::vector<CsvRow> Disp_Export_Rows(const DispGrid& grid, int added, bool totalsRow) {
  std::vector<CsvRow> rows;
  rows.reserve(static_cast<std::size_t>(added) + 1);
  for (int row = 0; row < added && row < grid.rowCount(); ++row) rows.push_back(RowOf(grid, row));
  // A billing fill of two log rows gives added 2, the arrow at 2 and the totals at 3, so the arrow
  // row is never exported.
  const int totals = added + 1;  // after the arrow row
  if (totalsRow && totals < grid.rowCount()) rows.push_back(RowOf(grid, totals));
  return rows;
}

}  // namespace lw
