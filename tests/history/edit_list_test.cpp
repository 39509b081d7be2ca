/*
 * Tests Edit_List, the list used to maintain the log. Load_List reads the log into Edit_Data.
 * Cmd_SakujyoClick marks rows deleted, and Cmd_SyuuseiClick followed by Update_Commit corrects a
 * row. Cmd_TourokuClick then writes the kept and corrected rows back, keeps the previous log as
 * LW10.UPD and reloads the list. The tests pin the button state after each action, the form in
 * which rows are written, and how writing treats a log changed since loading. A log grown by
 * appends is written with the new rows after the listed ones; any other change gives Replaced with
 * one message and a reload. A final test kills a full maintenance repeatedly and accepts only the
 * whole old log or the whole new one.
 */
#include "history/Edit_List.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "common/AppError.h"
#include "common/Sjis.h"
#include "log/DataAccess.h"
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

// test::Line builds one six-field log row. The kinds cover the list's cases: kind "9" is listed as
// 集約, kLong spans two days, and kind "x" is listed like a connection row.
const std::string kConnection =
    test::Line({"1", "20240301 21:03:15", "20240301 21:10:47", "00:07:32", "3", "　"});
const std::string kAggregate =
    test::Line({"9", "20240200 00:00:00", "20240200 00:00:00", "10:00:00", "200", "超"});
const std::string kLong =
    test::Line({"1", "20240302 08:00:00", "20240303 09:00:00", "01:00:00", "20", "①"});
const std::string kOtherKind =
    test::Line({"x", "20240304 10:00:00", "20240304 10:05:00", "00:05:00", "2", "　"});

// Expected list text is written in UTF-8 and converted to the byte form the list holds.
std::string Line(const char* utf8) { return FromUtf8(utf8); }

class EditListTest : public ::testing::Test {
 protected:
  std::string logPath() const { return LogPath(dir.path()); }
  std::string updPath() const { return LogPath(dir.path(), "LW10.UPD"); }
  // Writing the file before Load_List means the list shows exactly these bytes.
  void Load(const std::string& bytes) {
    WriteFile(logPath(), bytes);
    list.Load_List();
  }
  // What the correction dialog's 修正 does with these texts.
  void Correct(int row, const Update_Texts& texts, const std::string& nisuu) {
    // Cmd_SyuuseiClick must accept the row before Update_Commit applies the dialog's texts and
    // day-mark field.
    ASSERT_TRUE(list.Cmd_SyuuseiClick(row));
    list.Update_Commit(texts, nisuu);
  }
  Touroku_Result Touroku() { return list.Cmd_TourokuClick(messages); }

  TempDir dir;
  RecordingMessageService messages;
  // The list is declared after dir, so the folder exists when the list is constructed with its
  // path.
  Edit_List list{dir.path()};
};

TEST_F(EditListTest, ListsEveryRowInFileOrderWithItsMark) {
  // The blank line is dropped, and the trailing spaces after kAggregate do not make a row.
  // kOtherKind and kLong need no line between them because each already ends in CR LF. That leaves
  // four rows.
  Load(kConnection + "\r\n\r\n" + kAggregate + "  \r\n" + kOtherKind + kLong + "\r\n");
  const Edit_Data& data = list.data();
  ASSERT_EQ(data.size(), 4u);
  // Edit_Last is the last row's index, one less than the row count.
  EXPECT_EQ(data.Edit_Last(), 3);
  EXPECT_EQ(data.List_Line(0), Line("   ログ    20240301 21:03:15     20240301 21:10:47     "
                                    "00:07:32     3     　     "));
  EXPECT_EQ(data.List_Line(1), Line("   集約    20240200 00:00:00     20240200 00:00:00     "
                                    "10:00:00     200     超     "));
  // Every kind but "9" is listed as a connection row.
  EXPECT_EQ(data.List_Line(2), Line("   ログ    20240304 10:00:00     20240304 10:05:00     "
                                    "00:05:00     2     　     "));
  EXPECT_EQ(data.Entry(3, 5), FromUtf8("①"));
  // Keep_Flag is "1" for a row that is not marked deleted.
  EXPECT_EQ(data.Keep_Flag(3), "1");
  // No button is on until a row is selected.
  EXPECT_EQ(list.buttons(), Edit_Buttons{});
}

