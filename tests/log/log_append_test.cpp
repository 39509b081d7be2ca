// Log_Append under the conditions a real machine meets: a full disk, a log
// that ends in Ctrl-Z, and a kill in the middle of writing.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "common/AppError.h"
#include "common/ErrnoText.h"
#include "log/DataAccess.h"
#include "log/PeriodTotal.h"
#include "support/FullDisk.h"
#include "support/KillTrials.h"
#include "support/LogRows.h"
#include "support/RecordingMessageService.h"
#include "support/TestFiles.h"

namespace lw {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Row i: 2024-03-(1 + i % 28) 10:00:00 for i minutes, i % 9 units.
std::string Row(int i) {
  const int day = 1 + i % 28;
  const int minutes = i % 60;
  return test::ConnRow(test::Stamp(2024, 3, day, 10, 0, 0),
                       test::Stamp(2024, 3, day, 10, minutes, 0), test::Hms(minutes * 60), i % 9);
}

std::string Rows(int from, int to) {
  std::string bytes;
  for (int i = from; i < to; ++i) bytes += Row(i);
  return bytes;
}

Log_Connection Connection(int i) {
  const DateTime start = MakeDateTime(2024, 3, 1 + i % 28, 10, 0, 0);
  return {start, start + MakeDuration(0, i % 60, 0), std::to_string(i % 9)};
}

std::string TotalsText(const std::string& path) {
  try {
    const Period_Total t = Kikan_Total(path, 20240301, 20240331);
    return std::to_string(t.units) + " " + std::to_string(t.time);
  } catch (const AppError& e) {
    return e.what();
  }
}

// A full disk: the row does not fit. The log must stay exactly as it was
// (no fragment), the user must learn why in Japanese, and once there is room
// again the next close appends normally.
TEST(LogAppendFullDisk, ARowIsWrittenWholeOrNotAtAll) {
  TempDir dir{"lw_full"};
  const std::string data = dir.File("data");
  const std::string out = dir.path();
  // Rows and a leading blank line padded so that 30 bytes are left in the
  // file's last page: two pages of 4096 bytes.
  std::string log = Rows(0, 100);
  const std::size_t target = 2 * 4096 - 30;
  ASSERT_LT(log.size() + 2, target);
  log = std::string(target - log.size() - 2, ' ') + "\r\n" + log;

  const auto kind =
      test::RunWithFullDisk(data, "LW10.CSV", log, 30, [&](test::TightFolder& folder) {
        RecordingMessageService messages;
        std::string error = "no error";
        try {
          Log_Append(folder.path, Connection(100), messages);
        } catch (const AppError& e) {
          error = e.what();
        }
        WriteFile(out + "/error", error);
        WriteFile(out + "/messages", std::to_string(messages.messages().size()));
        WriteFile(out + "/after-fail", ReadFile(LogPath(folder.path)));
        WriteFile(out + "/totals-after-fail", TotalsText(LogPath(folder.path)));
        folder.makeRoom();
        Log_Append(folder.path, Connection(100), messages);
        WriteFile(out + "/after-room", ReadFile(LogPath(folder.path)));
      });

  const std::string reason =
      kind == test::FullDiskKind::Tmpfs ? "ディスクの空き容量が足りません" : ErrnoText(EFBIG);
  EXPECT_EQ(ReadFile(out + "/error"), data + "/LW10.CSVファイルへの書き込みに失敗しました（" +
                                          reason +
                                          "）。今回の記録は書き込まれず、ファイルは元のままです。");
  EXPECT_EQ(ReadFile(out + "/messages"), "0");
  EXPECT_TRUE(ReadFile(out + "/after-fail") == log) << "a fragment was left";
  WriteFile(dir.File("reference.csv"), log);
  EXPECT_EQ(ReadFile(out + "/totals-after-fail"), TotalsText(dir.File("reference.csv")));
  EXPECT_TRUE(ReadFile(out + "/after-room") == log + Row(100));
}

// Readers stop at the first byte 26; a row appended after a trailing Ctrl-Z
// would count nowhere. Trailing Ctrl-Z bytes with only blanks after them go
// before the row is written.
TEST(LogAppend, TrailingCtrlZIsRemovedBeforeTheRow) {
  struct Case {
    const char* name;
    std::string before;
    std::string after;
  };
  const std::string rows = Rows(0, 3);
  const Case cases[] = {
      {"one Ctrl-Z", rows + "\x1a", rows + Row(3)},
      {"Ctrl-Z, line end", rows + "\x1a\r\n", rows + Row(3)},
      {"Ctrl-Z among blanks", rows + "\r\n\x1a \x1a\t\r\n\x1a", rows + "\r\n" + Row(3)},
      {"row without its line end", Rows(0, 2) + "\"1\",\"x\"\x1a",
       Rows(0, 2) + "\"1\",\"x\"\r\n" + Row(3)},
      {"only a Ctrl-Z", "\x1a", Row(3)},
      {"rows after the Ctrl-Z stay", rows + "\x1a" + Row(9), rows + "\x1a" + Row(9) + Row(3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    RecordingMessageService messages;
    WriteFile(LogPath(dir.path()), c.before);
    ASSERT_TRUE(Log_Append(dir.path(), Connection(3), messages));
    EXPECT_EQ(ReadFile(LogPath(dir.path())), c.after);
    EXPECT_TRUE(messages.messages().empty());
  }
}

// A FIFO or a folder in the log's place is refused at once, not waited on.
TEST(LogAppend, ALogThatIsNoRegularFileIsRefused) {
  TempDir dir;
  RecordingMessageService messages;
  ASSERT_EQ(::mkfifo(LogPath(dir.path()).c_str(), 0600), 0) << ErrnoText(errno);
  EXPECT_FALSE(Log_Append(dir.path(), Connection(3), messages));
  ASSERT_EQ(messages.messages().size(), 1u);
  EXPECT_NE(messages.messages()[0].text.find("ファイルのOPENに失敗しました。"), std::string::npos);

  TempDir other;
  std::filesystem::create_directory(LogPath(other.path()));
  EXPECT_FALSE(Log_Append(other.path(), Connection(3), messages));
}

TEST(LogAppend, TheRowAfterATrailingCtrlZIsCounted) {
  TempDir dir;
  RecordingMessageService messages;
  WriteFile(LogPath(dir.path()), Rows(0, 3) + "\x1a");
  ASSERT_TRUE(Log_Append(dir.path(), Connection(4), messages));
  const Period_Total t = Kikan_Total(LogPath(dir.path()), 20240301, 20240331);
  EXPECT_EQ(t.units, 0 + 1 + 2 + 4);
  EXPECT_EQ(t.time, MakeDuration(0, 0 + 1 + 2 + 4, 0));
}

// A kill at any moment leaves the old bytes followed by whole new rows.
TEST(LogAppend, AKillLeavesTheOldBytesAndWholeRows) {
  TempDir dir;
  const std::string before = Rows(0, 50);
  constexpr int kAppends = 20;
  std::vector<std::string> allowed{before};  // the old bytes, then one more row each
  for (int i = 0; i < kAppends; ++i) allowed.push_back(allowed.back() + Row(100 + i));
  const auto stats = test::KillTrials(
      200, [&] { WriteFile(LogPath(dir.path()), before); },
      [&] {
        RecordingMessageService messages;
        for (int i = 0; i < kAppends; ++i) Log_Append(dir.path(), Connection(100 + i), messages);
      },
      [&](int trial) {
        const std::string now = ReadFile(LogPath(dir.path()));
        EXPECT_NE(std::find(allowed.begin(), allowed.end(), now), allowed.end())
            << "trial " << trial << ": " << now.size() << " bytes";
      });
  EXPECT_GT(stats.killedMidway, 50);
}

// One copy's appends all fail (a size limit the log is already at) and are
// rolled back, while another copy appends: a roll-back must never cut the
// other copy's row.
TEST(LogAppendTrials, AFailedAppendNeverCutsAnotherWritersRow) {
  // In memory where there is /dev/shm: without a disk's sync the two copies
  // meet often.
  TempDir dir{test::Exists("/dev/shm") ? "/dev/shm/lw_append" : "lw_append"};
  const std::string before = Rows(0, 50);
  WriteFile(LogPath(dir.path()), before);
  const std::string done = dir.File("done");
  const pid_t failing = ::fork();
  ASSERT_GE(failing, 0);
  if (failing == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{before.size(), before.size()};
    int failures = 0;
    if (::setrlimit(RLIMIT_FSIZE, &limit) == 0) {
      RecordingMessageService messages;
      for (int i = 0; i < 100000 && !test::Exists(done); ++i) {
        try {
          Log_Append(dir.path(), Connection(99), messages);
        } catch (const AppError&) {
          ++failures;
        }
      }
    }
    ::_exit(failures > 0 ? 0 : 1);
  }
  const pid_t appending = ::fork();
  ASSERT_GE(appending, 0);
  if (appending == 0) {
    RecordingMessageService messages;
    for (int i = 100; i < 1100; ++i) Log_Append(dir.path(), Connection(i), messages);
    WriteFile(done, "");
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(appending, &status, 0), appending);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_EQ(::waitpid(failing, &status, 0), failing);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the appends did not fail";
  EXPECT_TRUE(ReadFile(LogPath(dir.path())) == before + Rows(100, 1100))
      << ReadFile(LogPath(dir.path())).size() << " bytes, expected "
      << (before + Rows(100, 1100)).size();
}

}  // namespace
}  // namespace lw
