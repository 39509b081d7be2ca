/*
 * Tests the log file layer: Log_Create and Log_Append write rows of quoted CSV fields ending in CR
 * LF, ReadLogBlocks and LogFile.ReadRows split bytes into numbered rows, ParseLogInt reads
 * numbers, and Kikan_Total sums units and time over rows whose start date falls in a range. The
 * reader takes its bytes through a callback in blocks, so ReadAll feeds an in-memory string in
 * place of a file. That lets line ends, Ctrl-Z and block boundaries be checked directly and
 * compared with SplitCsvLine and the file path. Failures arrive either as AppError texts naming
 * file and line, or as messages recorded by RecordingMessageService.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "common/AppError.h"
#include "log/DataAccess.h"
#include "log/LogFile.h"
#include "log/LogReader.h"
#include "log/MRV_CSV.h"
#include "log/PeriodTotal.h"
#include "support/RecordingMessageService.h"
#include "support/TestFiles.h"

namespace lw {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

const std::string kSpace = "\x81\x40";  // 　
const std::string kOne = "\x87\x40";    // ①
const std::string kTen = "\x87\x49";    // ⑩
const std::string kOver = "\x92\xB4";   // 超

// Builds a row in the written layout: six quoted fields (kubun, start, end, tuusin, dosuu, mark)
// ending in CR LF. The end stamp defaults to the start, so most rows need only one stamp.
std::string Row(const std::string& kubun, const std::string& start, const std::string& tuusin,
                const std::string& dosuu, const std::string& mark = kSpace,
                const std::string& end = "") {
  return "\"" + kubun + "\",\"" + start + "\",\"" + (end.empty() ? start : end) + "\",\"" + tuusin +
         "\",\"" + dosuu + "\",\"" + mark + "\"\r\n";
}

// Log_Create truncates an existing log to zero bytes rather than refusing. A missing folder gives
// one Plain message naming the file it could not create.
TEST(LogCreate, LeavesZeroBytesAndReportsAMissingFolder) {
  TempDir dir;
  RecordingMessageService messages;
  WriteFile(LogPath(dir.path()), Row("1", "20240305 21:03:15", "00:07:32", "3"));
  EXPECT_TRUE(Log_Create(dir.path(), messages));
  EXPECT_EQ(std::filesystem::file_size(LogPath(dir.path())), 0u);
  EXPECT_TRUE(messages.messages().empty());

  const std::string missing = dir.path() + "/nope";
  EXPECT_FALSE(Log_Create(missing, messages));
  ASSERT_EQ(messages.messages().size(), 1u);
  EXPECT_EQ(messages.messages()[0].type, RecordedMessage::Type::Plain);
  EXPECT_EQ(messages.messages()[0].text, missing + "/LW10.CSVファイルの作成に失敗しました。");
}

TEST(LogAppend, WritesTheRowByteForByte) {
  struct Case {
    const char* name;
    DateTime start, end;
    std::string dosuu;
    std::string line;
  };
  // The time field is whole seconds: each stamp drops its fraction before subtracting, so
  // 10:00:00.900 to 10:00:02.100 gives 00:00:02. Whole days move into the mark, so 25:10:05 is
  // written as 01:10:05 with the one-day mark. The dosuu text is written as given, so 007 stays
  // 007.
  const Case cases[] = {
      {"ordinary", MakeDateTime(2024, 3, 5, 21, 3, 15), MakeDateTime(2024, 3, 5, 21, 10, 47), "3",
       "\"1\",\"20240305 21:03:15\",\"20240305 21:10:47\",\"00:07:32\",\"3\",\"" + kSpace + "\""},
      {"over 24 hours", MakeDateTime(2024, 3, 5, 20, 0, 0), MakeDateTime(2024, 3, 6, 21, 10, 5),
       "505",
       "\"1\",\"20240305 20:00:00\",\"20240306 21:10:05\",\"01:10:05\",\"505\",\"" + kOne + "\""},
      {"10 days 23 hours", MakeDateTime(2024, 2, 25, 0, 0, 0), MakeDateTime(2024, 3, 6, 23, 0, 0),
       "1",
       "\"1\",\"20240225 00:00:00\",\"20240306 23:00:00\",\"23:00:00\",\"1\",\"" + kTen + "\""},
      {"over 10 days", MakeDateTime(2024, 12, 25, 8, 0, 0), MakeDateTime(2025, 1, 5, 8, 0, 1), "12",
       "\"1\",\"20241225 08:00:00\",\"20250105 08:00:01\",\"00:00:01\",\"12\",\"" + kOver + "\""},
      {"reduced to nothing", MakeDateTime(2024, 3, 5, 9, 0, 0), MakeDateTime(2024, 3, 5, 9, 0, 0),
       "0",
       "\"1\",\"20240305 09:00:00\",\"20240305 09:00:00\",\"00:00:00\",\"0\",\"" + kSpace + "\""},
      {"fractions cut before subtracting", MakeDateTime(2024, 3, 5, 10, 0, 0, 900),
       MakeDateTime(2024, 3, 5, 10, 0, 2, 100), "1",
       "\"1\",\"20240305 10:00:00\",\"20240305 10:00:02\",\"00:00:02\",\"1\",\"" + kSpace + "\""},
      {"fraction just below a whole day", MakeDateTime(2024, 3, 5, 10, 0, 0, 500),
       MakeDateTime(2024, 3, 6, 10, 0, 0, 100), "481",
       "\"1\",\"20240305 10:00:00\",\"20240306 10:00:00\",\"00:00:00\",\"481\",\"" + kOne + "\""},
      {"units text unchanged", MakeDateTime(2024, 3, 5, 9, 0, 0), MakeDateTime(2024, 3, 5, 9, 1, 0),
       "007",
       "\"1\",\"20240305 09:00:00\",\"20240305 09:01:00\",\"00:01:00\",\"007\",\"" + kSpace + "\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    RecordingMessageService messages;
    // An existing row shows that the new row is added after it and does not replace the file.
    const std::string first = Row("9", "20240200 00:00:00", "01:00:00", "20");
    WriteFile(LogPath(dir.path()), first);
    EXPECT_TRUE(Log_Append(dir.path(), {c.start, c.end, c.dosuu}, messages));
    // The expected line has no line end of its own, so the append must add exactly one CR LF.
    EXPECT_EQ(ReadFile(LogPath(dir.path())), first + c.line + "\r\n");
    EXPECT_TRUE(messages.messages().empty());
  }
}

TEST(LogAppend, DoesNotGlueToARowCutShort) {
  TempDir dir;
  RecordingMessageService messages;
  // The log ends in the middle of a row with no line end. Log_Append must write a CR LF first, so
  // the new row starts its own line instead of extending the cut one.
  const std::string cut = "\"1\",\"20240305 21:0";
  WriteFile(LogPath(dir.path()), cut);
  ASSERT_TRUE(Log_Append(
      dir.path(), {MakeDateTime(2024, 3, 6, 9, 0, 0), MakeDateTime(2024, 3, 6, 9, 0, 30), "1"},
      messages));
  EXPECT_EQ(ReadFile(LogPath(dir.path())),
            cut + "\r\n" +
                "\"1\",\"20240306 09:00:00\",\"20240306 09:00:30\",\"00:00:30\","
                "\"1\",\"" +
                kSpace + "\"\r\n");
  // The new row reads back whole on its own line.
  std::vector<std::int64_t> lines;
  std::vector<std::string> last;
  LogFile(LogPath(dir.path())).ReadRows([&](const LogRow& row) {
    lines.push_back(row.line());
    last.assign(row.fields().begin(), row.fields().end());
  });
  EXPECT_EQ(lines, (std::vector<std::int64_t>{1, 2}));
  EXPECT_EQ(last[1], "20240306 09:00:00");
}

// Log_Append never creates a log. A missing file and a missing folder both give the same single
// OPEN-failure message and leave no file behind.
TEST(LogAppend, MissingLogOrFolderIsReportedAndNothingIsCreated) {
  TempDir dir;
  const std::string folders[] = {dir.path(), dir.path() + "/nope"};
  for (const std::string& folder : folders) {
    SCOPED_TRACE(folder);
    RecordingMessageService messages;
    EXPECT_FALSE(
        Log_Append(folder, {MakeDateTime(2024, 3, 5), MakeDateTime(2024, 3, 5), "0"}, messages));
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].type, RecordedMessage::Type::Plain);
    EXPECT_EQ(messages.messages()[0].text, folder + "/LW10.CSVファイルのOPENに失敗しました。");
    EXPECT_FALSE(std::filesystem::exists(LogPath(folder)));
  }
}

// Copies the line number and fields out of each LogRow, so whole lists of rows compare with a
// single ==.
struct ReadRow {
  std::int64_t line;
  std::vector<std::string> fields;
  bool operator==(const ReadRow&) const = default;
};

// Runs ReadLogBlocks over a string. The source callback copies up to max bytes from position at,
// advances at, and returns 0 once nothing is left.
std::vector<ReadRow> ReadAll(const std::string& bytes) {
  std::vector<ReadRow> rows;
  std::size_t at = 0;
  ReadLogBlocks(
      [&](char* dest, std::size_t max) {
        const std::size_t n = std::min(max, bytes.size() - at);
        std::memcpy(dest, bytes.data() + at, n);
        at += n;
        return n;
      },
      "mem",
      [&](const LogRow& row) {
        rows.push_back({row.line(), {row.fields().begin(), row.fields().end()}});
      });
  return rows;
}

TEST(LogReader, LineEndsBlankLinesAndCtrlZ) {
  using namespace std::string_literals;
  const std::vector<ReadRow> twoRows = {{1, {"1", "a"}}, {2, {"9", "b"}}};
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<ReadRow> rows;
  };
  // Line numbers count every line end, blank lines included. CR LF is one end, but CR then CR LF,
  // or LF then CR, is two. A Ctrl-Z stops all reading, even inside a field. A NUL within a line is
  // data, yet blanks and NULs alone make no row. Blanks around fields are dropped.
  const Case cases[] = {
      {"empty", "", {}},
      {"only blanks and NULs", "\r\n \t\r\n\0\0 "s, {}},
      {"CR LF", "\"1\",\"a\"\r\n\"9\",\"b\"\r\n", twoRows},
      {"LF only", "\"1\",\"a\"\n\"9\",\"b\"\n", twoRows},
      {"CR only", "\"1\",\"a\"\r\"9\",\"b\"\r", twoRows},
      {"CR, then CR LF: two line ends",
       "\"1\",\"a\"\r\r\n\"9\",\"b\"\n",
       {{1, {"1", "a"}}, {3, {"9", "b"}}}},
      {"LF, then CR: two line ends",
       "\"1\",\"a\"\n\r\"9\",\"b\"",
       {{1, {"1", "a"}}, {3, {"9", "b"}}}},
      {"no line end at the end", "\"1\",\"a\"\r\n\"9\",\"b\"", twoRows},
      {"blank lines between and after",
       "\r\n\"1\",\"a\"\r\n\r\n  \r\n\"9\",\"b\"\r\n\r\n\r\n",
       {{2, {"1", "a"}}, {5, {"9", "b"}}}},
      {"Ctrl-Z after the last line", "\"1\",\"a\"\r\n\"9\",\"b\"\r\n\x1a\"1\",\"c\"\r\n", twoRows},
      {"Ctrl-Z inside a line",
       "\"1\",\"a\"\r\n\"9\",\"b\x1a\",\"c\"\r\n",
       {{1, {"1", "a"}}, {2, {"9", "b"}}}},
      {"Ctrl-Z first", "\x1a\"1\",\"a\"\r\n", {}},
      {"NUL inside a line is data", "a\0b\r\n"s, {{1, {"a\0b"s}}}},
      {"doubled quote unescaped in place", "\"x\"\"y\",\"z\"\r\n", {{1, {"x\"y", "z"}}}},
      {"leading blanks of a line", "   \"1\" , \"a\"\r\n", {{1, {"1", "a"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadAll(c.bytes), c.rows);
  }
}

// The file reader, through its 1 MiB blocks, gives what the reference rule
// gives line by line, also for rows that straddle a block and a line longer
// than one block.
TEST(LogReader, FileInBlocksMatchesSplitCsvLine) {
  TempDir dir;
  std::string bytes;
  std::vector<ReadRow> expected;
  std::int64_t line = 1;
  // Every seventh row gets a blank line before it, and every third row ends in LF alone. This
  // makes the expected line numbers skip and places both kinds of line end across the 1 MiB block
  // edges. Row 20000 carries 3 MiB of L, three blocks' worth.
  for (int i = 0; i < 40000; ++i) {
    std::string text = "\"1\",\"" + std::to_string(i) + "\",\"q\"\"q\", bare ,";
    if (i == 20000) text += std::string(3 << 20, 'L');  // longer than a block
    if (i % 7 == 0) {
      bytes += "\r\n";
      ++line;
    }
    bytes += text + (i % 3 == 0 ? "\n" : "\r\n");
    // SplitCsvLine on the row text gives the reference fields. For example, row 1 yields 1, 1, q"q
    // and bare, as the last check confirms.
    std::vector<std::string> fields = SplitCsvLine(text);
    expected.push_back({line++, fields});
  }
  WriteFile(LogPath(dir.path()), bytes);
  std::vector<ReadRow> rows;
  LogFile(LogPath(dir.path())).ReadRows([&](const LogRow& row) {
    rows.push_back({row.line(), {row.fields().begin(), row.fields().end()}});
  });
  ASSERT_EQ(rows.size(), expected.size());
  EXPECT_TRUE(rows == expected);
  EXPECT_EQ(rows[1].fields, (std::vector<std::string>{"1", "1", "q\"q", "bare"}));
}

// Small blocks put every line end, CR LF pair, doubled quote and Ctrl-Z on a
// block boundary somewhere; the rows must not change.
TEST(LogReader, AnyBlockSizeGivesTheSameRows) {
  const std::string bytes =
      "\"1\",\"20240305 21:03:15\",\"x\"\r\n\r\n  \"9\",\"a\"\"b\" , c\n\"1\",\"open\r\n"
      "\"1\",\"\",\"\"\r\n" +
      std::string(100, 'L') + "\rx\r\r\ny\n\rlast\x1a\"1\"\r\n";
  // ReadAll uses the reader's default block size and gives the reference that every small-block
  // run must match.
  const std::vector<ReadRow> expected = ReadAll(bytes);
  ASSERT_EQ(expected.size(), 8u);
  EXPECT_EQ(expected[7], (ReadRow{11, {"last"}}));
  for (std::size_t block : {1, 2, 3, 5, 16, 64, 1000}) {
    SCOPED_TRACE(block);
    std::size_t at = 0;
    std::vector<ReadRow> rows;
    // block limits each callback read and is also passed as the reader's own block size, so every
    // boundary shifts across the bytes.
    ReadLogBlocks(
        [&](char* dest, std::size_t max) {
          const std::size_t n = std::min({max, block, bytes.size() - at});
          std::memcpy(dest, bytes.data() + at, n);
          at += n;
          return n;
        },
        "mem",
        [&](const LogRow& row) {
          rows.push_back({row.line(), {row.fields().begin(), row.fields().end()}});
        },
        block);
    EXPECT_EQ(rows, expected);
  }
}

// A missing file throws from the LogFile constructor, before any read, with the full path followed
// by the OPEN-failure text.
TEST(LogReader, MissingFileNamesIt) {
  TempDir dir;
  try {
    LogFile log(LogPath(dir.path()));
    FAIL() << "no error";
  } catch (const AppError& e) {
    EXPECT_EQ(std::string(e.what()), LogPath(dir.path()) + "ファイルのOPENに失敗しました。");
  }
}

TEST(LogReader, NumbersAreStrict) {
  struct Case {
    const char* text;
    bool ok;
    std::int32_t value;
  };
  // Only an optional sign and decimal digits are accepted, leading zeros allowed, within int32:
  // 2147483647 passes and one more fails. Blanks on either side, hex, a currency sign, a decimal
  // point and non-ASCII digit bytes all fail.
  const Case cases[] = {
      {"0", true, 0},
      {"42", true, 42},
      {"+7", true, 7},
      {"-3", true, -3},
      {"007", true, 7},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 0},
      {"", false, 0},
      {"-", false, 0},
      {"+-1", false, 0},
      {" 1", false, 0},
      {"1 ", false, 0},
      {"1a", false, 0},
      {"0x10", false, 0},
      {"$10", false, 0},
      {"1.0", false, 0},
      {"\x82\x50", false, 0},  // full-width 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // v starts at -99, and only successful parses compare it, so what a failed parse leaves in v
    // is not pinned.
    std::int32_t v = -99;
    EXPECT_EQ(ParseLogInt(c.text, v), c.ok);
    if (c.ok) {
      EXPECT_EQ(v, c.value);
    }
  }
}

TEST(KikanTotal, SumsConnectionRowsStartingInTheRange) {
  TempDir dir;
  std::string log;
  // Only kubun "1" rows whose start date lies in the inclusive range 20240306 to 20240405 count.
  // Kubun "9" rows never count, and " 1" with a blank is a different kubun.
  log += Row("1", "20240305 23:59:59", "00:10:00", "1");    // day before the range
  log += Row("1", "20240306 00:00:00", "00:07:32", "3");    // first day
  log += Row("9", "20240300 00:00:00", "09:00:00", "500");  // aggregate, day 00: outside
  log += Row("9", "20240310 00:00:00", "09:00:00", "500");  // aggregate inside: never counted
  log += "\r\n\r\n";
  // started on the last day, ended after it, 25 h: adds only 1:10:05
  log += Row("1", "20240405 23:50:00", "01:10:05", "25", kOne, "20240407 01:00:05");
  log += Row("1", "20240406 00:00:00", "00:00:10", "7");   // day after
  log += Row(" 1", "20240320 10:00:00", "00:00:10", "7");  // quoted " 1" is not "1"
  WriteFile(LogPath(dir.path()), log);
  // Expected: 3 units from the first-day row and 25 from the row started on the last day. That row
  // adds its written 01:10:05, not the 25 hours it lasted.
  const Period_Total t = Kikan_Total(LogPath(dir.path()), 20240306, 20240405);
  EXPECT_EQ(t.units, 3 + 25);
  EXPECT_EQ(t.time, MakeDuration(0, 7, 32) + MakeDuration(1, 10, 5));
}

TEST(KikanTotal, EmptyLogGivesZero) {
  TempDir dir;
  // An empty file, a file of blank lines, and a lone Ctrl-Z each read as no rows and total zero
  // rather than failing.
  for (const std::string bytes : {"", "\r\n\r\n", "\x1a"}) {
    WriteFile(LogPath(dir.path()), bytes);
    const Period_Total t = Kikan_Total(LogPath(dir.path()), 19000101, 29991231);
    EXPECT_EQ(t.units, 0);
    EXPECT_EQ(t.time, 0);
  }
}

TEST(KikanTotal, LogWithBlankLinesLfAndCtrlZReadsAsTheSameRows) {
  TempDir dir;
  const std::string a = Row("1", "20240306 10:00:00", "00:01:00", "1");
  const std::string b = Row("1", "20240307 10:00:00", "00:02:00", "2");
  std::string lf = a + b;
  for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.replace(at, 2, "\n");
  // The variants are the plain rows, the same rows with blank lines and a blank-only line around
  // them, LF line ends, and an extra row hidden after a Ctrl-Z. Each must total 1 + 2 units and 3
  // minutes.
  const std::string variants[] = {a + b, "\r\n\r\n" + a + "\r\n\r\n" + b + "\r\n \r\n", lf,
                                  a + b + "\x1a" + Row("1", "20240308 10:00:00", "00:04:00", "4")};
  for (const std::string& bytes : variants) {
    WriteFile(LogPath(dir.path()), bytes);
    const Period_Total t = Kikan_Total(LogPath(dir.path()), 20240306, 20240405);
    EXPECT_EQ(t.units, 3);
    EXPECT_EQ(t.time, MakeDuration(0, 3, 0));
  }
}

TEST(KikanTotal, UnusableRowsEndTheReadingWithFileAndLine) {
  struct Case {
    const char* name;
    std::string row;
    std::string what;
  };
  // Each message names the field by position and quotes its text. The start date is read before
  // the kubun decides anything, so a bad date stops the reading even on a kubun "9" row.
  const Case cases[] = {
      {"too few fields", "\"1\"\r\n",
       "項目が 1 個しかなく、2 番目の項目（開始日時）がありません。"},
      {"date not a number", Row("1", "2024O306 10:00:00", "00:01:00", "1"),
       "開始日時の日付「2024O306」は数値ではありません。"},
      {"date of an aggregate row is read first", Row("9", "x", "00:01:00", "1"),
       "開始日時の日付「x」は数値ではありません。"},
      {"units not a number", Row("1", "20240306 10:00:00", "00:01:00", "3 "),
       "5 番目の項目（度数）「3 」は数値ではありません。"},
      {"units missing", "\"1\",\"20240306 10:00:00\",\"x\",\"00:01:00\"\r\n",
       "項目が 4 個しかなく、5 番目の項目（度数）がありません。"},
      {"time not a number", Row("1", "20240306 10:00:00", "0:01:00", "1"),
       "通信時間「0:01:00」は「hh:mm:ss」の数値ではありません。"},
      {"time too short", Row("1", "20240306 10:00:00", "00:01", "1"),
       "通信時間「00:01」は「hh:mm:ss」の数値ではありません。"},
      // A NUL must not cut the message short; bytes that are no character
      // are shown one by one, the rest as text.
      {"NUL in the date",
       Row("1",
           std::string("2024\0"
                       "306 10:00:00",
                       17),
           "00:01:00", "1"),
       "開始日時の日付「2024<00>306」は数値ではありません。"},
      {"a byte that is no character",
       Row("1", "20240306 10:00:00", "00:01:00",
           "\x81"
           "12"),
       "5 番目の項目（度数）「<81>12」は数値ではありません。"},
      {"Shift-JIS text and a control code",
       Row("1", "20240306 10:00:00", "00:01:00", "\x82\x50\x01"),
       "5 番目の項目（度数）「１<01>」は数値ではありません。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile(LogPath(dir.path()), Row("1", "20240306 09:00:00", "00:01:00", "1") + "\r\n" + c.row);
    try {
      Kikan_Total(LogPath(dir.path()), 20240306, 20240405);
      ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
      EXPECT_EQ(std::string(e.what()), LogPath(dir.path()) + " の 3 行目: " + c.what + kRowFixHint);
    }
  }
}

// CR LF, LF and a lone CR each end a line, for the totals as for the
// upgrade: a log written with CR alone is as many rows as it has lines.
TEST(KikanTotal, EveryLineEndEndsARow) {
  const std::string a = Row("1", "20240306 10:00:00", "00:01:00", "1");
  const std::string b = Row("1", "20240307 10:00:00", "00:02:00", "2");
  const std::string c = Row("1", "20240308 10:00:00", "00:04:00", "4");
  // Replaces a row's final CR LF with the given end; an empty end leaves that row with no line end
  // at all.
  auto ended = [](std::string row, const std::string& end) {
    return row.replace(row.size() - 2, 2, end);
  };
  // Each variant must total 1 + 2 + 4 = 7 units and 7 minutes, so no mix of line ends may merge
  // two rows or lose one.
  const std::string variants[] = {
      ended(a, "\r") + ended(b, "\r") + ended(c, "\r"),
      ended(a, "\n") + ended(b, "\r") + c,
      ended(a, "\r") + "\r\n" + ended(b, "\n\r") + ended(c, ""),
  };
  for (const std::string& bytes : variants) {
    TempDir dir;
    WriteFile(LogPath(dir.path()), bytes);
    const Period_Total t = Kikan_Total(LogPath(dir.path()), 20240306, 20240405);
    EXPECT_EQ(t.units, 7);
    EXPECT_EQ(t.time, MakeDuration(0, 7, 0));
  }
  // Line numbers in messages count the same line ends.
  TempDir dir;
  WriteFile(LogPath(dir.path()), ended(a, "\r") + "\r\n" + ended(b, "\n\r") + "\"1\"\r");
  try {
    Kikan_Total(LogPath(dir.path()), 20240306, 20240405);
    ADD_FAILURE() << "no error";
  } catch (const AppError& e) {
    const std::string prefix = LogPath(dir.path()) + " の 5 行目: ";
    EXPECT_EQ(std::string(e.what()).rfind(prefix, 0), 0u) << e.what();
  }
}

TEST(KikanTotal, RowsOutsideTheRangeNeedNoUnitsOrTime) {
  TempDir dir;
  // Units and time are read only for kubun "1" rows in range: a 2023 row and a kubun "9" row carry
  // unreadable values, yet the total is 0 with no error.
  WriteFile(LogPath(dir.path()), Row("1", "20230101 10:00:00", "garbage", "x") +
                                     Row("9", "20240310 00:00:00", "?", "?"));
  const Period_Total t = Kikan_Total(LogPath(dir.path()), 20240306, 20240405);
  EXPECT_EQ(t.units, 0);
}

}  // namespace
}  // namespace lw