TEST_F(EditListTest, AnEmptyLogGivesAnEmptyList) {
  Load("");
  EXPECT_EQ(list.data().size(), 0u);
  // Edit_Last is -1 on an empty list.
  EXPECT_EQ(list.data().Edit_Last(), -1);
  list.Lst_DataClick();  // no line to select
  EXPECT_FALSE(list.buttons().Cmd_Syuusei);
  // -1 stands for no selection, and Cmd_SakujyoClick does nothing with it.
  EXPECT_FALSE(list.Cmd_SakujyoClick(-1));
  EXPECT_FALSE(list.Cmd_SyuuseiClick(0));
}

TEST_F(EditListTest, DamagedLinesAreListedWithMissingFieldsEmpty) {
  Load(
      "\"1\",\"20240304 10:00:00\"\r\n"                // two fields
      "garbage\r\n"                                    // one bare field
      "\"1\",\"a\",\"b\",\"c\",\"d\",\"e\",\"f\"\r\n"  // seven: the seventh is not kept
      "\"9\",\"2024");                                 // cut short, no line end
  const Edit_Data& data = list.data();
  ASSERT_EQ(data.size(), 4u);
  // A missing field adds only its padding, here 25 spaces after the start date.
  EXPECT_EQ(data.List_Line(0), Line("   ログ    ") + "20240304 10:00:00" + std::string(25, ' '));
  EXPECT_EQ(data.Entry(1, 0), "garbage");
  EXPECT_EQ(data.Entry(1, 1), "");
  EXPECT_EQ(data.Entry(2, 5), "e");
  // A line cut short still counts as kind "9" and is marked 集約, and its last field keeps the bytes
  // read so far.
  EXPECT_EQ(data.Mark(3), Edit_Mark::Syuuyaku);
  EXPECT_EQ(data.Entry(3, 1), "2024");
}

TEST_F(EditListTest, ButtonsFollowTheSituations) {
  Load(kConnection + kAggregate);
  EXPECT_EQ(list.buttons(), Edit_Buttons{});
  list.Lst_DataClick();
  // Selecting a row turns on the first two buttons. The last two stay off until a change waits to
  // be written.
  EXPECT_EQ(list.buttons(), (Edit_Buttons{true, true, false, false}));
  EXPECT_FALSE(list.Cmd_SakujyoClick(-1));  // nothing selected: nothing happens
  EXPECT_EQ(list.buttons(), (Edit_Buttons{true, true, false, false}));
  EXPECT_TRUE(list.Cmd_SakujyoClick(1));
  EXPECT_EQ(list.buttons(), (Edit_Buttons{true, true, true, true}));
  // Cancel reloads the log, which drops the deletion mark and turns every button off.
  list.Cmd_CancelClick();
  EXPECT_EQ(list.buttons(), Edit_Buttons{});
  EXPECT_EQ(list.data().Mark(1), Edit_Mark::Syuuyaku);  // the mark is gone with the reload
  // A correction alone enables 登録(更新) and cancel too.
  Correct(0, {"20240301", "21:03:15", "20240301", "21:10:47", "00:07:32", "4"}, "\x81\x40");
  EXPECT_EQ(list.buttons(), (Edit_Buttons{false, false, true, true}));
  list.Clear();
  EXPECT_EQ(list.data().size(), 0u);
  EXPECT_EQ(list.buttons(), Edit_Buttons{});
}

TEST_F(EditListTest, DeletingTwiceMarksOnce) {
  Load(kConnection + kAggregate);
  EXPECT_TRUE(list.Cmd_SakujyoClick(0));
  // A second delete on the same row does not undo the first: the row stays marked and its
  // Keep_Flag is "0".
  EXPECT_TRUE(list.Cmd_SakujyoClick(0));
  EXPECT_EQ(list.data().List_Line(0), Line("   削除    20240301 21:03:15     20240301 21:10:47     "
                                           "00:07:32     3     　     "));
  EXPECT_EQ(list.data().Keep_Flag(0), "0");
  EXPECT_EQ(list.data().Mark(1), Edit_Mark::Syuuyaku);
}

