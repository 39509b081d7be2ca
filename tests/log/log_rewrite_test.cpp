#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/AppError.h"
#include "log/DataAccess.h"
#include "log/LogFile.h"
#include "log/LogLock.h"
#include "log/LogRewrite.h"
#include "support/AsNobody.h"
#include "support/KillTrials.h"
#include "support/LogRows.h"
#include "support/RecordingMessageService.h"
#include "support/TestFiles.h"

namespace lw {
namespace {

using test::Exists;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Row i has i units.
std::string Row(int i) {
  return test::ConnRow("20241201 10:00:00", "20241201 10:03:00", "00:03:00", i);
}

std::string Rows(int from, int to) {
  std::string bytes;
  for (int i = from; i < to; ++i) bytes += Row(i);
  return bytes;
}

// Copies every row whose units are even: a rewrite that changes the file.
void KeepEven(const LogFile& source, TMRV_CSV& out) {
  source.ReadRows([&](const LogRow& row) {
    if (row.IntField(5) % 2 != 0) return;
    for (int i = 1; i <= 6; ++i) out.Item[i] = std::string(row.Field(i));
    out.WriteLine();
  });
}

std::string EvenRows(int from, int to) {
  std::string bytes;
  for (int i = from; i < to; ++i)
    if (i % 2 == 0) bytes += Row(i);
  return bytes;
}

// Only LW10.CSV and the backup: no temporary file stays behind (the writers'
// lock file stays, always empty).
void ExpectOnlyLogFiles(const std::string& folder, bool backup) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name == "LW10.LCK") continue;
    EXPECT_TRUE(name == "LW10.CSV" || (backup && name == "LW10.OLD")) << name;
    ++files;
  }
  EXPECT_EQ(files, backup ? 2 : 1);
}

TEST(LogFileSince, TellsAnAppendFromAReplacement) {
  struct Case {
    const char* name;
    std::string later;  // what the log holds when looked at again
    bool rename;        // a new file renamed over the name
    LogChange expected;
  };
  const std::string first = Rows(0, 5);
  const Case cases[] = {
      {"untouched", first, false, LogChange::Same},
      {"row appended", first + Row(9), false, LogChange::Appended},
      {"same bytes, another file", first, true, LogChange::Replaced},
      {"cut back", Rows(0, 4), false, LogChange::Replaced},
      {"last row edited in place, then grown", Rows(0, 4) + Row(7) + Row(9), false,
       LogChange::Replaced},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = LogPath(dir.path());
    WriteFile(path, first);
    const LogSnapshot seen = LogFile(path).Snapshot();
    if (c.rename) {
      WriteFile(path + ".x", c.later);
      ASSERT_EQ(std::rename((path + ".x").c_str(), path.c_str()), 0);
    } else {
      WriteFile(path, c.later);  // in place: same inode
    }
    EXPECT_EQ(LogFile(path).Since(seen), c.expected);
  }
}

