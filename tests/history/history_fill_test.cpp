/*
 * Drives Fill_Grid over logs written into a temporary folder and compares the grid it leaves, read
 * through Shown, with expected rows cell by cell. Parameterized cases cover the history and
 * billing displays under the all, this-period and range choices; billing adds an arrow row and a
 * totals row and sets totalsRow. Other tests show that an unusable row or a missing log throws
 * AppError and keeps only the rows added before it, and that the totals row builds its dates from
 * the year and month texts. Further tests cover DispJikkouCheck's message, focus and range, the
 * sums SyuuyakuInputOf hands on, and DispGrid's Clear and rows spread over several blocks.
 */
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "common/AppError.h"
#include "common/Sjis.h"
#include "history/DispGrid.h"
#include "history/Fill_Grid.h"
#include "log/DataAccess.h"
#include "support/LogRows.h"
#include "support/TestFiles.h"

namespace lw {
namespace {

using test::Aggr;
using test::Conn;
using test::Line;

// Every data row of the grid as "c0|c1|c2|c3|c4|c5" in UTF-8.
std::vector<std::string> Shown(const DispGrid& grid) {
  std::vector<std::string> rows;
  // rowCount counts only data rows, so row 0 is the first row below the header.
  for (int r = 0; r < grid.rowCount(); ++r) {
    std::string row;
    for (int c = 0; c < DispGrid::kColumns; ++c) {
      if (c > 0) row += '|';
      // Cells are converted with ToUtf8 so that the expected rows can be written as UTF-8
      // literals.
      row += ToUtf8(grid.Cell(r, c));
    }
    rows.push_back(row);
  }
  return rows;
}

// The single row a fill leaves when no row qualifies, in the history and billing displays alike.
const std::string kNone = "|      対象無し||||";
// The row a billing fill puts between the listed rows and the totals row.
const std::string kArrow = "　  ↓|              ↓|              ↓|           ↓|       ↓|       ↓";

// mode selects the history or billing display; totalsRow is what the returned Disp_Fill must
// report.
struct FillCase {
  const char* name;
  std::string log;
  Disp_Choice choice;
  int mode;
  std::vector<std::string> rows;
  bool totalsRow;
};

// gtest prints a failing parameter by this name instead of dumping its bytes.
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class FillGridTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillGridTest, ShowsExactlyTheseCells) {
  const FillCase& c = GetParam();
  test::TempDir dir;
  test::WriteFile(LogPath(dir.path()), c.log);
  DispGrid grid;
  const Disp_Fill fill = Fill_Grid(LogPath(dir.path()), c.choice, c.mode, "2024", "03", grid);
  EXPECT_EQ(Shown(grid), c.rows);
  EXPECT_EQ(fill.totalsRow, c.totalsRow);
  // The snapshot records how many bytes of the log the fill read; 集約 later compares the file
  // against it.
  EXPECT_EQ(fill.snapshot.size, c.log.size());
  EXPECT_EQ(fill.choice.selection, c.choice.selection);
}

// Two connection rows around a February aggregate row; Conn rows run from 10:00:00 to 10:05:00 and
// last 00:05:00 unless a time is given.
const std::string kMixed =
    Conn("20240301", "3") + Aggr("202402", "01:00:00", "20") + Conn("20240310", "4", "00:07:30");
// Under kZenbu the start and end dates are not looked at, so they stay 0.
const Disp_Choice kAll{kZenbu, 0, 0};
const Disp_Choice kMarch{kKongetu, 20240301, 20240331};

// In the billing cases the totals row adds up only the listed connection rows: kMixed gives 3+4 =
// 7 units and 00:05:00+00:07:30 = 00:12:30, and its February aggregate row counts toward neither
// rows nor totals. A range keeps the rows that start inside it: the row starting 20240304 23:59:59
// is left out even though it ends on the 5th, and the row ending on the 6th is kept. Rows whose
// first field is 9 are left out of range displays, a seventh field is accepted, and blank lines
// and blanks around fields are ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, FillGridTest,
    ::testing::Values(
        FillCase{"EmptyLogHistory", "", kAll, kDispHistory, {kNone}, false},
        FillCase{"EmptyLogBilling", "", kAll, kDispBilling, {kNone}, false},
        FillCase{"NoRowInRangeBilling",
                 Conn("20240229", "1") + Conn("20240401", "1"),
                 kMarch,
                 kDispBilling,
                 {kNone},
                 false},
        FillCase{"AllHistoryListsAggregateRowsInFileOrder",
                 kMixed,
                 kAll,
                 kDispHistory,
                 {"　  ログ|    20240301 10:00:00|    20240301 10:05:00|      00:05:00|       3|   "
                  "    　",
                  "　  集約|    20240200 00:00:00|    20240200 00:00:00|      01:00:00|       20|  "
                  "     　",
                  "　  ログ|    20240310 10:00:00|    20240310 10:05:00|      00:07:30|       4|   "
                  "    　"},
                 false},
        FillCase{"AllBillingLeavesAggregateRowsOutOfRowsAndTotals",
                 kMixed,
                 kAll,
                 kDispBilling,
                 {"　  ログ|    20240301 10:00:00|    20240301 10:05:00|      00:05:00|       3|   "
                  "    　",
                  "　  ログ|    20240310 10:00:00|    20240310 10:05:00|      00:07:30|       4|   "
                  "    　",
                  kArrow,
                  "　  集約|    20240300 00:00:00|    20240300 00:00:00|      00:12:30|       7|   "
                  "    　"},
                 true},
        FillCase{"RangeNeverShowsAggregateRowsInHistory",
                 Conn("20240301", "3") + Aggr("202403", "01:00:00", "20") +
                     Line({"9", "20240305 00:00:00", "20240305 00:00:00", "00:01:00", "1", "　"}),
                 kMarch,
                 kDispHistory,
                 {"　  ログ|    20240301 10:00:00|    20240301 10:05:00|      00:05:00|       3|   "
                  "    　"},
                 false},
        FillCase{"RangeOfOneDayTakesTheRowsThatStartedThatDay",
                 Line({"1", "20240304 23:59:59", "20240305 00:10:00", "00:10:01", "2", "　"}) +
                     Line({"1", "20240305 00:00:00", "20240305 00:01:00", "00:01:00", "1", "　"}) +
                     Line({"1", "20240305 23:59:00", "20240306 00:02:00", "00:03:00", "1", "　"}) +
                     Conn("20240306", "5"),
                 {kHanisitei, 20240305, 20240305},
                 kDispBilling,
                 {"　  ログ|    20240305 00:00:00|    20240305 00:01:00|      00:01:00|       1|   "
                  "    　",
                  "　  ログ|    20240305 23:59:00|    20240306 00:02:00|      00:03:00|       1|   "
                  "    　",
                  kArrow,
                  "　  集約|    20240300 00:00:00|    20240300 00:00:00|      00:04:00|       2|   "
                  "    　"},
                 true},
        FillCase{
            "TotalOfADayOrMoreShowsItsRestAndTheDayMark",
            Conn("20240302", "200", "23:00:00") + Conn("20240303", "30", "02:00:00", "①") +
                Line({"1", "20240304 10:00:00", "20240304 10:05:00", "00:05:00", "1", "　",
                      "extra"}),
            kMarch,
            kDispBilling,
            {"　  ログ|    20240302 10:00:00|    20240302 10:05:00|      23:00:00|       200|  "
             "     　",
             "　  ログ|    20240303 10:00:00|    20240303 10:05:00|      02:00:00|       30|   "
             "    ①",
             "　  ログ|    20240304 10:00:00|    20240304 10:05:00|      00:05:00|       1|    "
             "   　",
             kArrow,
             "　  集約|    20240300 00:00:00|    20240300 00:00:00|      01:05:00|       231|  "
             "     ①"},
            true},
        FillCase{"BlankLinesAndBlanksAroundFieldsReadAsTheSameRows",
                 "\r\n\r\n  \"1\" , \"20240301 10:00:00\",\"20240301 10:05:00\" ,\"00:05:00\",3,"
                 "\x81\x40\n\r\n\t\r\n",
                 kAll,
                 kDispHistory,
                 {"　  ログ|    20240301 10:00:00|    20240301 10:05:00|      00:05:00|       3|   "
                  "    　"},
                 false}),
    [](const ::testing::TestParamInfo<FillCase>& param) { return std::string(param.param.name); });

