/*
 * Tests the upgrade that the first load runs on a configuration store and log left by an earlier
 * version. AddDayMarkField is checked alone against a table of inputs. The fixture builds an
 * old-style store in a temporary folder: it runs the store's own repair, then deletes and alters
 * rows with raw SQL. It then starts a fresh ConfigStore and calls Choose_Reg_Base, Base_Exists and
 * Settei_Load as the main window does. FirstLoad makes a new store on each call, so one test can
 * run several starts over the same files. A hook passed to FirstLoad gets each step's name, and
 * throwing from it stops the upgrade between steps.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/RecordingMessageService.h"
#include "config/ConfigStore.h"
#include "config/LogUpgrade.h"
#include "support/TestFiles.h"

namespace lw {
namespace {

using test::Exists;
using test::ReadFile;
using test::WriteFile;

// Every rewritten row gains this after its fifth field, so each new row has six fields and ends in
// CR LF.
const std::string kMark(",\"\x81\x40\"\r\n", 7);  // the empty day-mark field and CR LF

const std::string kRow1 = R"("1","19990105 21:03:15","19990105 21:10:47","00:07:32","3")";
const std::string kRow2 = R"("1","19990106 08:00:00","19990106 09:00:01","01:00:01","21")";
// A kind "9" row with month-only dates gains the mark like the other rows, so the rewrite does not
// check what the fields hold.
const std::string kRow3 = R"("9","199812","199812","12:34:56","250")";
// Three five-field rows, a blank line between the first two.
const std::string kOldLog = kRow1 + "\r\n\r\n" + kRow2 + "\r\n" + kRow3 + "\r\n";
// The blank line of kOldLog has no counterpart here, because blank lines are dropped and every
// kept line ends with kMark's CR LF.
const std::string kNewLog = kRow1 + kMark + kRow2 + kMark + kRow3 + kMark;

TEST(ConfigLogRewrite, AppendsTheDayMarkToEveryLineAndDropsBlankOnes) {
  struct Case {
    const char* what;
    std::string in;
    std::string out;
  };
  // In the NUL case the length is given explicitly, because a C string would end at the embedded
  // NUL and lose the bytes after it. In the byte 26 cases, the text before byte 26 on its line is
  // still kept and marked, and nothing after it survives.
  const Case cases[] = {
      {"empty log", "", ""},
      {"blanks only", " \t\r\n\r\n", ""},
      {"three rows, one blank line", kOldLog, kNewLog},
      {"leading blanks and controls go, trailing ones stay", " \t\x01\"a\" \r\n", "\"a\" " + kMark},
      {"LF or CR alone end a line", "a\nb\rc\r\n", "a" + kMark + "b" + kMark + "c" + kMark},
      {"a last line without its end", "a\r\nb", "a" + kMark + "b" + kMark},
      {"byte 26 ends the log",
       "a\r\n\x1a"
       "b\r\n",
       "a" + kMark},
      {"byte 26 within a line ends it",
       "a\x1a"
       "b\r\nc\r\n",
       "a" + kMark},
      {"NUL and Shift-JIS bytes within a line stay", std::string("\x83\x41\0b\r\n", 5),
       std::string("\x83\x41\0b", 4) + kMark},
  };
  // The case name on a failure tells which table row broke.
  for (const Case& c : cases) EXPECT_EQ(AddDayMarkField(c.in), c.out) << c.what;
}

// The database is opened read-write without the create flag, so the store must already exist. An
// ASSERT failure here returns only from this helper, not from the test. sqlite3_exec runs each of
// several semicolon-separated statements in turn.
void Sql(const std::string& db, const std::string& sql) {
  sqlite3* h = nullptr;
  ASSERT_EQ(sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  const int rc = sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr);
  EXPECT_EQ(rc, SQLITE_OK) << sqlite3_errmsg(h);
  sqlite3_close(h);
}

// Returns "?" when the database or the statement cannot be opened. It returns "" when there is no
// row or the first column is NULL, and otherwise the first column of the first row as text.
std::string SqlText(const std::string& db, const std::string& sql) {
  sqlite3* h = nullptr;
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return "?";
  sqlite3_stmt* s = nullptr;
  std::string out = "?";
  if (sqlite3_prepare_v2(h, sql.c_str(), -1, &s, nullptr) == SQLITE_OK) {
    // The column text is copied into the string before sqlite3_finalize, after which the pointer
    // is no longer valid.
    out = sqlite3_step(s) == SQLITE_ROW && sqlite3_column_text(s, 0) != nullptr
              ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0))
              : "";
  }
  sqlite3_finalize(s);
  sqlite3_close(h);
  return out;
}

// Thrown from the upgrade hook to stop the load at a named step. Catching it by its own type keeps
// it apart from any error the store itself throws.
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
    // The store's own creation and repair give a complete current store first; the SQL then
    // removes what an earlier version did not have.
    ConfigStore& s = Start();
    s.Choose_Reg_Base();
    s.Registry_Repair();
    // Main_Form_X is set to 120 so that a later check can show the upgrade keeps existing values
    // instead of resetting them.
    Sql(store_,
        "DELETE FROM reg_value WHERE name IN ('Exe_Version', 'Edit_Form_X', 'Edit_Form_Y');"
        "UPDATE reg_value SET data = 120 WHERE name = 'Main_Form_X'");
    std::error_code ec;
    // The error_code overload makes a missing file no error.
    std::filesystem::remove(csv_, ec);  // the empty log the repair made; a test writes its own
    // Messages from building the old store are cleared, so a test counts only what the load
    // reports.
    messages.clear();
  }

  ConfigStore& Start() {
    // The old store is destroyed before the RegOpe it was built on is replaced, so no store
    // outlives the RegOpe passed to it.
    store.reset();
    reg = std::make_unique<RegOpe>(store_);
    store = std::make_unique<ConfigStore>(*reg, messages, data_, "");
    return *store;
  }

  // The start-up of the main window up to its first load.
  bool FirstLoad(UpgradeStepHook hook = {}) {
    // A fresh store on every call means a restart sees only what is on disk. Because &&
    // short-circuits, Settei_Load is not called when Base_Exists is false.
    ConfigStore& s = Start();
    s.setUpgradeHook(std::move(hook));
    s.Choose_Reg_Base();
    return s.Base_Exists() && s.Settei_Load();
  }

  std::string Value(const char* name) {
    // Values stored as blobs are cast to text, so every value compares as a string; numbers come
    // back as their text, such as "0".
    return SqlText(store_, std::string("SELECT CASE typeof(data) WHEN 'blob' THEN "
                                       "CAST(data AS TEXT) ELSE data END FROM reg_value "
                                       "WHERE name = '") +
                               name + "'");
  }

  test::TempDir tmp_{"lw_upgrade"};
  std::string dir_, data_, store_, csv_, iko_;
  RecordingMessageService messages;
  std::unique_ptr<RegOpe> reg;
  std::unique_ptr<ConfigStore> store;
};

TEST_F(ConfigUpgradeTest, AnEarlierVersionsLogGainsTheDayMarkOnce) {
  MakeOldConfiguration();
  WriteFile(csv_, kOldLog);
  // Unusual rights on the log let the check below show that the rewritten log takes them over.
  ASSERT_EQ(chmod(csv_.c_str(), 0640), 0);
  // An existing backup is overwritten with the old log, as the check on iko_ shows.
  WriteFile(iko_, "an earlier backup");

  ASSERT_TRUE(FirstLoad());
  EXPECT_TRUE(messages.messages().empty());
  EXPECT_EQ(ReadFile(csv_), kNewLog);
  EXPECT_EQ(ReadFile(iko_), kOldLog);
  EXPECT_FALSE(Exists(data_ + "/LW10.NEW"));
  struct stat st {};
  ASSERT_EQ(stat(csv_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u) << "the new log keeps the old one's rights";
  // The version value marks the upgrade as done. The edit-form values are added as 0, while
  // Main_Form_X keeps its 120.
  EXPECT_EQ(Value("Exe_Version"), "1.4");
  EXPECT_EQ(Value("Edit_Form_X"), "0");
  EXPECT_EQ(Value("Edit_Form_Y"), "0");
  EXPECT_EQ(store->settei().Exe_Version, "1.4");
  EXPECT_EQ(store->windows().Main_Form_X, 120);
  EXPECT_EQ(store->windows().Edit_Form_Y, 0);

  // The next start leaves the log and its backup alone.
  WriteFile(iko_, "kept as the user left it");
  // With the version already marked, the log is not rewritten and the backup is not written again.
  ASSERT_TRUE(FirstLoad());
  EXPECT_EQ(ReadFile(csv_), kNewLog);
  EXPECT_EQ(ReadFile(iko_), "kept as the user left it");
  EXPECT_TRUE(messages.messages().empty());
}

TEST_F(ConfigUpgradeTest, WithoutALogOnlyTheConfigurationIsUpgraded) {
  MakeOldConfiguration();
  ASSERT_TRUE(FirstLoad());
  EXPECT_FALSE(Exists(csv_));
  EXPECT_FALSE(Exists(iko_));
  EXPECT_EQ(Value("Exe_Version"), "1.4");
  EXPECT_TRUE(messages.messages().empty());
}

// A stop between any two steps leaves the whole old or the whole new log,
// and the next start finishes without a word.
TEST_F(ConfigUpgradeTest, AStopAtAnyStepLosesNoRow) {
  struct Case {
    const char* step;
    const std::string& logAfter;
    bool backupKept;
  };
  // The steps in run order. Until "renamed", the log still holds the old bytes; from "backup-kept"
  // on, the backup exists and holds the old log.
  for (const Case& c :
       {Case{"version-marked", kOldLog, false}, Case{"temp-written", kOldLog, false},
        Case{"backup-kept", kOldLog, true}, Case{"renamed", kNewLog, true}}) {
    SCOPED_TRACE(c.step);
    // Each case starts from a new folder and a new store, so nothing left by the previous case's
    // stop is seen.
    std::filesystem::remove_all(data_);
    std::filesystem::create_directory(data_);
    std::filesystem::remove(store_);
    MakeOldConfiguration();
    WriteFile(csv_, kOldLog);

    const std::string step = c.step;
    try {
      // The hook throws only at the case's step, and the Crash passes out through FirstLoad.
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
    EXPECT_EQ(Value("Exe_Version"), "1.4") << "marked before the log is touched";

    messages.clear();
    // The restart has no hook and must succeed silently. Since the version was already marked, a
    // log left in its old form stays in that form.
    EXPECT_TRUE(FirstLoad()) << "the restart";
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(ReadFile(csv_), c.logAfter) << "a marked version is not upgraded again";
  }
}

TEST_F(ConfigUpgradeTest, ARewriteThatFailsKeepsTheOldLogAndTheLoadGoesOn) {
  struct Case {
    const char* blocker;  // a folder, non-empty, where the rewrite needs a file
    const char* shownPath;
    const char* shownWhat;
  };
  for (const Case& c : {Case{"LW10.NEW", "LW10.NEW", "ファイルの作成に失敗しました。"},
                        Case{"LW10.IKO", "LW10.IKO", "ファイルの作成に失敗しました。"},
                        Case{"LW10.CSV", "LW10.CSV", "ファイルの読み込みに失敗しました。"}}) {
    SCOPED_TRACE(c.blocker);
    std::filesystem::remove_all(data_);
    // Each blocker is a folder with a subfolder inside, so it cannot be replaced by a file or
    // simply removed.
    std::filesystem::create_directories(data_ + "/" + c.blocker + "/inside");
    std::filesystem::remove(store_);
    MakeOldConfiguration();
    // For the LW10.CSV blocker, csv_ is the folder itself and nothing is written.
    if (!Exists(csv_)) WriteFile(csv_, kOldLog);

    EXPECT_TRUE(FirstLoad());
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].type, RecordedMessage::Type::Plain);
    // The shown text is the full path followed directly by the Japanese message, with no
    // separator.
    EXPECT_EQ(messages.messages()[0].text, data_ + "/" + c.shownPath + c.shownWhat);
    if (std::string(c.blocker) != "LW10.CSV") {
      EXPECT_EQ(ReadFile(csv_), kOldLog);
      EXPECT_TRUE(Exists(data_ + "/" + c.blocker + "/inside")) << "left where it was";
    }
    if (std::string(c.blocker) != "LW10.NEW") {
      EXPECT_FALSE(Exists(data_ + "/LW10.NEW"));
    }
    // The settings still load after the failed rewrite.
    EXPECT_EQ(store->settei().Connect_Time, 10) << "the settings are loaded";
  }
}

TEST_F(ConfigUpgradeTest, AMissingWindowConfigStopsTheUpgradeBeforeTheLog) {
  MakeOldConfiguration();
  WriteFile(csv_, kOldLog);
  // Removes the WINDOW_CONFIG key together with its values.
  Sql(store_,
      "DELETE FROM reg_value WHERE key = (SELECT id FROM reg_key WHERE name = 'WINDOW_CONFIG');"
      "DELETE FROM reg_key WHERE name = 'WINDOW_CONFIG'");
  // The YesNo question is answered No, so the load fails, and the log and its backup are never
  // touched.
  messages.setNextAnswer(MsgResult::No);
  EXPECT_FALSE(FirstLoad());
  ASSERT_EQ(messages.messages().size(), 1u);
  EXPECT_EQ(messages.messages()[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(ReadFile(csv_), kOldLog);
  EXPECT_FALSE(Exists(iko_));
}

}  // namespace
}  // namespace lw
