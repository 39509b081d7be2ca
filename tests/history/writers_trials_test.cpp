// The log's writers at once and killed: a connection closed at a random
// moment during an aggregation or a maintenance write-back, and either
// rewrite killed at any moment, on a file system with hard links and on one
// without (link refused, as on FAT or exFAT). No row may be lost or doubled,
// and no temporary file may outlive the next start.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/AppError.h"
#include "history/DispGrid.h"
#include "history/Edit_List.h"
#include "history/Fill_Grid.h"
#include "log/DataAccess.h"
#include "log/LogLock.h"
#include "log/LogRewrite.h"
#include "log/PeriodTotal.h"
#include "support/KillTrials.h"
#include "support/LogRows.h"
#include "support/NoHardLinks.h"
#include "support/RecordingMessageService.h"
#include "support/TestFiles.h"

namespace lw {
namespace {

using test::Conn;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

enum class Kind { Aggregation, WriteBack };

struct Trial {
  Kind kind;
  bool links;
};

std::string PrintSetup(const ::testing::TestParamInfo<Trial>& info) {
  return std::string(info.param.kind == Kind::Aggregation ? "Aggregation" : "WriteBack") +
         (info.param.links ? "WithHardLinks" : "WithoutHardLinks");
}

const char* BackupName(Kind kind) { return kind == Kind::Aggregation ? "LW10.OLD" : "LW10.UPD"; }

// February and March, 50 connections a day.
std::string Before() {
  std::string log;
  for (int month = 2; month <= 3; ++month) {
    for (int day = 1; day <= (month == 2 ? 28 : 31); ++day) {
      char ymd[48];
      std::snprintf(ymd, sizeof ymd, "2024%02d%02d", month, day);
      for (int i = 0; i < 50; ++i) log += Conn(ymd, month == 2 ? "1" : "2");
    }
  }
  return log;
}

// The connection a second writer closes; n tells two of them apart.
Log_Connection Late(int n) {
  const DateTime start = MakeDateTime(2024, 3, 31, 23, n, 0);
  return {start, start + MakeDuration(0, 3, 0), "5"};
}

std::string LateRow(int n) {
  return test::ConnRow(test::Stamp(2024, 3, 31, 23, n, 0), test::Stamp(2024, 3, 31, 23, n + 3, 0),
                       "00:03:00", 5);
}

void AppendLate(const std::string& folder, int n) {
  RecordingMessageService messages;
  if (!Log_Append(folder, Late(n), messages)) throw AppError("not appended");
}

// One rewrite of the kind on folder's log as the window runs it; throws
// when it does not write. The aggregation's fill is made beforehand.
struct Rewriter {
  explicit Rewriter(Kind k) : kind(k) {}
  Kind kind;
  Disp_Fill fill;
  Syuuyaku_Input input;

  void Fill(const std::string& folder) {
    if (kind != Kind::Aggregation) return;
    const Disp_Choice march{kKongetu, 20240301, 20240331};
    DispGrid grid;
    fill = Fill_Grid(LogPath(folder), march, kDispBilling, "2024", "03", grid);
    input = SyuuyakuInputOf(fill);
  }

  void Run(const std::string& folder) const {
    RecordingMessageService messages;
    if (kind == Kind::Aggregation) {
      if (!Log_Syuuyaku(folder, input, fill.snapshot, messages)) throw AppError("refused");
      return;
    }
    Edit_List list(folder);
    list.Load_List();
    list.Cmd_SakujyoClick(7);
    list.Cmd_SyuuseiClick(1200);
    list.Update_Commit({"20240302", "10:00:00", "20240302", "10:01:00", "00:01:00", "1"},
                       "\x81\x40");
    if (list.Write_Back(messages) != Touroku_Result::Written) throw AppError("refused");
  }
};

// The files of folder other than the log, its backup and the lock file.
std::vector<std::string> Strays(const std::string& folder, Kind kind) {
  std::vector<std::string> strays;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name != "LW10.CSV" && name != BackupName(kind) && name != kLockFileName)
      strays.push_back(name);
  }
  return strays;
}

// The units and time of every connection, the log read as two halves on two
// threads however small it is.
std::string TotalsByHalves(const std::string& path) {
  const Period_Total t = Kikan_Total(LogFile(path), 19990101, 29991231, 1);
  return std::to_string(t.units) + " " + std::to_string(t.time);
}

void Fresh(const std::string& folder, const std::string& log) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directory(folder);
  WriteFile(LogPath(folder), log);
}

// The new log as a rewrite alone leaves it.
std::string After(Kind kind, const std::string& before) {
  TempDir reference;
  WriteFile(LogPath(reference.path()), before);
  Rewriter r(kind);
  r.Fill(reference.path());
  r.Run(reference.path());
  return ReadFile(LogPath(reference.path()));
}