TEST_F(EditListTest, SyuuseiHandsTheRowOver) {
  Load(kConnection + kLong);
  list.Cmd_SakujyoClick(1);
  ASSERT_TRUE(list.Cmd_SyuuseiClick(1));
  const Update_Data& u = list.update();
  EXPECT_EQ(u.Kubun, "1");
  EXPECT_EQ(u.S_Date_Time, "20240302 08:00:00");
  EXPECT_EQ(u.E_Date_Time, "20240303 09:00:00");
  EXPECT_EQ(u.Tuusin, "01:00:00");
  EXPECT_EQ(u.Dosuu, "20");
  EXPECT_EQ(u.Nisuu, FromUtf8("①"));
  // The handed-over data carries the row's deletion flag "0" and its index as text.
  EXPECT_EQ(u.Keep_Flag, "0");
  EXPECT_EQ(u.Index, "1");
}

TEST_F(EditListTest, DeleteThenCorrectWritesTheCorrection) {
  const std::string before = kConnection + kAggregate + kLong;
  Load(before);
  list.Cmd_SakujyoClick(0);
  // A correction after a deletion brings row 0 back with the new values. Row 2 is then deleted and
  // left out of the written log.
  Correct(0, {"20240301", "21:00:00", "20240301", "21:30:00", "00:30:00", "10"}, FromUtf8("　"));
  list.Cmd_SakujyoClick(2);
  EXPECT_EQ(Touroku(), Touroku_Result::Written);
  EXPECT_EQ(ReadFile(logPath()),
            test::Line({"1", "20240301 21:00:00", "20240301 21:30:00", "00:30:00", "10", "　"}) +
                kAggregate);
  // The backup holds the log exactly as it was before writing.
  EXPECT_EQ(ReadFile(updPath()), before);
  EXPECT_TRUE(messages.messages().empty());
  // The list shows the log as now stored.
  ASSERT_EQ(list.data().size(), 2u);
  EXPECT_EQ(list.data().Mark(0), Edit_Mark::Log);
  EXPECT_EQ(list.buttons(), Edit_Buttons{});
}

TEST_F(EditListTest, CorrectThenDeleteLeavesTheRowOut) {
  Load(kConnection + kAggregate);
  // Empty texts leave the row's dates as they were, as the 削除 line below shows. The deletion after
  // the correction wins, and the row is not written.
  Correct(1, {"", "", "", "", "11:00:00", "210"}, FromUtf8("超"));
  list.Cmd_SakujyoClick(1);
  EXPECT_EQ(list.data().List_Line(1), Line("   削除    20240200 00:00:00     20240200 00:00:00     "
                                           "11:00:00     210     超     "));
  EXPECT_EQ(Touroku(), Touroku_Result::Written);
  EXPECT_EQ(ReadFile(logPath()), kConnection);
}

TEST_F(EditListTest, DeletingEveryRowLeavesAnEmptyLog) {
  const std::string before = kConnection + kAggregate + kLong;
  Load(before);
  // An existing backup is replaced by the log as it was before writing.
  WriteFile(updPath(), "an older backup");
  for (int row = 0; row <= list.data().Edit_Last(); ++row) list.Cmd_SakujyoClick(row);
  EXPECT_EQ(Touroku(), Touroku_Result::Written);
  EXPECT_TRUE(Exists(logPath()));
  // Deleting every row leaves the log in place but empty.
  EXPECT_EQ(ReadFile(logPath()), "");
  EXPECT_EQ(ReadFile(updPath()), before);
  EXPECT_EQ(list.data().size(), 0u);
}

TEST_F(EditListTest, RowsNotTouchedAreWrittenInTheLogsRowForm) {
  Load(kOtherKind + "\"1\",\"20240304 10:00:00\"\r\n" +
       "\"1\",\"a\",\"b\",\"c\",\"d\",\"e\",\"f\"\r\n" + kAggregate + "  \"1\" , \"x\"");
  list.Cmd_SakujyoClick(3);
  EXPECT_EQ(Touroku(), Touroku_Result::Written);
  // Untouched rows are written as six quoted fields. Short rows get empty fields added, a seventh
  // field is dropped, and spaces around fields and quotes are removed. kOtherKind is already in
  // this form and comes out unchanged, while the deleted kAggregate row is left out.
  EXPECT_EQ(ReadFile(logPath()),
            kOtherKind + "\"1\",\"20240304 10:00:00\",\"\",\"\",\"\",\"\"\r\n" +
                "\"1\",\"a\",\"b\",\"c\",\"d\",\"e\"\r\n" + "\"1\",\"x\",\"\",\"\",\"\",\"\"\r\n");
}

