/*
 * Builds the fixed CP932 texts of the view once and the totals row from them. AsRowText hands row
 * cells to DispGrid::AddRow without copying them.
 */
#include "history/DispRows.h"

#include "common/Sjis.h"

namespace lw {

const DispTexts& Disp_Texts() {
  static const DispTexts texts = [] {
    DispTexts t;
    t.logLabel = FromUtf8("　  ログ");
    t.syuuyakuLabel = FromUtf8("　  集約");
    // These views refer to string literals, so they stay valid as long as the static texts do.
    t.padding = {"", "    ", "    ", "      ", "       ", "       "};
    t.taisyouNasi = FromUtf8("      対象無し");
    const std::string arrow = FromUtf8("↓");
    t.arrowRow = {FromUtf8("　  ↓"),
                  std::string(14, ' ') + arrow,
                  std::string(14, ' ') + arrow,
                  std::string(11, ' ') + arrow,
                  std::string(7, ' ') + arrow,
                  std::string(7, ' ') + arrow};
    return t;
  }();
  return texts;
}

RowCells Totals_Row(std::string_view sNen, std::string_view sTuki, const Period_Total& sums) {
  const DispTexts& t = Disp_Texts();
  std::string date(t.padding[1]);
  // Day "00" stands for the whole month: "2024" and "03" give "    20240300 00:00:00", which is
  // used for both date columns.
  date.append(sNen).append(sTuki).append("00 00:00:00");
  return {t.syuuyakuLabel,
          date,
          date,
          std::string(t.padding[3]) + FormatHms(sums.time),
          std::string(t.padding[4]) + std::to_string(sums.units),
          std::string(t.padding[5]) + Nisuu_Text(sums.time).mark};
}

DispGrid::RowText AsRowText(const RowCells& cells) {
  DispGrid::RowText row;
  // The views point into cells, so cells must outlive the AddRow call that copies the bytes.
  for (std::size_t i = 0; i < cells.size(); ++i) row[i] = {{}, cells[i]};
  return row;
}

}  // namespace lw