std::string hookFolder;

// Closes the descriptors on the lock file a forked process inherited: they
// share the parent's lock, which a process of the program never forks with.
void DropInheritedLock() {
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const std::string target = std::filesystem::read_symlink(entry.path(), ec).string();
    if (!ec && target.ends_with(std::string("/") + kLockFileName))
      ::close(std::stoi(entry.path().filename().string()));
  }
}

// A second connection closed exactly while the backup is staged, under the
// lock: from a process of its own, which the trial waits for.
void AppendWhenStaged(const char* step) {
  if (std::string(step) != "backup-staged") return;
  if (::fork() == 0) {
    DropInheritedLock();
    int code = 0;
    try {
      AppendLate(hookFolder, 30);
    } catch (...) {
      code = 1;
    }
    ::_exit(code);
  }
}

class WritersTrials : public ::testing::TestWithParam<Trial> {};

TEST_P(WritersTrials, AnAppendDuringARewriteIsKeptOnce) {
  const Trial setup = GetParam();
  const std::string before = Before();
  const std::string after = After(setup.kind, before);
  ASSERT_NE(after, before);
  TempDir dir;
  hookFolder = dir.path();
  Rewriter rewriter(setup.kind);
  int lost = 0;
  const int written = test::RaceTrials(
      200,
      [&] {
        Fresh(dir.path(), before);
        rewriter.Fill(dir.path());
      },
      [&](int trial) {
        if (!setup.links && !test::RefuseHardLinks()) throw AppError("no filter");
        if (trial % 4 == 1) SetRewriteStepHook(AppendWhenStaged);
        rewriter.Run(dir.path());
      },
      [&] { AppendLate(dir.path(), 0); },
      [&](int trial) {
        const std::string now = ReadFile(LogPath(dir.path()));
        const bool hooked = trial % 4 == 1;
        const bool kept =
            now == after + LateRow(0) || (hooked && (now == after + LateRow(0) + LateRow(30) ||
                                                     now == after + LateRow(30) + LateRow(0)));
        if (!kept) ++lost;
        EXPECT_TRUE(kept) << "trial " << trial << ": " << now.size() << " bytes, expected "
                          << (after + LateRow(0)).size();
        EXPECT_TRUE(ReadFile(LogPath(dir.path(), BackupName(setup.kind))).starts_with(before))
            << "trial " << trial << ": the backup is not the log before";
        EXPECT_EQ(Strays(dir.path(), setup.kind), std::vector<std::string>{}) << "trial " << trial;
      });
  EXPECT_EQ(written, 200);
  EXPECT_EQ(lost, 0);
}

TEST_P(WritersTrials, AKillLeavesTheOldOrNewLogAndTheNextStartNoTemporaryFile) {
  const Trial setup = GetParam();
  const std::string before = Before();
  const std::string after = After(setup.kind, before);
  TempDir dir;
  std::string totalsBefore, totalsAfter;
  {
    TempDir reference;
    WriteFile(LogPath(reference.path()), before);
    totalsBefore = TotalsByHalves(LogPath(reference.path()));
    WriteFile(LogPath(reference.path()), after);
    totalsAfter = TotalsByHalves(LogPath(reference.path()));
  }
  Rewriter rewriter(setup.kind);
  int newOnes = 0;
  const auto stats = test::KillTrials(
      200,
      [&] {
        Fresh(dir.path(), before);
        rewriter.Fill(dir.path());
      },
      [&] {
        if (!setup.links && !test::RefuseHardLinks()) throw AppError("no filter");
        rewriter.Run(dir.path());
      },
      [&](int trial) {
        const std::string now = ReadFile(LogPath(dir.path()));
        EXPECT_TRUE(now == before || now == after) << "trial " << trial << ": " << now.size();
        const std::string totals = TotalsByHalves(LogPath(dir.path()));
        EXPECT_TRUE(totals == totalsBefore || totals == totalsAfter) << "trial " << trial;
        if (now == after) {
          ++newOnes;
          EXPECT_TRUE(ReadFile(LogPath(dir.path(), BackupName(setup.kind))) == before)
              << "trial " << trial << ": the backup is not the log before";
        }
        RemoveStaleLogFiles(dir.path());  // what the next start does first
        EXPECT_EQ(Strays(dir.path(), setup.kind), std::vector<std::string>{}) << "trial " << trial;
      });
  EXPECT_GT(stats.killedMidway, 50);
  EXPECT_GT(newOnes, 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, WritersTrials,
                         ::testing::Values(Trial{Kind::Aggregation, true},
                                           Trial{Kind::Aggregation, false},
                                           Trial{Kind::WriteBack, true},
                                           Trial{Kind::WriteBack, false}),
                         PrintSetup);

}  // namespace
}  // namespace lw
