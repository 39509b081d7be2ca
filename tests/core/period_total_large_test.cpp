// A log large enough to be totalled on two threads must give what a read in
// order gives: the same sums, the same first error, the same end at Ctrl-Z.

#include <gtest/gtest.h>

#include <string>

#include "common/AppError.h"
#include "log/DataAccess.h"
#include "log/LogReader.h"
#include "log/PeriodTotal.h"
#include "support/TestFiles.h"

namespace lw {
namespace {

constexpr int kRows = 120000;  // about 7.5 MB, above the two-thread size

// Row i starts on 2024-03-(1 + i % 28), lasts i % 3600 s and has i % 7 units.
std::string Row(int i) {
  char buf[128];
  const int secs = i % 3600;
  std::snprintf(buf, sizeof buf,
                "\"1\",\"202403%02d 10:00:00\",\"202403%02d 11:00:00\",\"%02d:%02d:%02d\",\"%d\","
                "\"\x81\x40\"\r\n",
                1 + i % 28, 1 + i % 28, secs / 3600, secs / 60 % 60, secs % 60, i % 7);
  return buf;
}

std::string BigLog(int badRow = -1, const std::string& bad = {}) {
  std::string log;
  log.reserve(static_cast<std::size_t>(kRows) * 70);
  for (int i = 0; i < kRows; ++i) log += i == badRow ? bad : Row(i);
  return log;
}

Period_Total InOrder(const std::string& path, int start, int end) {
  Period_Total t;
  ReadLog(path, [&](const LogRow& row) {
    if (row.StartYmd() < start || row.StartYmd() > end || row.Field(1) != "1") return;
    t.units += row.IntField(5);
    t.time += row.TuusinLength();
  });
  return t;
}

std::string ErrorOf(const std::string& path) {
  try {
    Kikan_Total(path, 20240301, 20240331);
  } catch (const AppError& e) {
    return e.what();
  }
  return "no error";
}

TEST(KikanTotalLarge, SumsAsAReadInOrder) {
  test::TempDir dir;
  const std::string path = LogPath(dir.path());
  test::WriteFile(path, BigLog());
  for (auto [start, end] : {std::pair{20240301, 20240331}, std::pair{20240305, 20240310}}) {
    const Period_Total both = Kikan_Total(path, start, end);
    const Period_Total one = InOrder(path, start, end);
    EXPECT_EQ(both.units, one.units);
    EXPECT_EQ(both.time, one.time);
    EXPECT_GT(both.units, 0);
  }
}

TEST(KikanTotalLarge, AnErrorNamesItsLineInEitherHalf) {
  for (const int row : {10, kRows - 5}) {
    test::TempDir dir;
    const std::string path = LogPath(dir.path());
    test::WriteFile(path, BigLog(row, "\"1\",\"2024x301 10:00:00\"\r\n"));
    const std::string error = ErrorOf(path);
    EXPECT_NE(error.find(" の " + std::to_string(row + 1) + " 行目"), std::string::npos) << error;
  }
}

TEST(KikanTotalLarge, CtrlZInTheFirstHalfEndsTheData) {
  // Rows after the Ctrl-Z, an unusable one too, are not read.
  for (const std::string& last : {Row(kRows - 1), std::string("garbage\r\n")}) {
    test::TempDir dir;
    const std::string path = LogPath(dir.path());
    std::string log = BigLog(kRows - 1, last);
    log.insert(Row(0).size() * 3, "\x1a");
    test::WriteFile(path, log);
    const Period_Total t = Kikan_Total(path, 20240301, 20240331);
    EXPECT_EQ(t.units, 0 + 1 + 2);
    EXPECT_EQ(t.time, MakeDuration(0, 0, 0 + 1 + 2));
  }
}

}  // namespace
}  // namespace lw