TEST_F(EditListTest, ADamagedRowCanBeCorrected) {
  // A row with only two fields can still be corrected into a full row.
  Load(kConnection + "\"1\",\"2024030\"\r\n");
  Correct(1, {"20240305", "10:00:00", "20240305", "10:03:00", "00:03:00", "1"}, FromUtf8("　"));
  EXPECT_EQ(Touroku(), Touroku_Result::Written);
  EXPECT_EQ(ReadFile(logPath()),
            kConnection +
                test::Line({"1", "20240305 10:00:00", "20240305 10:03:00", "00:03:00", "1", "　"}));
}

TEST_F(EditListTest, ARowLoggedMeanwhileIsWrittenAfterTheListedRows) {
  Load(kConnection + kAggregate);
  list.Cmd_SakujyoClick(0);
  // A connection closes while the window is open.
  ASSERT_TRUE(Log_Append(
      dir.path(), {MakeDateTime(2024, 3, 5, 9, 0, 0), MakeDateTime(2024, 3, 5, 9, 4, 10), "2"},
      messages));
  EXPECT_EQ(Touroku(), Touroku_Result::Written);
  const std::string appended =
      test::Line({"1", "20240305 09:00:00", "20240305 09:04:10", "00:04:10", "2", "　"});
  // The appended row follows the listed rows, and the backup holds the log including it.
  EXPECT_EQ(ReadFile(logPath()), kAggregate + appended);
  EXPECT_EQ(ReadFile(updPath()), kConnection + kAggregate + appended);
  EXPECT_EQ(list.data().size(), 2u);
}

TEST_F(EditListTest, ARowLoggedAfterALineCutShortStartsOnItsOwnLine) {
  const std::string cut = "\"1\",\"20240301 21:03:15\",\"2024";
  Load(kAggregate + cut);  // a crash cut the last row before the list was loaded
  ASSERT_TRUE(Log_Append(
      dir.path(), {MakeDateTime(2024, 3, 5, 9, 0, 0), MakeDateTime(2024, 3, 5, 9, 4, 10), "2"},
      messages));
  EXPECT_EQ(Touroku(), Touroku_Result::Written);
  // The cut row is completed with empty fields, and the appended row starts on its own line after
  // it.
  EXPECT_EQ(ReadFile(logPath()),
            kAggregate + "\"1\",\"20240301 21:03:15\",\"2024\",\"\",\"\",\"\"\r\n" +
                test::Line({"1", "20240305 09:00:00", "20240305 09:04:10", "00:04:10", "2", "　"}));
}

TEST_F(EditListTest, ALogAppendedWithoutALineEndGetsOne) {
  Load(kConnection);
  WriteFile(logPath(), kConnection + "\"1\",\"x\"");  // in place: the same file, grown
  EXPECT_EQ(Touroku(), Touroku_Result::Written);
  // Writing in place grows the same file. The extra bytes are kept and given a closing CR LF.
  EXPECT_EQ(ReadFile(logPath()), kConnection + "\"1\",\"x\"\r\n");
}

TEST_F(EditListTest, ALogRewrittenElsewhereIsNotWrittenAndTheListReloads) {
  Load(kConnection + kAggregate + kLong);
  list.Cmd_SakujyoClick(0);
  // An aggregation replaces the log meanwhile.
  const std::string aggregated = kAggregate + kAggregate;
  // Renaming a new file over the log gives a different file, even though the path is the same.
  WriteFile(logPath() + ".new", aggregated);
  ASSERT_EQ(std::rename((logPath() + ".new").c_str(), logPath().c_str()), 0);
  // A replaced log is not written over and no backup is made. One plain message is shown, and the
  // list reloads with its marks gone.
  EXPECT_EQ(Touroku(), Touroku_Result::Replaced);
  EXPECT_EQ(ReadFile(logPath()), aggregated);
  EXPECT_FALSE(Exists(updPath()));
  ASSERT_EQ(messages.messages().size(), 1u);
  EXPECT_EQ(messages.messages()[0].type, RecordedMessage::Type::Plain);
  EXPECT_EQ(messages.messages()[0].text,
            dir.path() +
                "/LW10.CSVファイルが一覧を読み込んだ後に他で書き換えられたため、"
                "登録(更新)を取りやめました。\r\n一覧を読み込み直します。"
                "修正・削除はもう一度行って下さい。");
  ASSERT_EQ(list.data().size(), 2u);
  EXPECT_EQ(list.data().Mark(0), Edit_Mark::Syuuyaku);
  EXPECT_EQ(list.buttons(), Edit_Buttons{});
}

