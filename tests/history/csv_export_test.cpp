// The rows on show to a UTF-8 CSV: exact bytes, quoting, and a failed export
// that leaves the earlier file and the log as they were.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "common/AppError.h"
#include "common/Sjis.h"
#include "history/CsvExport.h"
#include "support/TestFiles.h"

namespace lw {
namespace {

CsvRow Cp932(std::initializer_list<const char*> utf8) {
  CsvRow row;
  for (const char* cell : utf8) row.push_back(FromUtf8(cell));
  return row;
}

const CsvRow kHeader = Cp932({"　　区分", "　　開始-日付-時間", "　　終了-日付-時間",
                              "　　 通信時間", "　　 度数", "　　日数"});

TEST(CsvExport, ANameWithoutSuffixGetsCsv) {
  const struct {
    const char* chosen;
    const char* written;
  } cases[] = {
      {"/home/u/rireki", "/home/u/rireki.csv"},     {"/home/u/rireki.csv", "/home/u/rireki.csv"},
      {"/home/u/rireki.CSV", "/home/u/rireki.CSV"}, {"/home/u/rireki.txt", "/home/u/rireki.txt"},
      {"/home/u.d/rireki", "/home/u.d/rireki.csv"}, {"/home/u/.rireki", "/home/u/.rireki.csv"},
      {"/home/u/履歴", "/home/u/履歴.csv"},
  };
  for (const auto& c : cases) EXPECT_EQ(WithCsvSuffix(c.chosen), c.written) << c.chosen;
}

TEST(CsvExport, GridCellsBecomeUtf8WithoutTheirPadding) {
  const std::vector<CsvRow> rows = {
      Cp932({"　  ログ", "    20240305 21:03:15", "    20240305 21:10:47", "      00:07:32",
             "       3", "       　"}),
      Cp932({"　  集約", "    20240300 00:00:00", "    20240300 00:00:00", "      01:10:05",
             "       12", "       ①"}),
      Cp932({"　  ログ", "    a,\"b\"", "", "x\ny", "", ""}),  // as a hand-edited log may hold
  };
  EXPECT_EQ(Csv_Text(kHeader, rows),
            "\xEF\xBB\xBF"
            "区分,開始-日付-時間,終了-日付-時間,通信時間,度数,日数\r\n"
            "ログ,20240305 21:03:15,20240305 21:10:47,00:07:32,3,\r\n"
            "集約,20240300 00:00:00,20240300 00:00:00,01:10:05,12,①\r\n"
            "ログ,\"a,\"\"b\"\"\",,\"x\ny\",,\r\n");
}

TEST(CsvExport, WritesTheFileAndReplacesAnEarlierOneWhole) {
  test::TempDir dir;
  const std::string path = dir.File("rireki.csv");
  test::WriteFile(path, "old");
  const std::vector<CsvRow> rows = {Cp932({"ログ", "20240305 21:03:15"})};
  Export_Csv(path, kHeader, rows);
  EXPECT_EQ(test::ReadFile(path), Csv_Text(kHeader, rows));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);

  // A cell that is no CP932: nothing changes, and no temporary file is left.
  try {
    Export_Csv(path, kHeader, {rows[0], {"ok", "\x81"}});
    ADD_FAILURE();
  } catch (const AppError& e) {
    EXPECT_STREQ(e.what(), "2 行目の 2 列目に Shift-JIS でない文字があります。");
  }
  EXPECT_EQ(test::ReadFile(path), Csv_Text(kHeader, rows));

  // A folder that is not there.
  EXPECT_THROW(Export_Csv(dir.File("none/rireki.csv"), kHeader, rows), AppError);
  int files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 1);
}

}  // namespace
}  // namespace lw
