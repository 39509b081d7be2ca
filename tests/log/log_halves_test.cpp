// The one two-halves sum of the log: read in order, on two threads, and with
// no thread to be had, every log gives the same sum, the same notice of rows
// hidden after a Ctrl-Z and the same first error.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <system_error>
#include <tuple>

#include "common/AppError.h"
#include "log/DataAccess.h"
#include "log/LogHalves.h"
#include "support/LogRows.h"
#include "support/TestFiles.h"

namespace lw {
namespace {

constexpr int kRows = 40;

// Row i has i % 7 units and lasts i seconds.
std::string Row(int i) {
  return test::ConnRow("20240301 10:00:00", "20240301 10:00:00", test::Hms(i % 60), i % 7);
}

struct Units {
  std::int64_t units = 0;
  std::int64_t rows = 0;
  void Add(const LogRow& row) {
    units += row.IntField(5);
    ++rows;
  }
  void Merge(const Units& later) {
    units += later.units;
    rows += later.rows;
  }
};

struct LogCase {
  const char* name;
  int ctrlZBefore;  // the Ctrl-Z stands before this row; -1 none
  bool trailing;    // a Ctrl-Z after the last row, with blanks only after it
  int badRow;       // this row is unusable; -1 none
  int rowsSeen;     // rows the sum takes
  int noticeLine;   // the line the notice names; 0 none
};

const LogCase kLogs[] = {
    {"plain", -1, false, -1, kRows, 0},
    {"Ctrl-Z in the first half", 5, false, -1, 5, 6},
    {"Ctrl-Z in the second half", 30, false, -1, 30, 31},
    {"Ctrl-Z after the last row", -1, true, -1, kRows, 0},
    {"Ctrl-Z in the first half, an unusable row after", 5, false, 35, 5, 6},
    {"an unusable row in the first half", -1, false, 3, 0, 0},
    {"an unusable row in the second half", -1, false, 33, 0, 0},
};

enum class Mode { InOrder, TwoThreads, NoThread };

std::thread NoThread(std::function<void()>) {
  throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
}

class LogHalvesTest : public testing::TestWithParam<std::tuple<LogCase, Mode>> {};

TEST_P(LogHalvesTest, SameSumNoticeAndErrorInEveryMode) {
  const auto& [c, mode] = GetParam();
  test::TempDir dir;
  const std::string path = LogPath(dir.path());
  std::string bytes;
  for (int i = 0; i < kRows; ++i) {
    if (i == c.ctrlZBefore) bytes += "\x1a";
    bytes += i == c.badRow ? std::string("\"1\",\"garbage\"\r\n") : Row(i);
  }
  if (c.trailing) bytes += "\x1a\r\n \x1a";
  test::WriteFile(path, bytes);
  const LogFile log(path);

  const std::uint64_t from = mode == Mode::InOrder ? kTwoThreadsFrom : 1;
  const ThreadStart start = mode == Mode::NoThread ? NoThread : StartThread;
  const auto sum = [&] {
    return SumLogRows(
        log, [] { return Units{}; }, from, start);
  };

  if (c.badRow >= 0 && (c.ctrlZBefore < 0 || c.ctrlZBefore > c.badRow)) {
    try {
      sum();
      FAIL() << "no error";
    } catch (const AppError& e) {
      EXPECT_NE(std::string(e.what()).find(path + " の " + std::to_string(c.badRow + 1) + " 行目"),
                std::string::npos)
          << e.what();
    }
    return;
  }
  const LogSum<Units> s = sum();
  std::int64_t units = 0;
  for (int i = 0; i < c.rowsSeen; ++i) units += i % 7;
  EXPECT_EQ(s.sum.rows, c.rowsSeen);
  EXPECT_EQ(s.sum.units, units);
  EXPECT_EQ(s.notice, c.noticeLine == 0 ? std::string() : HiddenRowsNotice(log, c.noticeLine));
  if (c.noticeLine != 0) {
    EXPECT_NE(s.notice.find(" の " + std::to_string(c.noticeLine) + " 行目にファイルの終わり"),
              std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Logs, LogHalvesTest,
                         testing::Combine(testing::ValuesIn(kLogs),
                                          testing::Values(Mode::InOrder, Mode::TwoThreads,
                                                          Mode::NoThread)));

}  // namespace
}  // namespace lw