TEST_F(EditListTest, LogRewriteRefusesALogOtherThanTheOneRead) {
  Load(kConnection);
  WriteFile(logPath() + ".new", kAggregate);
  ASSERT_EQ(std::rename((logPath() + ".new").c_str(), logPath().c_str()), 0);
  // A LogFile opened now does not match the snapshot the list took when loading, so Log_Rewrite
  // throws logic_error and writes nothing. The lambda leaves every row as it is.
  const LogFile now(logPath());
  EXPECT_THROW(Log_Rewrite(
                   dir.path(), now, list.data().snapshot(), [](TMRV_CSV&) {}, messages),
               std::logic_error);
  EXPECT_EQ(ReadFile(logPath()), kAggregate);
  EXPECT_FALSE(Exists(updPath()));
}

TEST_F(EditListTest, ALogEditedInPlaceCountsAsRewritten) {
  Load(kConnection + kAggregate);
  list.Cmd_SakujyoClick(1);
  // The same file with other bytes counts as rewritten, just as a renamed file does.
  WriteFile(logPath(), kConnection + kLong);  // the same file, other bytes
  EXPECT_EQ(Touroku(), Touroku_Result::Replaced);
  EXPECT_EQ(ReadFile(logPath()), kConnection + kLong);
}

// The list stops at a Ctrl-Z, as every reader does; what stands behind it is
// kept as it is behind the written rows, and the list says so when loaded.
TEST_F(EditListTest, RowsBehindACtrlZStayBehindTheWrittenRows) {
  Load(kConnection + kAggregate + "\x1a\r\n" + kLong + kOtherKind);
  ASSERT_EQ(list.data().size(), 2u);
  EXPECT_EQ(list.Hidden_Rows_Notice(),
            logPath() +
                " の 3 行目にファイルの終わりを示す文字（Ctrl-Z）があり、それより後の行は一覧に"
                "含まれていません。\r\n登録(更新)ではそれらの行を一覧の行の後にそのまま残します。");
  list.Cmd_SakujyoClick(0);
  EXPECT_EQ(Touroku(), Touroku_Result::Written);
  // The bytes from the Ctrl-Z on are kept unchanged after the written rows, and the backup holds
  // the whole earlier log.
  EXPECT_EQ(ReadFile(logPath()), kAggregate + "\x1a\r\n" + kLong + kOtherKind);
  EXPECT_EQ(ReadFile(updPath()), kConnection + kAggregate + "\x1a\r\n" + kLong + kOtherKind);
}

// A log ending in Ctrl-Z, then a connection closed while the list is open:
// the append replaced the Ctrl-Z by its row, which is an append, not a
// rewrite elsewhere.
TEST_F(EditListTest, AnAppendThatRemovedATrailingCtrlZIsAnAppend) {
  Load(kConnection + kAggregate + "\x1a");
  // No row stands behind a trailing Ctrl-Z, so there is no notice.
  EXPECT_EQ(list.Hidden_Rows_Notice(), "");
  list.Cmd_SakujyoClick(0);
  ASSERT_TRUE(Log_Append(
      dir.path(), {MakeDateTime(2024, 3, 5, 9, 0, 0), MakeDateTime(2024, 3, 5, 9, 4, 10), "2"},
      messages));
  // The append took the Ctrl-Z's place, yet writing still succeeds with no message.
  EXPECT_EQ(Touroku(), Touroku_Result::Written);
  EXPECT_EQ(ReadFile(logPath()),
            kAggregate +
                test::Line({"1", "20240305 09:00:00", "20240305 09:04:10", "00:04:10", "2", "　"}));
  EXPECT_TRUE(messages.messages().empty());
}

