#pragma once
// The fill of the history view (実行): which log rows the grid shows, their
// sums, and in billing mode the arrow and totals rows. The window only shows
// the grid this leaves.
//
//   DispGrid grid;
//   Disp_Fill f = Fill_Grid(LogPath(folder), {kZenbu, 0, 0}, kDispBilling, "2024", "03", grid);
//   // grid: every row of kind "1" of the log, the arrow row, the totals row;
//   // f.totalsRow: true; f.snapshot: the bytes the fill read, for the aggregation

#include <string>
#include <string_view>

#include "history/DispGrid.h"
#include "log/ClosingDay.h"
#include "log/KakinKikan.h"
#include "log/LogFile.h"
#include "log/PeriodTotal.h"
#include "log/Syuuyaku.h"

namespace lw {

// Disp_Mode
inline constexpr int kDispHistory = 1;
inline constexpr int kDispBilling = 2;

// The selection kinds of RG_Sentaku_Kubun.
inline constexpr int kKongetu = 0;    // 今月分
inline constexpr int kZenbu = 1;      // 全て
inline constexpr int kHanisitei = 2;  // 範囲指定

// What a fill chose its rows by; the aggregation works on the same.
struct Disp_Choice {
  int selection = -1;
  int startYmd = 0;  // not used for 全て
  int endYmd = 0;
  int simebi = ClosingDay::kLastItem;  // the closing day in force: the periods 集約 folds by
};

struct Disp_Fill {
  Disp_Choice choice;
  int added = 0;  // log rows shown
  Period_Total sums;
  bool totalsRow = false;  // billing mode with rows: arrow and totals rows follow them
  LogSnapshot snapshot;    // the log as the fill read it
  AggregateSums periods;   // billing mode: the sums by billing period, for the aggregation
};

// Fills grid from the log at logPath. sNen and sTuki (CP932) are the texts the
// edits S_Nen and S_Tuki show, for the totals row. A missing log or an
// unusable row throws AppError; the rows added before stay in grid, without
// arrow or totals rows.
Disp_Fill Fill_Grid(const std::string& logPath, const Disp_Choice& choice, int dispMode,
                    std::string_view sNen, std::string_view sTuki, DispGrid& grid);

// 実行's checks before a fill, in this order: a selection is chosen; for a
// range (今月分, 範囲指定) kikan's Start_YMD and End_YMD are taken from its
// six texts (Set_Kikan_YMD, which throws AppError for a text that is not a
// number) and must not run backwards.
struct JikkouCheck {
  std::string message;      // for the plain box; "" when the fill may run
  bool focusStart = false;  // the dates run backwards: the start year takes the focus
};
JikkouCheck DispJikkouCheck(int selection, Kakin_Kikan& kikan);

// 集約's input after a billing fill: the fill's choice and its sums by period.
Syuuyaku_Input SyuuyakuInputOf(const Disp_Fill& fill);

}  // namespace lw