TEST(AppendedSince, FindsWhereRowsLoggedLaterBeginOrRefuses) {
  const std::string whole = Rows(0, 2);
  const std::string cut = whole + "\"1\",\"2024";
  struct Case {
    const char* name;
    std::string seen, later;
    std::optional<std::uint64_t> expected;
  } cases[] = {
      {"nothing since", whole, whole, whole.size()},
      {"after whole lines", whole, whole + Row(5), whole.size()},
      {"the append ended a line cut short", cut, cut + "\r\n" + Row(5), cut.size() + 2},
      {"ended by LF alone", cut, cut + "\n" + Row(5), cut.size() + 1},
      {"a line cut short, since continued", cut, cut + "1201\"\r\n", std::nullopt},
      {"cut back", whole, Rows(0, 1), std::nullopt},
      {"a row in the middle edited, the same size", Rows(0, 3), Row(0) + Row(5) + Row(2) + Row(7),
       std::nullopt},
      {"rows behind a Ctrl-Z stay from it on", whole + "\x1a" + Row(5),
       whole + "\x1a" + Row(5) + Row(6), whole.size()},
      {"a trailing Ctrl-Z gave way to an append", whole + "\x1a\r\n", whole + Row(5), whole.size()},
      {"the same before a Ctrl-Z, the line cut short", cut + "\x1a", cut + "\r\n" + Row(5),
       cut.size() + 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = LogPath(dir.path());
    WriteFile(path, c.seen);
    const LogSnapshot seen = LogFile(path).Snapshot();
    WriteFile(path, c.later);
    EXPECT_EQ(AppendedSince(LogFile(path), seen), c.expected);
  }
}

TEST(LogFile, ReadsWhatItOpenedEvenWhenTheNameIsReplaced) {
  TempDir dir;
  const std::string path = LogPath(dir.path());
  WriteFile(path, Rows(0, 3));
  LogFile log(path);
  WriteFile(path + ".x", Rows(10, 20));
  ASSERT_EQ(std::rename((path + ".x").c_str(), path.c_str()), 0);
  int rows = 0;
  log.ReadRows([&](const LogRow& row) { EXPECT_EQ(row.IntField(5), rows++); });
  EXPECT_EQ(rows, 3);
  EXPECT_FALSE(log.StillInPlace());
}

TEST(RewriteLog, PutsTheNewLogInPlaceAndKeepsTheOldAsBackup) {
  TempDir dir;
  RecordingMessageService messages;
  WriteFile(LogPath(dir.path()), Rows(0, 6));
  WriteFile(LogPath(dir.path(), "LW10.OLD"), "an older backup");
  {
    LogFile source(LogPath(dir.path()));
    EXPECT_TRUE(RewriteLog(
        dir.path(), "LW10.OLD", source, [&](TMRV_CSV& out) { KeepEven(source, out); }, messages));
  }
  EXPECT_EQ(ReadFile(LogPath(dir.path())), EvenRows(0, 6));
  EXPECT_EQ(ReadFile(LogPath(dir.path(), "LW10.OLD")), Rows(0, 6));
  EXPECT_TRUE(messages.messages().empty());
  ExpectOnlyLogFiles(dir.path(), true);
}

TEST(RewriteLog, AFailureLeavesBothFilesAsTheyWere) {
  TempDir dir;
  RecordingMessageService messages;
  WriteFile(LogPath(dir.path()), Rows(0, 4));
  LogFile source(LogPath(dir.path()));
  EXPECT_THROW(RewriteLog(
                   dir.path(), "LW10.OLD", source,
                   [&](TMRV_CSV& out) {
                     KeepEven(source, out);
                     throw AppError("読めない行");
                   },
                   messages),
               AppError);
  EXPECT_EQ(ReadFile(LogPath(dir.path())), Rows(0, 4));
  ExpectOnlyLogFiles(dir.path(), false);
}

// A row logged while the new log is written is kept after the new rows; a
// log replaced or cut meanwhile is not written over.
TEST(RewriteLog, KeepsRowsLoggedWhileWritingAndRefusesAChangedLog) {
  struct Case {
    const char* name;
    std::string later;  // the log once written
    bool rename;        // by a new file renamed over the name
    std::string expected;
  };
  const Case cases[] = {
      {"a row appended", Rows(0, 5), false, EvenRows(0, 4) + Row(4)},
      {"replaced", Rows(0, 5), true, ""},
      {"cut back", Rows(0, 3), false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    RecordingMessageService messages;
    WriteFile(LogPath(dir.path()), Rows(0, 4));
    LogFile source(LogPath(dir.path()));
    try {
      EXPECT_TRUE(RewriteLog(
          dir.path(), "LW10.OLD", source,
          [&](TMRV_CSV& out) {
            KeepEven(source, out);
            if (!c.rename) WriteFile(LogPath(dir.path()), c.later);  // in place, as an append
            if (c.rename) {
              WriteFile(LogPath(dir.path(), "x"), c.later);
              std::filesystem::rename(LogPath(dir.path(), "x"), LogPath(dir.path()));
            }
          },
          messages));
      EXPECT_EQ(ReadFile(LogPath(dir.path())), c.expected);
      EXPECT_EQ(ReadFile(LogPath(dir.path(), "LW10.OLD")), c.later);
      ExpectOnlyLogFiles(dir.path(), true);
    } catch (const AppError& e) {
      EXPECT_EQ(c.expected, "") << e.what();
      EXPECT_EQ(std::string(e.what()),
                LogPath(dir.path()) +
                    "ファイルが書き換えの間に他で変更されたため、書き換えを取りやめました。");
      EXPECT_EQ(ReadFile(LogPath(dir.path())), c.later);
      ExpectOnlyLogFiles(dir.path(), false);
    }
  }
}

// A connection closed at the worst moment, with the backup staged and the
// new log about to be renamed into place: the append waits for the rewrite
// and its row lands in the new log.
std::string hookFolder;
std::promise<bool>* appendDone = nullptr;
std::thread appender;

void AppendWhenStaged(const char* step) {
  if (std::string(step) != "backup-staged") return;
  appender = std::thread([] {
    RecordingMessageService messages;
    const bool ok = Log_Append(
        hookFolder, {MakeDateTime(2024, 12, 2, 9, 0, 0), MakeDateTime(2024, 12, 2, 9, 3, 0), "7"},
        messages);
    appendDone->set_value(ok);
  });
  // Without the lock the row would be in the old file by now; with it the
  // append waits for the rename, and this wait only gives up.
  appendDone->get_future().wait_for(std::chrono::milliseconds(300));
}

TEST(RewriteLog, AnAppendWhileTheBackupIsStagedLandsInTheNewLog) {
  TempDir dir;
  RecordingMessageService messages;
  WriteFile(LogPath(dir.path()), Rows(0, 6));
  hookFolder = dir.path();
  std::promise<bool> done;
  appendDone = &done;
  SetRewriteStepHook(AppendWhenStaged);
  {
    LogFile source(LogPath(dir.path()));
    EXPECT_TRUE(RewriteLog(
        dir.path(), "LW10.OLD", source, [&](TMRV_CSV& out) { KeepEven(source, out); }, messages));
  }
  SetRewriteStepHook(nullptr);
  ASSERT_TRUE(appender.joinable());
  appender.join();
  const std::string row = test::ConnRow("20241202 09:00:00", "20241202 09:03:00", "00:03:00", 7);
  EXPECT_EQ(ReadFile(LogPath(dir.path())), EvenRows(0, 6) + row);
  EXPECT_EQ(ReadFile(LogPath(dir.path(), "LW10.OLD")), Rows(0, 6));
}

TEST(RewriteLog, ATemporaryFileThatCannotBeMadeIsReportedAndChangesNothing) {
  TempDir dir;
  RecordingMessageService messages;
  WriteFile(LogPath(dir.path()), Rows(0, 2));
  // A folder where the temporary file would go: no open can make it, not even root's.
  const std::string blocked = LogPath(dir.path(), "LW10.CSV.new-" + std::to_string(::getpid()));
  std::filesystem::create_directory(blocked);
  LogFile source(LogPath(dir.path()));
  EXPECT_FALSE(RewriteLog(
      dir.path(), "LW10.OLD", source, [&](TMRV_CSV&) {}, messages));
  ASSERT_EQ(messages.messages().size(), 1u);
  EXPECT_EQ(messages.messages()[0].text, LogPath(dir.path()) + "ファイルのOPENに失敗しました。");
  EXPECT_EQ(ReadFile(LogPath(dir.path())), Rows(0, 2));
  EXPECT_FALSE(Exists(LogPath(dir.path(), "LW10.OLD")));
}

bool RewriteEven(const std::string& folder, MessageService& messages) {
  LogFile source(LogPath(folder));
  return RewriteLog(
      folder, "LW10.OLD", source, [&](TMRV_CSV& out) { KeepEven(source, out); }, messages);
}

// The new log is the user's as the old one was: its mode, and its owner when
// root (sudo) rewrites it.
TEST(RewriteLog, TheNewLogKeepsTheModeAndOwner) {
  TempDir dir;
  RecordingMessageService messages;
  const std::string log = LogPath(dir.path());
  WriteFile(log, Rows(0, 4));
  ASSERT_EQ(::chmod(log.c_str(), 0600), 0);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(log.c_str(), 4321, 4322), 0);
  }
  EXPECT_TRUE(RewriteEven(dir.path(), messages));
  EXPECT_EQ(ReadFile(log), EvenRows(0, 4));
  struct stat st {};
  ASSERT_EQ(::stat(log.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  if (root) {
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
  }
}

// Someone else's log that this user may write but not give away: no log the
// owner could no longer write is left behind.
TEST(RewriteLog, ALogWhoseOwnerCannotBeKeptIsNotRewritten) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to hand the log to another user";
  TempDir dir;
  RecordingMessageService messages;
  const std::string log = LogPath(dir.path());
  WriteFile(log, Rows(0, 4));
  ASSERT_EQ(::chown(log.c_str(), 4321, 4321), 0);
  ASSERT_EQ(::chmod(log.c_str(), 0666), 0);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  bool written;
  {
    test::AsNobody nobody;
    written = RewriteEven(dir.path(), messages);
  }
  EXPECT_FALSE(written);
  ASSERT_EQ(messages.messages().size(), 1u);
  EXPECT_EQ(messages.messages()[0].text,
            log +
                "ファイルの所有者を元のままにできないため、書き換えを取りやめました。\r\n"
                "ファイルの所有者で実行して下さい。");
  EXPECT_EQ(ReadFile(log), Rows(0, 4));
  ExpectOnlyLogFiles(dir.path(), false);
}

// LW10.CSV linking to a file in another folder (a synced one): that file gets
// the new log, rewritten in its own folder, and the link stays.
TEST(RewriteLog, ALinkedLogIsRewrittenWhereItStands) {
  TempDir dir;
  TempDir synced;
  RecordingMessageService messages;
  const std::string real = synced.File("log.csv");
  WriteFile(real, Rows(0, 4));
  ASSERT_EQ(::symlink(real.c_str(), LogPath(dir.path()).c_str()), 0);
  EXPECT_TRUE(RewriteEven(dir.path(), messages));
  EXPECT_TRUE(std::filesystem::is_symlink(LogPath(dir.path())));
  EXPECT_EQ(ReadFile(real), EvenRows(0, 4));
  EXPECT_EQ(ReadFile(LogPath(dir.path(), "LW10.OLD")), Rows(0, 4));
  ASSERT_TRUE(Log_Append(
      dir.path(), {MakeDateTime(2024, 12, 2, 9, 0, 0), MakeDateTime(2024, 12, 2, 9, 3, 0), "7"},
      messages));
  EXPECT_EQ(ReadFile(real), EvenRows(0, 4) + test::ConnRow("20241202 09:00:00", "20241202 09:03:00",
                                                           "00:03:00", 7));
  for (const auto& entry : std::filesystem::directory_iterator(synced.path())) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "log.csv" || name == "LW10.LCK") << name;
  }
}