// The totals row's dates are the year and month texts joined as they stand, followed by 00: an
// empty year and the month 7 give 700.
TEST(FillGrid, TotalsRowTakesTheEditTextsAsTheyStand) {
  test::TempDir dir;
  test::WriteFile(LogPath(dir.path()), Conn("20240301", "3"));
  DispGrid grid;
  Fill_Grid(LogPath(dir.path()), kAll, kDispBilling, "", "7", grid);
  // One connection row, the arrow row and the totals row.
  ASSERT_EQ(grid.rowCount(), 3);
  EXPECT_EQ(ToUtf8(grid.Cell(2, 1)), "    700 00:00:00");
  EXPECT_EQ(ToUtf8(grid.Cell(2, 2)), "    700 00:00:00");
}

// error is the text that follows the log path in the message; rowsLeft is the number of rows the
// grid still holds when the throw comes.
struct BadCase {
  const char* name;
  std::string log;
  Disp_Choice choice;
  const char* error;  // after the path
  int rowsLeft;
};

// The row count shows where each fill stopped: at the five-field third row after two rows, after
// showing the 3a row when its units are summed, and before any row when the first row's start date
// cannot be read for the range check.
TEST(FillGrid, AnUnusableRowEndsTheFillKeepingTheRowsBefore) {
  const std::string good = Conn("20240301", "3") + Conn("20240302", "4");
  const BadCase cases[] = {
      {"five fields", good + Line({"1", "20240303 10:00:00", "x", "00:01:00", "1"}), kAll,
       " の 3 行目: 項目が 5 個しかなく、6 番目の項目（日数）がありません。", 2},
      {"units not a number", good + Conn("20240303", "3a"), kMarch,
       " の 3 行目: 5 番目の項目（度数）「3a」は数値ではありません。", 3},  // shown, then summed
      {"date not a number", Line({"1", "2024O301 10:00:00", "", "00:01:00", "1", "　"}) + good,
       kMarch, " の 1 行目: 開始日時の日付「2024O301」は数値ではありません。", 0},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    test::WriteFile(LogPath(dir.path()), c.log);
    DispGrid grid;
    try {
      Fill_Grid(LogPath(dir.path()), c.choice, kDispBilling, "2024", "03", grid);
      ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
      // Every row error is built as the path, the row text and kRowFixHint.
      EXPECT_EQ(e.what(), LogPath(dir.path()) + c.error + kRowFixHint);
    }
    EXPECT_EQ(grid.rowCount(), c.rowsLeft);  // no arrow, no totals
  }
}

