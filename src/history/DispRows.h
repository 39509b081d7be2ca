#pragma once
// The texts of the history view's rows, as CP932 bytes: the padding before
// each column's field, the kind labels, the "no rows" row, the arrow row and
// the totals row of billing mode.
//
//   Totals_Row("2024", "03", {12, MakeDuration(25, 0, 5)})
//     -> {"　  集約", "    202403" "00 00:00:00", (the same), "      01:00:05",
//         "       12", "       ①"}

#include <array>
#include <string>
#include <string_view>

#include "history/DispGrid.h"
#include "log/PeriodTotal.h"

namespace lw {

using RowCells = std::array<std::string, DispGrid::kColumns>;

struct DispTexts {
  std::string logLabel;       // "　  ログ": column 0 of a row of kind "1"
  std::string syuuyakuLabel;  // "　  集約": column 0 of any other kind
  // Blanks in front of each column's field: none (the label replaces
  // it), 4, 4, 6, 7, 7.
  std::array<std::string_view, DispGrid::kColumns> padding;
  std::string taisyouNasi;  // "      対象無し", column 1 of the only row
  RowCells arrowRow;        // "　  ↓", 14 blanks "↓" twice, 11, 7, 7
};

// Made once, on first use.
const DispTexts& Disp_Texts();

// The totals row: sNen and sTuki are the texts the edits S_Nen and S_Tuki
// show (CP932), sums those of the fill.
RowCells Totals_Row(std::string_view sNen, std::string_view sTuki, const Period_Total& sums);

// The grid row of row cells, as AddRow takes it.
DispGrid::RowText AsRowText(const RowCells& cells);

}  // namespace lw