// A pid no process has: a child that has ended.
pid_t EndedPid() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return pid;
}

// Files a killed rewrite left beside the log go, under the lock, at start-up
// and before the next rewrite; those of a process still running, and other
// files, stay.
TEST(RemoveStaleLogFiles, RemovesOnlyFilesOfEndedProcesses) {
  TempDir dir;
  RecordingMessageService messages;
  const std::string dead = std::to_string(EndedPid());
  const std::string live = std::to_string(::getppid());
  const std::vector<std::string> stale = {"LW10.CSV.new-" + dead, "LW10.OLD.new-" + dead,
                                          "LW10.UPD.new-" + dead, "LW10.IKO.new-" + dead};
  const std::vector<std::string> kept = {"LW10.CSV", "LW10.CSV.new-" + live, "LW10.CSV.new-x1",
                                         "LW10.OLD", "notes.new-" + dead};
  for (const std::string& name : stale) WriteFile(dir.File(name), "x");
  for (const std::string& name : kept) WriteFile(dir.File(name), Rows(0, 2));
  RemoveStaleLogFiles(dir.path());
  for (const std::string& name : stale) EXPECT_FALSE(test::Exists(dir.File(name))) << name;
  for (const std::string& name : kept) EXPECT_TRUE(test::Exists(dir.File(name))) << name;

  for (const std::string& name : stale) WriteFile(dir.File(name), "x");
  EXPECT_TRUE(RewriteEven(dir.path(), messages));
  for (const std::string& name : stale) EXPECT_FALSE(test::Exists(dir.File(name))) << name;
}

TEST(RewriteLog, AKillAtAnyMomentLeavesTheOldOrTheNewLogWhole) {
  TempDir dir;
  const std::string before = Rows(0, 4000);
  const std::string after = EvenRows(0, 4000);
  const auto stats = test::KillTrials(
      200,
      [&] {
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directory(dir.path());
        WriteFile(LogPath(dir.path()), before);
      },
      [&] {
        RecordingMessageService messages;
        LogFile source(LogPath(dir.path()));
        RewriteLog(
            dir.path(), "LW10.OLD", source, [&](TMRV_CSV& out) { KeepEven(source, out); },
            messages);
      },
      [&](int trial) {
        const std::string now = ReadFile(LogPath(dir.path()));
        EXPECT_TRUE(now == before || now == after) << "trial " << trial << ": " << now.size();
        if (now == after) {
          EXPECT_EQ(ReadFile(LogPath(dir.path(), "LW10.OLD")), before);
        }
      });
  EXPECT_GT(stats.killedMidway, 40);  // most moments fall inside the run
}

}  // namespace
}  // namespace lw
