/*
 * Tests the CSV writer TMRV_CSV and the two line splitters SplitCsvLine and SplitCsvInPlace. Each
 * writer test follows the same steps: set the quote text MojiretsuNinsiki, ItemCount and the
 * 1-based Item slots; open a temp file with OpenWrite or OpenAppend; call WriteLine; then Close.
 * The result is checked twice, in the text of the last line and in the file's bytes, where every
 * row ends in CRLF. The open tests pin down when ErrorDetect is set, kept or cleared, and how
 * FileName is used. The splitter test runs every case through both splitters, so the two must
 * agree.
 */
#include "log/MRV_CSV.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "common/AppError.h"
#include "log/LogReader.h"
#include "support/TestFiles.h"

namespace lw {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// What WriteLine puts into the file for a set of items and a quote text.
TEST(MrvCsvWriter, WritesItemsAsOneLine) {
  // One table row: a trace name, the items in Item order, the quote text placed around each item,
  // and the expected line without its CRLF.
  struct Case {
    const char* name;
    std::vector<std::string> items;
    std::string quote;
    std::string line;
  };
  // Items are joined by commas and wrapped in the quote text with no escaping. So "a\"b" keeps its
  // inner quote single, and an empty quote text writes bare items.
  const Case cases[] = {
      {"one item, no comma", {"1"}, "\"", "\"1\""},
      {"empty item is two quotes", {"a", "", "c"}, "\"", "\"a\",\"\",\"c\""},
      {"bare items", {"1", "20240305 21:03:15", "3"}, "", "1,20240305 21:03:15,3"},
      {"quote and comma kept unchanged", {"a\"b", "c,d"}, "\"", "\"a\"b\",\"c,d\""},
      {"cp932 bytes untouched", {"\x81\x40", "\x92\xB4"}, "\"", "\"\x81\x40\",\"\x92\xB4\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    TMRV_CSV w;
    // Without this assignment the writer quotes with a double quote, as the tests that never set
    // it show.
    w.MojiretsuNinsiki = c.quote;
    w.ItemCount = static_cast<int>(c.items.size());
    // Item is 1-based: case item 0 goes to Item[1]. Item[0] throws, as a later test shows.
    for (std::size_t i = 0; i < c.items.size(); ++i) w.Item[static_cast<int>(i) + 1] = c.items[i];
    w.OpenWrite(dir.File("x.csv"));
    ASSERT_FALSE(w.ErrorDetect);
    w.WriteLine();
    // text keeps the last line as built, without the CRLF. The file is read only after Close, when
    // the line and its CRLF are in it.
    EXPECT_EQ(w.text, c.line);
    w.Close();
    EXPECT_EQ(ReadFile(dir.File("x.csv")), c.line + "\r\n");
  }
}

// Quotes inside items are not doubled, so the written line "a"b","c" does not split back into the
// two items. The test records that this round trip fails.
TEST(MrvCsvWriter, QuoteInsideItemDoesNotSplitBack) {
  TempDir dir;
  TMRV_CSV w;
  w.ItemCount = 2;
  w.Item[1] = "a\"b";
  w.Item[2] = "c";
  w.OpenWrite(dir.File("x.csv"));
  w.WriteLine();
  w.Close();
  EXPECT_NE(SplitCsvLine(w.text), (std::vector<std::string>{"a\"b", "c"}));
}

// Slots above ItemCount are never written, and slots keep their values between WriteLine calls, so
// the second row reuses "b". Only indexes 1 to 100 are valid; 0 and 101 throw std::out_of_range.
TEST(MrvCsvWriter, OnlyItemsUpToItemCountAreWritten) {
  TempDir dir;
  TMRV_CSV w;
  w.ItemCount = 2;
  w.Item[1] = "a";
  w.Item[2] = "b";
  w.Item[3] = "never";
  w.OpenWrite(dir.File("x.csv"));
  w.WriteLine();
  w.Item[1] = "c";
  w.WriteLine();
  w.Close();
  EXPECT_EQ(ReadFile(dir.File("x.csv")), "\"a\",\"b\"\r\n\"c\",\"b\"\r\n");
  EXPECT_THROW(w.Item[0], std::out_of_range);
  EXPECT_THROW(w.Item[101], std::out_of_range);
}

TEST(MrvCsvWriter, OpenFlagAndErrorDetect) {
  TempDir dir;
  const std::string a = dir.File("a.csv");
  const std::string b = dir.File("b.csv");

  {  // a second open is refused and the first file stays in use
    TMRV_CSV w;
    w.ItemCount = 1;
    w.OpenWrite(a);
    ASSERT_FALSE(w.ErrorDetect);
    // A second open while a file is open only sets ErrorDetect and records b in FileName. b is not
    // created, and the writes still go to a.
    w.OpenWrite(b);
    EXPECT_TRUE(w.ErrorDetect);
    EXPECT_EQ(w.FileName, b);
    EXPECT_FALSE(std::filesystem::exists(b));
    w.Item[1] = "x";
    w.WriteLine();
    w.Close();
    EXPECT_EQ(ReadFile(a), "\"x\"\r\n");
    // after Close the component can open again
    w.OpenAppend(a);
    EXPECT_FALSE(w.ErrorDetect);
    w.Close();
  }
  {  // OpenAppend never creates
    TMRV_CSV w;
    // OpenAppend needs an existing file. On failure the writer stays closed and creates nothing.
    w.OpenAppend(dir.File("missing.csv"));
    EXPECT_TRUE(w.ErrorDetect);
    EXPECT_FALSE(w.IsOpen());
    EXPECT_FALSE(std::filesystem::exists(dir.File("missing.csv")));
    // OpenWrite creates files but not folders, so a missing folder is an error.
    w.OpenWrite(dir.File("no-such-folder/x.csv"));
    EXPECT_TRUE(w.ErrorDetect);
  }
  {  // OpenWrite empties an existing file; a success clears ErrorDetect
    WriteFile(a, "\"old\"\r\n");
    TMRV_CSV w;
    // Preset to true, to show that a successful open clears it.
    w.ErrorDetect = true;
    w.OpenWrite(a);
    EXPECT_FALSE(w.ErrorDetect);
    w.Close();
    EXPECT_EQ(std::filesystem::file_size(a), 0u);
  }
  {  // an empty path with no FileName does nothing, ErrorDetect kept either way
    for (bool before : {false, true}) {
      TMRV_CSV w;
      w.ErrorDetect = before;
      // With both the path and FileName empty, neither open acts, and ErrorDetect keeps its
      // earlier value, true or false.
      w.OpenWrite("");
      EXPECT_EQ(w.ErrorDetect, before);
      w.OpenAppend("");
      EXPECT_EQ(w.ErrorDetect, before);
      EXPECT_FALSE(w.IsOpen());
    }
  }
  {  // an empty path reuses FileName
    TMRV_CSV w;
    w.FileName = a;
    w.ItemCount = 1;
    w.Item[1] = "y";
    // The empty path falls back to FileName. The previous block emptied a, so the file holds only
    // the new row.
    w.OpenAppend("");
    ASSERT_FALSE(w.ErrorDetect);
    w.WriteLine();
    w.Close();
    EXPECT_EQ(ReadFile(a), "\"y\"\r\n");
  }
}

// OpenAppend adds a CRLF first unless the file is empty or already ends in CRLF. A lone CR or LF
// counts as no line end, so "\"a\"\r" becomes "\"a\"\r\r\n" before the new row.
TEST(MrvCsvWriter, AppendStartsOnAFreshLine) {
  struct Case {
    const char* before;
    const char* after;
  };
  const Case cases[] = {
      {"", "\"n\"\r\n"},
      {"\"a\"\r\n", "\"a\"\r\n\"n\"\r\n"},
      {"\"a\",\"20", "\"a\",\"20\r\n\"n\"\r\n"},  // a row cut short by a crash
      {"\"a\"\r", "\"a\"\r\r\n\"n\"\r\n"},
      {"\"a\"\n", "\"a\"\n\r\n\"n\"\r\n"},
      {"x", "x\r\n\"n\"\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    TempDir dir;
    const std::string f = dir.File("x.csv");
    WriteFile(f, c.before);
    TMRV_CSV w;
    w.ItemCount = 1;
    w.Item[1] = "n";
    w.OpenAppend(f);
    ASSERT_FALSE(w.ErrorDetect);
    w.WriteLine();
    w.Close();
    EXPECT_EQ(ReadFile(f), c.after);
  }
}

// With no file open, WriteLine throws AppError at once. On /dev/full the open and WriteLine both
// pass and the write error shows only at Close, which throws but still leaves the writer closed.
TEST(MrvCsvWriter, WriteWhenClosedOrOnFullDiskThrows) {
  TMRV_CSV w;
  w.ItemCount = 1;
  EXPECT_THROW(w.WriteLine(), AppError);
  if (std::filesystem::exists("/dev/full")) {
    w.OpenAppend("/dev/full");
    ASSERT_FALSE(w.ErrorDetect);
    w.WriteLine();
    EXPECT_THROW(w.Close(), AppError);
    EXPECT_FALSE(w.IsOpen());
  }
}

TEST(MrvCsvWriter, ManyLinesAcrossFlushes) {
  TempDir dir;
  const std::string f = dir.File("x.csv");
  TMRV_CSV w;
  w.ItemCount = 6;
  w.OpenWrite(f);
  std::string expected;
  for (int i = 0; i < 20000; ++i) {
    for (int k = 1; k <= 6; ++k) w.Item[k] = std::to_string(i * 6 + k);
    w.WriteLine();
    // Each expected row is taken from text, so the file must hold all 20000 rows, in order, each
    // ending in CRLF.
    expected += w.text + "\r\n";
  }
  w.Close();
  EXPECT_EQ(ReadFile(f), expected);
}

// Rules the cases fix: a comma or any blank separates fields; a trailing separator adds no empty
// field, though ",," still gives two; bytes 1 to 0x1f are blanks but code 0 is not; "" inside
// quotes is one quote; an unclosed quote takes the rest of the line.
TEST(SplitCsvLine, RuleCases) {
  using V = std::vector<std::string>;
  struct Case {
    std::string line;
    V fields;
  };
  const Case cases[] = {
      {R"("1","20240305 21:03:15","20240305 21:10:47","00:07:32","3","x")",
       {"1", "20240305 21:03:15", "20240305 21:10:47", "00:07:32", "3", "x"}},
      {"a,,b", {"a", "", "b"}},
      {",,", {"", ""}},
      {"a,", {"a"}},
      {"a b", {"a", "b"}},
      {R"("x""y")", {"x\"y"}},
      {R"("""")", {"\""}},
      {R"("")", {""}},
      {"  \"a\"  ,  b\t,\t\"c\"  ", {"a", "b", "c"}},
      {"", {}},
      {" \t\x01\x1f ", {}},
      {R"("a"b,c)", {"a", "b", "c"}},
      {R"("a""b"c)", {"a\"b", "c"}},
      {R"("a b, c")", {"a b, c"}},
      {"a\"b,c", {"a\"b", "c"}},
      {std::string("a\0b,c", 5), {std::string("a\0b", 3), "c"}},  // code 0 is no blank
      {"\x81\x40,\x87\x40", {"\x81\x40", "\x87\x40"}},
      // left open: the rest of the line, pairs still one quote
      {R"("abc)", {"abc"}},
      {R"(x,"a""b, c)", {"x", "a\"b, c"}},
      {R"("abc"")", {"abc\""}},
      {"\"", {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(SplitCsvLine(c.line), c.fields);
    std::string copy = c.line;
    std::vector<std::string_view> fast;
    // SplitCsvInPlace returns views into the buffer it is given, and collapses quote pairs inside
    // that buffer, as the "x""y" case shows ("x""y" gives x"y). It gets a copy, so c.line stays
    // intact for the trace.
    SplitCsvInPlace(copy.data(), copy.data() + copy.size(), fast);
    EXPECT_EQ(V(fast.begin(), fast.end()), c.fields);
  }
}

}  // namespace
}  // namespace lw
