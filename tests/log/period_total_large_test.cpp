// A log large enough to be totalled on two threads must give what a read in
// order gives: the same sums, the same first error, the same end at Ctrl-Z.

#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <string>
#include <system_error>
#include <thread>

#include "common/AppError.h"
#include "log/DataAccess.h"
#include "log/LogFile.h"
#include "log/LogReader.h"
#include "log/PeriodTotal.h"
#include "support/LogRows.h"
#include "support/TestFiles.h"

namespace lw {
namespace {

constexpr int kRows = 120000;  // about 7.5 MB, above the two-thread size

// Row i starts on 2024-03-(1 + i % 28), lasts i % 3600 s and has i % 7 units.
std::string Row(int i) {
  const int day = 1 + i % 28;
  return test::ConnRow(test::Stamp(2024, 3, day, 10, 0, 0), test::Stamp(2024, 3, day, 11, 0, 0),
                       test::Hms(i % 3600), i % 7);
}

std::string BigLog(int badRow = -1, const std::string& bad = {}) {
  std::string log;
  log.reserve(static_cast<std::size_t>(kRows) * 70);
  for (int i = 0; i < kRows; ++i) log += i == badRow ? bad : Row(i);
  return log;
}

Period_Total InOrder(const std::string& path, int start, int end) {
  Period_Total t;
  LogFile(path).ReadRows([&](const LogRow& row) {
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

// A Ctrl-Z in either half ends the data there as in a read in order; rows
// behind it are named by the line of the Ctrl-Z, an unusable one too.
TEST(KikanTotalLarge, ACtrlZEndsTheDataAndHiddenRowsAreNamed) {
  struct Case {
    const char* name;
    int atRow;         // the Ctrl-Z stands before this row
    std::string last;  // the last row of the log
    bool rowsAfter;
  };
  const int late = kRows - 10;
  const Case cases[] = {
      {"first half, rows after", 3, Row(kRows - 1), true},
      {"first half, an unusable row after", 3, "garbage\r\n", true},
      {"second half, rows after", late, Row(kRows - 1), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const std::string path = LogPath(dir.path());
    std::string log = BigLog(kRows - 1, c.last);
    log.insert(Row(0).size() * static_cast<std::size_t>(c.atRow), "\x1a");
    test::WriteFile(path, log);
    const Period_Total t = Kikan_Total(path, 20240301, 20240331);
    std::string head = log.substr(0, log.find('\x1a'));
    test::WriteFile(path + ".head", head);
    const Period_Total expected = InOrder(path + ".head", 20240301, 20240331);
    EXPECT_EQ(t.units, expected.units);
    EXPECT_EQ(t.time, expected.time);
    EXPECT_EQ(t.notice,
              path + " の " + std::to_string(c.atRow + 1) +
                  " 行目にファイルの終わりを示す文字（Ctrl-Z）があり、それより後の行は集計"
                  "に含まれていません。");
  }
}

TEST(KikanTotalLarge, ATrailingCtrlZHidesNothing) {
  test::TempDir dir;
  const std::string path = LogPath(dir.path());
  test::WriteFile(path, BigLog() + "\x1a\r\n \x1a");
  const Period_Total t = Kikan_Total(path, 20240301, 20240331);
  EXPECT_EQ(t.notice, "");
  EXPECT_EQ(t.units, InOrder(path, 20240301, 20240331).units);
}

// Another process replaces the log by a rename again and again while the
// totals are read: every result must be the totals of one whole file, and
// no false error may appear.
TEST(KikanTotalLarge, AReplacementByRenameWhileReadingGivesOneFilesTotals) {
  test::TempDir dir;
  const std::string path = LogPath(dir.path());
  const std::string a = dir.File("a.csv");
  const std::string b = dir.File("b.csv");
  test::WriteFile(a, BigLog());
  // Other line lengths and other units, so the halves of one never fit the other.
  std::string other;
  for (int i = 0; i < kRows; ++i)
    other += std::string(static_cast<std::size_t>(i % 5), ' ') + Row(i * 3);
  test::WriteFile(b, other);
  const Period_Total totalA = InOrder(a, 20240301, 20240331);
  const Period_Total totalB = InOrder(b, 20240301, 20240331);
  ASSERT_NE(totalA.units, totalB.units);
  test::WriteFile(path, test::ReadFile(a));

  std::atomic<bool> stop{false};
  std::thread renamer([&] {
    const std::string staged = path + ".staged";
    for (int i = 0; !stop.load(); ++i) {
      ::link(i % 2 == 0 ? b.c_str() : a.c_str(), staged.c_str());
      ::rename(staged.c_str(), path.c_str());
    }
  });
  int wrong = 0;
  std::string firstError;
  for (int run = 0; run < 40; ++run) {
    try {
      const Period_Total t = Kikan_Total(path, 20240301, 20240331);
      const bool isA = t.units == totalA.units && t.time == totalA.time;
      const bool isB = t.units == totalB.units && t.time == totalB.time;
      if (!isA && !isB) ++wrong;
    } catch (const std::exception& e) {
      ++wrong;
      if (firstError.empty()) firstError = e.what();
    }
  }
  stop = true;
  renamer.join();
  EXPECT_EQ(wrong, 0) << firstError;
}

// A child in which no thread can be started (clone and clone3 fail with
// EAGAIN): the totals are read in order on the calling thread instead.
TEST(KikanTotalLarge, WithoutASecondThreadTheTotalsAreReadInOrder) {
  test::TempDir dir;
  const std::string path = LogPath(dir.path());
  test::WriteFile(path, BigLog());
  const Period_Total expected = InOrder(path, 20240301, 20240331);

  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_clone, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_clone3, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EAGAIN),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
      ::_exit(10);
    }
    try {
      std::thread([] {}).join();
      ::_exit(11);  // the filter did not stop threads: the test would prove nothing
    } catch (const std::system_error&) {
    }
    int code = 0;
    try {
      const Period_Total t = Kikan_Total(path, 20240301, 20240331);
      code = t.units == expected.units && t.time == expected.time ? 0 : 1;
    } catch (...) {
      code = 2;
    }
    ::_exit(code);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no filter, 11: threads still start, 1: wrong sums, "
                                       "2: an error";
}

}  // namespace
}  // namespace lw
