/*
 * Reads the log once per fill, adding a grid row for each chosen log row and summing units and
 * time. In billing mode it also sums by period and ends with the arrow and totals rows. When
 * nothing matched, it ends with the single 対象無し row instead.
 */
#include "history/Fill_Grid.h"

#include "history/DateEdits.h"
#include "history/DispRows.h"
#include "log/KakinKikan.h"

namespace lw {
namespace {

// Add_Grid_Row: the row's six fields with their padding, the kind as a label.
// Every field is looked at before the grid grows, so an unusable row adds nothing.
void Add_Grid_Row(const LogRow& row, int dispMode, DispGrid& grid, int& added) {
  const std::string_view kubun = row.Field(1);
  // Billing mode never shows aggregate rows of kind "9".
  if (dispMode == kDispBilling && kubun == "9") return;
  const DispTexts& t = Disp_Texts();
  DispGrid::RowText cells;
  cells[0] = {kubun == "1" ? t.logLabel : t.syuuyakuLabel, {}};
  for (int column = DispGrid::kColumns - 1; column >= 1; --column) {
    cells[static_cast<std::size_t>(column)] = {t.padding[static_cast<std::size_t>(column)],
                                               row.Field(column + 1)};
  }
  grid.AddRow(cells);
  ++added;
}

// Billing mode also sums by period, for the aggregation.
void AddToSums(const LogRow& row, Disp_Fill& fill, bool byPeriod) {
  const std::int32_t units = row.IntField(5);
  const Duration time = row.TuusinLength();
  fill.sums.units += units;
  fill.sums.time += time;
  if (!byPeriod) return;
  fill.periods.Add(row, units, time);
}

}  // namespace

Disp_Fill Fill_Grid(const std::string& logPath, const Disp_Choice& choice, int dispMode,
                    std::string_view sNen, std::string_view sTuki, DispGrid& grid) {
  Disp_Fill fill;
  fill.choice = choice;
  grid.Reset(0);
  const LogFile log(logPath);
  const bool byPeriod = dispMode == kDispBilling;
  if (byPeriod) fill.periods = AggregateSums(choice.simebi);
  if (choice.selection == kZenbu) {
    fill.snapshot = log.ReadSeen([&](const LogRow& row) {
      Add_Grid_Row(row, dispMode, grid, fill.added);
      // Every row but kind "9" is summed, even in history mode, where kind "9" rows are still
      // shown.
      if (row.Field(1) != "9") AddToSums(row, fill, byPeriod);
    });
  } else {
    fill.snapshot = log.ReadSeen([&](const LogRow& row) {
      // A range shows only rows of kind "1" whose start date In_Kikan places inside the range.
      if (In_Kikan(row.StartYmd(), choice.startYmd, choice.endYmd) != 1) return;
      if (row.Field(1) != "1") return;
      Add_Grid_Row(row, dispMode, grid, fill.added);
      AddToSums(row, fill, byPeriod);
    });
  }

  const DispTexts& t = Disp_Texts();
  if (fill.added == 0) {
    // Empty in every column but 1. No arrow or totals row follows, so totalsRow stays false.
    DispGrid::RowText only{};
    only[1] = {{}, t.taisyouNasi};
    grid.AddRow(only);
    return fill;
  }
  if (dispMode == kDispBilling) {
    // The arrow row lands at index added and the totals row at added + 1, which is where
    // Disp_Export_Rows looks for it.
    grid.AddRow(AsRowText(t.arrowRow));
    grid.AddRow(AsRowText(Totals_Row(sNen, sTuki, fill.sums)));
    fill.totalsRow = true;
  }
  return fill;
}

JikkouCheck DispJikkouCheck(int selection, Kakin_Kikan& kikan) {
  if (selection < 0) return {"選択区分が設定されていません。", false};
  if (selection == kZenbu) return {};
  Set_Kikan_YMD(kikan);
  // An End_YMD below Start_YMD, such as 20240331 against 20240401, is refused, and the start year
  // gets the focus.
  if (kikan.End_YMD < kikan.Start_YMD) return {"日付の大小関係が矛盾しています。", true};
  return {};
}

Syuuyaku_Input SyuuyakuInputOf(const Disp_Fill& fill) {
  return {fill.choice.selection, fill.choice.startYmd, fill.choice.endYmd, fill.periods};
}

}  // namespace lw
