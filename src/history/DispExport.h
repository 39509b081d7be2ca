#pragma once
// What the history view's CSV export writes: the header and the rows a fill
// put on show, as the grid holds them (CP932, padded; Export_Csv trims them).
//
//   billing fill of two log rows: grid rows 0, 1 (log rows), 2 (arrow), 3 (totals)
//   Disp_Export_Rows(grid, 2, true)  -> rows 0, 1 and 3
//   a fill that found nothing ("対象無し"): Disp_Export_Rows(grid, 0, false) -> {}

#include <array>
#include <vector>

#include "history/CsvExport.h"
#include "history/DispGrid.h"

namespace lw {

// The header row as the grid shows it (UTF-8).
inline constexpr std::array<const char*, DispGrid::kColumns> kDispHeader = {
    "　　区分",      "　　開始-日付-時間", "　　終了-日付-時間",
    "　　 通信時間", "　　 度数",          "　　日数"};

// kDispHeader in CP932, as Export_Csv takes cells.
CsvRow Disp_Export_Header();

// The added log rows and, with totalsRow, the totals row after the arrow row.
std::vector<CsvRow> Disp_Export_Rows(const DispGrid& grid, int added, bool totalsRow);

}  // namespace lw
