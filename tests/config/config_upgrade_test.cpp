/*
 * Tests of the upgrade that runs on the first load after an earlier version: each five-field log
 * row gains the day-mark field, the old log is kept as LW10.IKO, and Exe_Version is recorded in
 * the store. AddDayMarkField is checked on its own as a function from text to text. The fixture
 * then builds an older store, writes a log and calls FirstLoad, which can take a hook that is
 * called by name at each upgrade step. Tests throw from that hook or kill the run to stop the
 * upgrade midway, then expect the next start to finish the job without a message. Sql and SqlText
 * reach the store through connections of their own.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "config/ConfigStore.h"
#include "config/LogUpgrade.h"
#include "support/KillTrials.h"
#include "support/RecordingMessageService.h"
#include "support/TestFiles.h"

namespace lw {
namespace {

using test::Exists;
using test::ReadFile;
using test::WriteFile;

const std::string kMark(",\"\x81\x40\"\r\n", 7);  // the empty day-mark field and CR LF

const std::string kRow1 = R"("1","19990105 21:03:15","19990105 21:10:47","00:07:32","3")";
const std::string kRow2 = R"("1","19990106 08:00:00","19990106 09:00:01","01:00:01","21")";
// A row whose fields are not full date-times; it is still converted, which shows that the rewrite
// counts fields without checking what they contain.
const std::string kRow3 = R"("9","199812","199812","12:34:56","250")";
// Three five-field rows, a blank line between the first two.
const std::string kOldLog = kRow1 + "\r\n\r\n" + kRow2 + "\r\n" + kRow3 + "\r\n";
// Blank lines disappear, and every row ends with the mark followed by CR LF.
const std::string kNewLog = kRow1 + kMark + kRow2 + kMark + kRow3 + kMark;

TEST(ConfigLogRewrite, FiveFieldLinesGainTheDayMark) {
  const std::string six = kRow1 + ",\"\x87\x40\"";  // already six fields
  struct Case {
    const char* what;
    std::string in;
    std::string out;
  };
  // Each case gives a whole log and its expected rewrite: blanks and controls before a line's text
  // are dropped, lines left empty vanish, and LF, CR, CR LF or Ctrl-Z each end a line; only
  // five-field rows gain the mark, and every other row is copied with CR LF.
  const Case cases[] = {
      {"empty log", "", ""},
      {"blanks only", " \t\r\n\r\n", ""},
      {"three rows, one blank line", kOldLog, kNewLog},
      {"leading blanks and controls go, trailing ones stay", " \t\x01" + kRow1 + " \r\n",
       kRow1 + " " + kMark},
      {"LF or CR alone end a line", kRow1 + "\n" + kRow2 + "\r" + kRow3 + "\r\n", kNewLog},
      {"a last line without its end", kRow1 + "\r\n" + kRow2, kRow1 + kMark + kRow2 + kMark},
      {"six-field rows stay as they are", kRow1 + "\r\n" + six + "\r\n" + kRow2 + "\n",
       kRow1 + kMark + six + "\r\n" + kRow2 + kMark},
      {"other field counts are copied", "a\r\n\"1\",\"2\"\r\n", "a\r\n\"1\",\"2\"\r\n"},
      {"a Ctrl-Z is a blank and ends a line's text",
       kRow1 + "\r\n\x1a\r\n" + kRow2 + "\x1a" + kRow3 + "\x1a", kNewLog},
      {"NUL and Shift-JIS bytes within a line stay", std::string("\"\x83\x41\0b\",2,3,4,5\r\n", 16),
       std::string("\"\x83\x41\0b\",2,3,4,5", 14) + kMark},
  };
  for (const Case& c : cases) EXPECT_EQ(AddDayMarkField(c.in), c.out) << c.what;
}

// READWRITE without CREATE makes the open fail rather than create an empty database at a wrong
// path; an ASSERT here returns only from this helper, not from the calling test, and sqlite3_exec
// runs every statement when several are separated by semicolons.
void Sql(const std::string& db, const std::string& sql) {
  sqlite3* h = nullptr;
  ASSERT_EQ(sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  const int rc = sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr);
  EXPECT_EQ(rc, SQLITE_OK) << sqlite3_errmsg(h);
  sqlite3_close(h);
}

// Returns the first column of the first row as text; it gives an empty string when there is no row
// or the value is NULL, and "?" when the store will not open or the statement will not prepare, so
// a missing value compares equal to the empty string.
std::string SqlText(const std::string& db, const std::string& sql) {
  sqlite3* h = nullptr;
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return "?";
  sqlite3_stmt* s = nullptr;
  std::string out = "?";
  if (sqlite3_prepare_v2(h, sql.c_str(), -1, &s, nullptr) == SQLITE_OK) {
    out = sqlite3_step(s) == SQLITE_ROW && sqlite3_column_text(s, 0) != nullptr
              ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0))
              : "";
  }
  sqlite3_finalize(s);
  sqlite3_close(h);
  return out;
}

// Thrown from the step hook to stop the upgrade at a named step; catching it by type keeps any
// other exception from passing for the stop.
struct Crash {
  std::string step;
};

class ConfigUpgradeTest : public ::testing::Test {
 protected:
  ConfigUpgradeTest() {
    dir_ = tmp_.path();
    data_ = dir_ + "/data";
    std::filesystem::create_directory(data_);
    store_ = dir_ + "/registry.sqlite3";
    csv_ = data_ + "/LW10.CSV";
    iko_ = data_ + "/LW10.IKO";
  }

  // A store as the earlier version left it: no Exe_Version, no place for
  // the maintenance list yet.
  void MakeOldConfiguration() {
    ConfigStore& s = Start();
    s.Choose_Reg_Base();
    s.Registry_Repair();
    // Deleting Exe_Version and the edit form's place and moving Main_Form_X to 120 sets up the
    // upgrade check: the missing values come back as 0, while 120 must survive.
    Sql(store_,
        "DELETE FROM reg_value WHERE name IN ('Exe_Version', 'Edit_Form_X', 'Edit_Form_Y');"
        "UPDATE reg_value SET data = 120 WHERE name = 'Main_Form_X'");
    std::error_code ec;
    std::filesystem::remove(csv_, ec);  // the empty log the repair made; a test writes its own
    // Cleared so that a test counts only the messages that come after the setup.
    messages.clear();
  }

  ConfigStore& Start() {
    // The same order as before: the store is dropped before the RegOpe it refers to is replaced.
    store.reset();
    reg = std::make_unique<RegOpe>(store_);
    store = std::make_unique<ConfigStore>(*reg, messages, data_, "");
    return *store;
  }

  // The start-up of the main window up to its first load.
  bool FirstLoad(UpgradeStepHook hook = {}) {
    ConfigStore& s = Start();
    // The hook is set before the calls below, during which the upgrade runs; an empty hook lets it
    // run without any stop.
    s.setUpgradeHook(std::move(hook));
    s.Choose_Reg_Base();
    // The && stops early, so a missing base returns false without attempting the load.
    return s.Base_Exists() && s.Settei_Load();
  }

  std::string Value(const char* name) {
    // Text values are stored as blobs and are cast back to text, while integers come out in
    // decimal.
    return SqlText(store_, std::string("SELECT CASE typeof(data) WHEN 'blob' THEN "
                                       "CAST(data AS TEXT) ELSE data END FROM reg_value "
                                       "WHERE name = '") +
                               name + "'");
  }

  // In memory where there is /dev/shm: the kill trials start the program
  // hundreds of times, and a kill needs no disk to show what it leaves.
  test::TempDir tmp_{Exists("/dev/shm") ? "/dev/shm/lw_upgrade" : "lw_upgrade"};
  std::string dir_, data_, store_, csv_, iko_;
  RecordingMessageService messages;
  std::unique_ptr<RegOpe> reg;
  std::unique_ptr<ConfigStore> store;
};

// The first load converts the log, keeps the old text in LW10.IKO, keeps the file mode, leaves no
// LW10.NEW and writes the missing values; a second start with a changed backup shows that the
// upgrade does not run again.
TEST_F(ConfigUpgradeTest, AnEarlierVersionsLogGainsTheDayMarkOnce) {
  MakeOldConfiguration();
  WriteFile(csv_, kOldLog);
  ASSERT_EQ(chmod(csv_.c_str(), 0640), 0);

  ASSERT_TRUE(FirstLoad());
  EXPECT_TRUE(messages.messages().empty());
  EXPECT_EQ(ReadFile(csv_), kNewLog);
  EXPECT_EQ(ReadFile(iko_), kOldLog);
  EXPECT_FALSE(Exists(data_ + "/LW10.NEW"));
  struct stat st {};
  ASSERT_EQ(stat(csv_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u) << "the new log keeps the old one's rights";
  EXPECT_EQ(Value("Exe_Version"), "1.4");
  EXPECT_EQ(Value("Edit_Form_X"), "0");
  EXPECT_EQ(Value("Edit_Form_Y"), "0");
  EXPECT_EQ(store->settei().Exe_Version, "1.4");
  EXPECT_EQ(store->windows().Main_Form_X, 120);
  EXPECT_EQ(store->windows().Edit_Form_Y, 0);

  // The next start leaves the log and its backup alone.
  WriteFile(iko_, "kept as the user left it");
  ASSERT_TRUE(FirstLoad());
  EXPECT_EQ(ReadFile(csv_), kNewLog);
  EXPECT_EQ(ReadFile(iko_), "kept as the user left it");
  EXPECT_TRUE(messages.messages().empty());
}

// LW10.CSV linking to a file in another folder: that file is converted where
// it stands and the link stays.
TEST_F(ConfigUpgradeTest, ALinkedLogIsConvertedWhereItStands) {
  MakeOldConfiguration();
  test::TempDir synced;
  const std::string real = synced.File("log.csv");
  WriteFile(real, kOldLog);
  ASSERT_EQ(::symlink(real.c_str(), csv_.c_str()), 0);
  ASSERT_TRUE(FirstLoad());
  EXPECT_TRUE(std::filesystem::is_symlink(csv_));
  EXPECT_EQ(ReadFile(real), kNewLog);
  EXPECT_EQ(ReadFile(iko_), kOldLog);
  EXPECT_FALSE(Exists(synced.File("LW10.NEW")));
}

// With no log the upgrade still marks the version, and it creates neither a log nor a backup.
TEST_F(ConfigUpgradeTest, WithoutALogOnlyTheConfigurationIsUpgraded) {
  MakeOldConfiguration();
  ASSERT_TRUE(FirstLoad());
  EXPECT_FALSE(Exists(csv_));
  EXPECT_FALSE(Exists(iko_));
  EXPECT_EQ(Value("Exe_Version"), "1.4");
  EXPECT_TRUE(messages.messages().empty());
}

// A stop between any two steps leaves the whole old or the whole new log and
// the version unmarked until the new log is in place; the next start
// finishes without a word.
TEST_F(ConfigUpgradeTest, AStopAtAnyStepIsFinishedByTheNextStart) {
  struct Case {
    const char* step;
    // The reference points at kOldLog or kNewLog, which both outlive the loop.
    const std::string& logAfter;
    bool backupKept;
    const char* version;
  };
  // The expected states put the steps in this order: the temporary new log is written, the old log
  // is kept as the backup, the new log is renamed into place, and then the version is marked.
  for (const Case& c :
       {Case{"temp-written", kOldLog, false, ""}, Case{"backup-kept", kOldLog, true, ""},
        Case{"renamed", kNewLog, true, ""}, Case{"version-marked", kNewLog, true, "1.4"}}) {
    SCOPED_TRACE(c.step);
    // Each case begins from a fresh folder and store, so no files from the previous case count.
    std::filesystem::remove_all(data_);
    std::filesystem::create_directory(data_);
    std::filesystem::remove(store_);
    MakeOldConfiguration();
    WriteFile(csv_, kOldLog);

    const std::string step = c.step;
    try {
      // Throwing Crash unwinds out of the load at the named step, so no later step runs.
      FirstLoad([&](const char* at) {
        if (step == at) throw Crash{at};
      });
      ADD_FAILURE() << "the step was never reached";
    } catch (const Crash& crash) {
      EXPECT_EQ(crash.step, step);
    }
    EXPECT_EQ(ReadFile(csv_), c.logAfter);
    EXPECT_EQ(Exists(iko_), c.backupKept);
    if (c.backupKept) {
      EXPECT_EQ(ReadFile(iko_), kOldLog);
    }
    EXPECT_EQ(Value("Exe_Version"), c.version) << "marked once the new log is in place";

    messages.clear();
    EXPECT_TRUE(FirstLoad()) << "the restart";
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(ReadFile(csv_), kNewLog);
    EXPECT_EQ(ReadFile(iko_), kOldLog);
    EXPECT_FALSE(Exists(data_ + "/LW10.NEW")) << "a stale temporary file is removed";
    EXPECT_EQ(Value("Exe_Version"), "1.4");
  }
}

// SIGKILL at any moment of the start-up upgrade of a few thousand rows: the
// log is the whole old or the whole new one, and the next start finishes.
TEST_F(ConfigUpgradeTest, AKillAtAnyMomentIsFinishedByTheNextStart) {
  std::string oldLog;
  std::string newLog;
  // The 4000 rows, with an extra blank line after rows 0, 500 and so on up to 3500 (i % 500 == 0),
  // make the rewrite long enough for kills to land midway.
  for (int i = 0; i < 4000; ++i) {
    const std::string row = "\"1\",\"19990105 21:03:15\",\"19990105 21:10:47\",\"00:07:32\",\"" +
                            std::to_string(i) + "\"";
    oldLog += row + (i % 500 == 0 ? "\r\n\r\n" : "\r\n");
    newLog += row + kMark;
  }
  MakeOldConfiguration();
  // Closed first, so the snapshot below is taken while this process has no connection open.
  store.reset();
  reg.reset();
  const std::string oldStore = ReadFile(store_);
  const auto stats = test::KillTrials(
      200,
      [&] {
        // Each trial starts from the same old store and log; the journal, WAL and shared-memory
        // side files are removed so that a killed run's leftovers cannot roll the restored store
        // forward or back.
        std::filesystem::remove_all(data_);
        std::filesystem::create_directory(data_);
        for (const char* side : {"-journal", "-wal", "-shm"})
          std::filesystem::remove(store_ + side);
        WriteFile(store_, oldStore);
        WriteFile(csv_, oldLog);
      },
      [&] {
        // A failed load throws instead of returning quietly, so it is not taken for a finished
        // run.
        if (!FirstLoad()) throw Crash{"load failed"};
      },
      [&](int trial) {
        SCOPED_TRACE(trial);
        // Wherever the kill landed, the log must be one of the two whole files.
        const std::string now = ReadFile(csv_);
        EXPECT_TRUE(now == oldLog || now == newLog) << now.size() << " bytes";
        messages.clear();
        EXPECT_TRUE(FirstLoad()) << "the next start";
        EXPECT_TRUE(ReadFile(csv_) == newLog);
        EXPECT_TRUE(ReadFile(iko_) == oldLog);
        EXPECT_FALSE(Exists(data_ + "/LW10.NEW"));
        EXPECT_EQ(Value("Exe_Version"), "1.4");
        EXPECT_TRUE(messages.messages().empty());
        // Closed before the next trial's setup overwrites the store file.
        store.reset();
        reg.reset();
      });
  // More than 50 of the 200 kills must land during the upgrade; fewer would mean that most trials
  // struck before or after it.
  EXPECT_GT(stats.killedMidway, 50);
}

// A store that rejects the version mark: every start runs the upgrade again,
// which must neither add a seventh field nor replace the kept old log.
TEST_F(ConfigUpgradeTest, AnUnwritableMarkDoesNotConvertTwice) {
  MakeOldConfiguration();
  WriteFile(csv_, kOldLog);
  // The triggers abort every insert or update of Exe_Version, so the mark can never be written
  // while other writes still go through.
  Sql(store_,
      "CREATE TRIGGER no_mark_insert BEFORE INSERT ON reg_value WHEN NEW.name = 'Exe_Version' "
      "BEGIN SELECT RAISE(ABORT, 'read-only'); END;"
      "CREATE TRIGGER no_mark_update BEFORE UPDATE ON reg_value WHEN NEW.name = 'Exe_Version' "
      "BEGIN SELECT RAISE(ABORT, 'read-only'); END;");
  // The upgrade runs again at each of three starts, yet the log must keep exactly one added field
  // and the backup must keep its first text.
  for (int start = 1; start <= 3; ++start) {
    SCOPED_TRACE(start);
    ASSERT_TRUE(FirstLoad());
    EXPECT_EQ(Value("Exe_Version"), "") << "the store keeps rejecting it";
    EXPECT_EQ(ReadFile(csv_), kNewLog);
    EXPECT_EQ(ReadFile(iko_), kOldLog);
  }
}

TEST_F(ConfigUpgradeTest, OnlyFiveFieldRowsAreConvertedAndASixFieldLogIsLeftAlone) {
  const std::string six = kRow3 + ",\"\x87\x40\"\r\n";
  struct Case {
    const char* what;
    std::string before;
    std::string after;
    bool backup;
  };
  // A mixed log gets the mark on its five-field rows and needs a backup; a log whose rows already
  // have six fields stays byte for byte, blank lines and Ctrl-Z included, with no backup, yet the
  // version is still marked.
  const Case cases[] = {
      {"six-field rows appended to a five-field log", kRow1 + "\r\n" + kRow2 + "\r\n" + six,
       kRow1 + kMark + kRow2 + kMark + six, true},
      {"a six-field log, blank lines and all", "\r\n" + six + "\r\n\x1a", "\r\n" + six + "\r\n\x1a",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(data_);
    std::filesystem::create_directory(data_);
    std::filesystem::remove(store_);
    MakeOldConfiguration();
    WriteFile(csv_, c.before);
    ASSERT_TRUE(FirstLoad());
    EXPECT_EQ(ReadFile(csv_), c.after);
    EXPECT_EQ(Exists(iko_), c.backup);
    EXPECT_EQ(Value("Exe_Version"), "1.4");
    EXPECT_TRUE(messages.messages().empty());
  }
}

// A backup that is already there stays as it is while the log is converted.
TEST_F(ConfigUpgradeTest, AnExistingBackupIsNeverReplaced) {
  MakeOldConfiguration();
  WriteFile(csv_, kOldLog);
  WriteFile(iko_, "the log before an earlier upgrade");
  ASSERT_TRUE(FirstLoad());
  EXPECT_EQ(ReadFile(csv_), kNewLog);
  EXPECT_EQ(ReadFile(iko_), "the log before an earlier upgrade");
  EXPECT_TRUE(messages.messages().empty());
}

TEST_F(ConfigUpgradeTest, ARewriteThatFailsKeepsTheOldLogAndTheLoadGoesOn) {
  struct Case {
    const char* blocker;  // a folder, non-empty, where the rewrite needs a file
    const char* shown;
  };
  // A non-empty folder named LW10.NEW blocks the temporary file, and one named LW10.CSV blocks
  // reading the log; each time one plain message names the path, no backup appears, the version
  // stays unmarked, and the settings still load.
  for (const Case& c :
       {Case{"LW10.NEW", "ファイルの作成に失敗しました（ファイルではなくフォルダーです）。"},
        Case{"LW10.CSV", "ファイルの読み込みに失敗しました（ファイルではなくフォルダーです）。"}}) {
    SCOPED_TRACE(c.blocker);
    std::filesystem::remove_all(data_);
    std::filesystem::create_directories(data_ + "/" + c.blocker + "/inside");
    std::filesystem::remove(store_);
    MakeOldConfiguration();
    // In the LW10.CSV case the folder takes the log's place, so no log is written.
    if (!Exists(csv_)) WriteFile(csv_, kOldLog);

    EXPECT_TRUE(FirstLoad());
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].type, RecordedMessage::Type::Plain);
    EXPECT_EQ(messages.messages()[0].text, data_ + "/" + c.blocker + c.shown);
    // A folder cannot be read as a file, so only the other case checks the log's content.
    if (std::string(c.blocker) != "LW10.CSV") {
      EXPECT_EQ(ReadFile(csv_), kOldLog);
    }
    EXPECT_TRUE(Exists(data_ + "/" + c.blocker + "/inside")) << "left where it was";
    EXPECT_FALSE(Exists(iko_));
    EXPECT_EQ(Value("Exe_Version"), "") << "tried again at the next start";
    EXPECT_EQ(store->settei().Connect_Time, 10) << "the settings are loaded";
  }
}

// With WINDOW_CONFIG gone the load asks to repair; answering No fails the load and leaves the log
// unconverted, with no backup.
TEST_F(ConfigUpgradeTest, AMissingWindowConfigStopsTheUpgradeBeforeTheLog) {
  MakeOldConfiguration();
  WriteFile(csv_, kOldLog);
  Sql(store_,
      "DELETE FROM reg_value WHERE key = (SELECT id FROM reg_key WHERE name = 'WINDOW_CONFIG');"
      "DELETE FROM reg_key WHERE name = 'WINDOW_CONFIG'");
  messages.setNextAnswer(MsgResult::No);
  EXPECT_FALSE(FirstLoad());
  ASSERT_EQ(messages.messages().size(), 1u);
  EXPECT_EQ(messages.messages()[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(ReadFile(csv_), kOldLog);
  EXPECT_FALSE(Exists(iko_));
}

}  // namespace
}  // namespace lw
