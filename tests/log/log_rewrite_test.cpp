#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "common/AppError.h"
#include "log/DataAccess.h"
#include "log/LogFile.h"
#include "log/LogRewrite.h"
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

// Only LW10.CSV and the backup: no temporary file stays behind.
void ExpectOnlyLogFiles(const std::string& folder, bool backup) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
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

TEST(RewriteLog, RefusesWhenTheLogChangedWhileWriting) {
  TempDir dir;
  RecordingMessageService messages;
  WriteFile(LogPath(dir.path()), Rows(0, 4));
  LogFile source(LogPath(dir.path()));
  try {
    RewriteLog(
        dir.path(), "LW10.OLD", source,
        [&](TMRV_CSV& out) {
          KeepEven(source, out);
          WriteFile(LogPath(dir.path()), Rows(0, 5));  // a connection logged meanwhile
        },
        messages);
    FAIL() << "no error";
  } catch (const AppError& e) {
    EXPECT_EQ(std::string(e.what()),
              LogPath(dir.path()) +
                  "ファイルが書き換えの間に他で変更されたため、書き換えを取りやめました。");
  }
  EXPECT_EQ(ReadFile(LogPath(dir.path())), Rows(0, 5));
  ExpectOnlyLogFiles(dir.path(), false);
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