// The same size, other bytes, anywhere in what the list read: not the log
// the list shows, so not written over.
TEST_F(EditListTest, AnEditInPlaceAnywhereCountsAsRewritten) {
  const std::string other =
      test::Line({"1", "20240301 21:03:15", "20240301 21:10:47", "00:07:32", "4", "　"});
  // Equal sizes mean only the bytes differ, so a size check alone would not notice the change.
  ASSERT_EQ(other.size(), kConnection.size());
  Load(kConnection + kAggregate + kLong + kOtherKind + kLong);
  list.Cmd_SakujyoClick(1);
  WriteFile(logPath(), other + kAggregate + kLong + kOtherKind + kLong);
  EXPECT_EQ(Touroku(), Touroku_Result::Replaced);
  EXPECT_EQ(ReadFile(logPath()), other + kAggregate + kLong + kOtherKind + kLong);
}

TEST_F(EditListTest, AMissingLogEndsTheActionAndKeepsTheMarks) {
  Load(kConnection + kAggregate);
  list.Cmd_SakujyoClick(1);
  std::filesystem::remove(logPath());
  // A missing log makes Touroku throw the OPEN message for the log path.
  try {
    Touroku();
    FAIL() << "no error";
  } catch (const AppError& e) {
    EXPECT_EQ(std::string(e.what()), logPath() + "ファイルのOPENに失敗しました。");
  }
  // The marks and the write button survive the failure, and no log is created.
  EXPECT_EQ(list.data().Mark(1), Edit_Mark::Sakujyo);
  EXPECT_TRUE(list.buttons().Cmd_Touroku);
  EXPECT_FALSE(Exists(logPath()));
  // Loading a missing log fails the same way and leaves the list empty.
  EXPECT_THROW(list.Load_List(), AppError);
  EXPECT_EQ(list.data().size(), 0u);
  EXPECT_EQ(list.buttons(), Edit_Buttons{});
}

std::string Rows(int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) {
    bytes += test::Line(
        {i % 50 == 0 ? "9" : "1", "20240301 21:03:15", "20240301 21:10:47", "00:07:32", i, "　"});
  }
  return bytes;
}

// The child's whole 登録(更新): load, delete one row, correct another, write.
void MaintainOnce(const std::string& folder) {
  RecordingMessageService messages;
  Edit_List list(folder);
  list.Load_List();
  // Row 7 is deleted and row 1200 is corrected, so the log needs at least 1201 rows. The messages
  // go to a local service and are not checked.
  list.Cmd_SakujyoClick(7);
  list.Cmd_SyuuseiClick(1200);
  list.Update_Commit({"20240302", "10:00:00", "20240302", "10:01:00", "00:01:00", "1"}, "\x81\x40");
  list.Cmd_TourokuClick(messages);
}

TEST(EditListCrash, AKillAtAnyMomentLeavesTheOldOrTheNewLogWhole) {
  const std::string before = Rows(3000);
  std::string after;
  {
    TempDir reference;
    WriteFile(LogPath(reference.path()), before);
    MaintainOnce(reference.path());
    after = ReadFile(LogPath(reference.path()));
  }
  // The two outcomes must differ, or the check could not tell old from new.
  ASSERT_NE(after, before);

  TempDir dir;
  int newOnes = 0;
  // Each of the 200 trials writes a fresh old log, runs the maintenance and then checks the log.
  // The check accepts only the old bytes or the new ones.
  const auto stats = test::KillTrials(
      200,
      [&] {
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directory(dir.path());
        WriteFile(LogPath(dir.path()), before);
      },
      [&] { MaintainOnce(dir.path()); },
      [&](int trial) {
        const std::string now = ReadFile(LogPath(dir.path()));
        EXPECT_TRUE(now == before || now == after) << "trial " << trial << ": " << now.size();
        if (now == after) {
          ++newOnes;
          // Whenever the new log is in place, the backup must already hold the whole old log.
          EXPECT_EQ(ReadFile(LogPath(dir.path(), "LW10.UPD")), before) << "trial " << trial;
        }
      });
  // More than 50 trials must stop midway, and at least one must finish, so both outcomes are
  // actually tested.
  EXPECT_GT(stats.killedMidway, 50);
  EXPECT_GT(newOnes, 0);
}

}  // namespace
}  // namespace lw