TEST(FillGrid, AMissingLogEndsTheFillWithAnEmptyGrid) {
  test::TempDir dir;
  DispGrid grid;
  try {
    Fill_Grid(LogPath(dir.path()), kAll, kDispHistory, "2024", "03", grid);
    ADD_FAILURE() << "no error";
  } catch (const AppError& e) {
    EXPECT_EQ(e.what(), LogPath(dir.path()) + "ファイルのOPENに失敗しました。");
  }
  // The grid started with one data row and ends with none, so the fill emptied it before it tried
  // to open the log.
  EXPECT_EQ(grid.rowCount(), 0);
}

// Sets only the six texts; the YMD fields keep their defaults, which the NoSelection and All cases
// expect to be 0.
Kakin_Kikan Texts(const char* sNen, const char* sTuki, const char* sHi, const char* eNen,
                  const char* eTuki, const char* eHi) {
  Kakin_Kikan k;
  k.Start_Nen = sNen;
  k.Start_Tuki = sTuki;
  k.Start_Hi = sHi;
  k.End_Nen = eNen;
  k.End_Tuki = eTuki;
  k.End_Hi = eHi;
  return k;
}

struct JikkouCase {
  const char* name;
  int selection;
  Kakin_Kikan kikan;
  std::string message;
  // Whether the check sends the focus to the start edit.
  bool focusStart;
  int startYmd, endYmd;  // as the check leaves them
};

void PrintTo(const JikkouCase& c, std::ostream* os) { *os << c.name; }

class JikkouCheckTest : public ::testing::TestWithParam<JikkouCase> {};

TEST_P(JikkouCheckTest, MessageFocusAndRange) {
  const JikkouCase& c = GetParam();
  Kakin_Kikan kikan = c.kikan;
  // DispJikkouCheck writes Start_YMD and End_YMD into the Kakin_Kikan it is given, which is why it
  // works on a copy.
  const JikkouCheck check = DispJikkouCheck(c.selection, kikan);
  EXPECT_EQ(check.message, c.message);
  EXPECT_EQ(check.focusStart, c.focusStart);
  EXPECT_EQ(kikan.Start_YMD, c.startYmd);
  EXPECT_EQ(kikan.End_YMD, c.endYmd);
}

const std::string kNoSelection = "選択区分が設定されていません。";
const std::string kReversed = "日付の大小関係が矛盾しています。";
const Kakin_Kikan kForward = Texts("2024", "03", "06", "2024", "04", "05");
const Kakin_Kikan kBackward = Texts("2024", "04", "06", "2024", "04", "05");

// Selection -1 gives a message and touches no date. kZenbu ignores even backward texts. This
// period and a range both read the texts: equal dates pass, while a start after the end gives the
// message, focuses the start edit and still leaves both dates set, 20240406 after 20240405.
INSTANTIATE_TEST_SUITE_P(
    Cases, JikkouCheckTest,
    ::testing::Values(
        JikkouCase{"NoSelection", -1, kForward, kNoSelection, false, 0, 0},
        JikkouCase{"AllLooksAtNoDate", kZenbu, kBackward, "", false, 0, 0},
        JikkouCase{"ThisPeriod", kKongetu, kForward, "", false, 20240306, 20240405},
        JikkouCase{"RangeOfOneDay", kHanisitei, Texts("2024", "04", "05", "2024", "04", "05"), "",
                   false, 20240405, 20240405},
        JikkouCase{"RangeBackwards", kHanisitei, kBackward, kReversed, true, 20240406, 20240405},
        JikkouCase{"ThisPeriodBackwards", kKongetu, kBackward, kReversed, true, 20240406,
                   20240405}),
    [](const ::testing::TestParamInfo<JikkouCase>& param) {
      return std::string(param.param.name);
    });

TEST(JikkouCheck, ADateThatIsNotANumberEndsTheAction) {
  Kakin_Kikan kikan = Texts("20x4", "03", "06", "2024", "04", "05");
  // A text that is not a number throws rather than returning a message.
  EXPECT_THROW(DispJikkouCheck(kHanisitei, kikan), AppError);
}

TEST(SyuuyakuInputOf, TakesTheFillsChoiceAndItsSumsByBillingPeriod) {
  test::TempDir dir;
  test::WriteFile(LogPath(dir.path()), Conn("20240301", "3") +
                                           Conn("20240310", "4", "00:07:30", "①") +
                                           Conn("20240305", "2") + Conn("20240401", "9"));
  DispGrid grid;
  const Disp_Choice march{kKongetu, 20240301, 20240331, 0};  // closing day 5
  // With closing day 5, the rows of 0301 and 0305 fall in the period starting 2024-02-06 and the
  // 0310 row in the one starting 2024-03-06; the 0401 row lies outside the March choice.
  const Disp_Fill fill = Fill_Grid(LogPath(dir.path()), march, kDispBilling, "2024", "03", grid);
  ASSERT_TRUE(fill.totalsRow);
  const Syuuyaku_Input input = SyuuyakuInputOf(fill);
  EXPECT_EQ(input.selection, kKongetu);
  EXPECT_EQ(input.startYmd, 20240301);
  EXPECT_EQ(input.endYmd, 20240331);
  // The same calendar as the choice's last field, 0, so the period indexes match those in the
  // sums.
  const PeriodCalendar cal(0);
  EXPECT_EQ(
      input.sums.periods(),
      (std::map<int, PeriodSum>{{cal.IndexOf({2024, 2, 6}), {5, MakeDuration(0, 10, 0), 2}},
                                {cal.IndexOf({2024, 3, 6}), {4, MakeDuration(0, 7, 30), 1}}}));
}

TEST(DispGrid, ClearEmptiesEveryCellAndKeepsTheRows) {
  DispGrid grid;
  EXPECT_EQ(grid.rowCount(), 1);  // the grid starts with 2 rows, the header one of them
  EXPECT_EQ(grid.Cell(0, 1), "");
  // Reset(0) leaves no data rows, so the rows added next become rows 0 and 1.
  grid.Reset(0);
  // Each of the six cells is given in two parts, and Cell returns them joined: a and b read as ab.
  grid.AddRow({{{"a", "b"}, {"", "c"}, {"dd", ""}, {}, {}, {"", "e"}}});
  grid.AddRow({{{"x", ""}, {}, {}, {}, {}, {}}});
  EXPECT_EQ(grid.Cell(0, 0), "ab");
  EXPECT_EQ(grid.Cell(0, 2), "dd");
  EXPECT_EQ(grid.Cell(0, 3), "");
  EXPECT_EQ(grid.Cell(0, 5), "e");
  EXPECT_EQ(grid.Cell(1, 0), "x");
  grid.Clear();
  // Clear keeps both rows but empties every cell.
  EXPECT_EQ(grid.rowCount(), 2);
  EXPECT_EQ(grid.Cell(0, 0), "");
  EXPECT_EQ(grid.Cell(1, 0), "");
}

TEST(DispGrid, KeepsRowsAcrossManyBlocks) {
  DispGrid grid;
  grid.Reset(0);
  const std::string big(3 << 20, 'z');  // longer than half a block: rows spill to new blocks
  for (int i = 0; i < 5; ++i) {
    const std::string n = std::to_string(i);
    grid.AddRow({{{n, ""}, {"", big}, {}, {}, {}, {n, n}}});
  }
  for (int i = 0; i < 5; ++i) {
    const std::string n = std::to_string(i);
    EXPECT_EQ(grid.Cell(i, 0), n);
    // Only the size is compared, to keep a failure message short.
    EXPECT_EQ(grid.Cell(i, 1).size(), big.size());
    EXPECT_EQ(grid.Cell(i, 5), n + n);
  }
}

}  // namespace
}  // namespace lw
