/*
 * Tests of the configuration store, run against a real SQLite file and a data folder in a fresh
 * temporary directory for each test. Start drops the previous store and opens a new RegOpe and
 * ConfigStore over the same file, so several starts within one test behave like successive runs of
 * the program. Choose_Reg_Base comes before any load, repair or save. Results are checked both
 * through the store's records and through Peek, a separate connection that reads what actually
 * reached the file. RecordingMessageService captures every message and dialog, and it supplies the
 * answer that a test sets in advance.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/Sjis.h"
#include "config/ConfigStartup.h"
#include "config/ConfigStore.h"
#include "support/RecordingMessageService.h"
#include "support/StorePeek.h"
#include "support/TestFiles.h"

namespace lw {
namespace {

using test::Peek;
using test::ReadFile;

// The exact dialog text that a failed subkey open must show; the load test compares it byte for
// byte, so any change to the message must also change this constant.
const char* const kRepairText =
    "Lineward Version 1.4 の REGISTORY が異常です。\r\n今すぐ　REGISTORY　を修復しますか？";

// The WINDOW_CONFIG values after a repair, in the form Peek::Values gives them: name=kind:data
// pairs joined by spaces in write order, every position zero, and each of them an integer kind.
const std::string kDefaultWindows =
    "Main_Form_X=4:0 Main_Form_Y=4:0 Settei_Form_X=4:0 Settei_Form_Y=4:0 "
    "Disp_Form_X=4:0 Disp_Form_Y=4:0 Edit_Form_X=4:0 Edit_Form_Y=4:0";

// The defaults in the order a repair writes them; the sound file's hex first.
std::string DefaultExecute(const std::string& soundHex) {
  // Text values appear as the upper-case hex of their bytes, so an empty sound name gives a
  // Sound_FileName entry with nothing after its colon; Exe_Version holds the hex of the version
  // text the load later reports.
  return "Sound_FileName=1:" + soundHex +
         " Setuzoku_Kansi=4:0 Connect_Time=4:10 Disconnect_Time=4:20 10Yen_Time=4:3 "
         "Simebi=4:0 Sound=4:0 Tel_Free=4:0 Tel_Time=4:0 Total_Disp=4:0 II_Plan=4:0 "
         "Total_Time=4:0 Total_Dosuu=4:0 Exe_Version=1:312E34";
}

// Gives two upper-case digits per byte, high nibble first; for byte 0xA5, 0xA5>>4 = 10 gives A and
// 0xA5&15 = 5 gives 5, so n bytes give 2n characters and an empty input gives an empty string.
std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  // Reading each byte as unsigned char keeps bytes of 0x80 and above, such as those in Shift-JIS
  // text, from going negative before the shift and the mask.
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Each test gets its own temporary directory with an empty data folder; the store file is only
// named here, and the fixture never creates it.
class ConfigStoreTest : public ::testing::Test {
 protected:
  ConfigStoreTest() {
    dir_ = tmp_.path();
    data_ = dir_ + "/data";
    std::filesystem::create_directory(data_);
    store_ = dir_ + "/registry.sqlite3";
  }

  // A fresh start of the program over the same store and folder.
  ConfigStore& Start(const std::string& sound = "") {
    // The old store is dropped before its RegOpe is replaced, because the store holds a reference
    // to *reg; the other order would destroy the RegOpe while the old store still refers to it.
    store.reset();
    reg = std::make_unique<RegOpe>(store_);
    // The sound argument is the alarm path that a repair may store; an empty string stands for
    // none.
    store = std::make_unique<ConfigStore>(*reg, messages, data_, sound);
    return *store;
  }

  // The program's start-up; the result of the last load.
  bool StartUp() { return Config_Startup(Start()).loaded; }

  test::TempDir tmp_{"lw_config"};
  std::string dir_, data_, store_;
  RecordingMessageService messages;
  // The members are destroyed in reverse order, so store goes before the RegOpe it refers to at
  // the end of each test.
  std::unique_ptr<RegOpe> reg;
  std::unique_ptr<ConfigStore> store;
};

// A first start finds no base key, so the load fails without any message; only after
// Registry_Repair does the load succeed, and the repair both writes every default and creates an
// empty log.
TEST_F(ConfigStoreTest, FirstStartWritesEveryDefaultAndAnEmptyLog) {
  ConfigStore& s = Start();
  EXPECT_EQ(s.Choose_Reg_Base(), 1);
  EXPECT_EQ(s.Reg_Base(), "SOFTWARE\\MRV\\LW10");
  EXPECT_FALSE(s.Base_Exists());
  EXPECT_FALSE(s.Settei_Load()) << "a missing base fails the load";
  EXPECT_TRUE(messages.messages().empty()) << "silently";
  EXPECT_TRUE(s.Registry_Repair());
  EXPECT_TRUE(s.Settei_Load());
  EXPECT_TRUE(messages.messages().empty());

  const Kyoutuu_Settei& k = s.settei();
  EXPECT_EQ(k.Setuzoku_Kansi, 0);
  EXPECT_EQ(k.Connect_Time, 10);
  EXPECT_EQ(k.Disconnect_Time, 20);
  EXPECT_EQ(k.Yen10_Time, 3);
  EXPECT_FALSE(k.Tel_Free || k.Tel_Time || k.Total_Disp);
  EXPECT_EQ(k.Sound_FileName, "");
  EXPECT_EQ(k.Exe_Version, "1.4");

  Peek db(store_);  // what reached the file, read by another connection
  EXPECT_EQ(db.Values("WINDOW_CONFIG"), kDefaultWindows);
  EXPECT_EQ(db.Values("EXECUTE"), DefaultExecute(""));
  EXPECT_EQ(db.Values("LW10"), "") << "nothing in the base key itself";
  // The repair leaves a log of zero bytes, not a missing one.
  struct stat st {};
  ASSERT_EQ(stat((data_ + "/LW10.CSV").c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 0);
}

// A rewrite killed in an earlier run left its temporary log and staged
// backup beside the log (up to the log's size each): the next start removes
// them.
TEST_F(ConfigStoreTest, AStartRemovesTheFilesOfARewriteThatNeverEnded) {
  // A child that exits at once gives a process ID that is known to have ended, so the leftover
  // files carrying it stand for a run that is no longer alive.
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  int status = 0;
  ::waitpid(ended, &status, 0);
  const std::string pid = std::to_string(ended);
  // The log itself must come through the clean-up unchanged, as the last check shows.
  std::ofstream(data_ + "/LW10.CSV") << "\"1\"\r\n";
  for (const char* name : {"/LW10.CSV.new-", "/LW10.UPD.new-", "/LW10.OLD.new-"})
    std::ofstream(data_ + name + pid) << "\"1\"\r\n";
  EXPECT_TRUE(StartUp());
  for (const char* name : {"/LW10.CSV.new-", "/LW10.UPD.new-", "/LW10.OLD.new-"})
    EXPECT_FALSE(std::filesystem::exists(data_ + name + pid)) << name;
  EXPECT_EQ(test::ReadFile(data_ + "/LW10.CSV"), "\"1\"\r\n");
}

// Each case starts over on the same store; the alarm path is stored only when it names an existing
// file, while a missing file, a folder or an empty path all store empty text.
TEST_F(ConfigStoreTest, RepairStoresTheAlarmFileOnlyWhereItExists) {
  const std::string sound = dir_ + "/アラーム.wav";
  std::ofstream(sound) << "RIFF";
  struct Case {
    std::string path;
    std::string storedHex;
  };
  // The Japanese file name shows that the stored bytes are the FromUtf8 conversion of the path,
  // not its UTF-8 bytes.
  for (const Case& c : {Case{sound, Hex(FromUtf8(sound))}, Case{dir_ + "/none.wav", ""},
                        Case{dir_, ""}, Case{"", ""}}) {
    ConfigStore& s = Start(c.path);
    s.Choose_Reg_Base();
    s.Registry_Repair();
    EXPECT_EQ(Hex(s.settei().Sound_FileName), c.storedHex) << c.path;
    EXPECT_EQ(Peek(store_).Values("EXECUTE"), DefaultExecute(c.storedHex)) << c.path;
  }
}

TEST_F(ConfigStoreTest, RepairLeavesAnExistingLogAlone) {
  const std::string log =
      "\"1\",\"20240105 10:00:00\",\"20240105 10:05:00\",\"00:05:00\",\"2\",\"\x81\x40\"\r\n";
  test::WriteFile(data_ + "/LW10.CSV", log);
  EXPECT_TRUE(StartUp());
  EXPECT_EQ(ReadFile(data_ + "/LW10.CSV"), log);
  EXPECT_TRUE(messages.messages().empty());
}

// With the data folder removed the log cannot be created; the repair still returns true, shows one
// plain message naming the log path, and loads the defaults.
TEST_F(ConfigStoreTest, RepairReportsALogItCannotCreate) {
  std::filesystem::remove(data_);
  ConfigStore& s = Start();
  s.Choose_Reg_Base();
  EXPECT_TRUE(s.Registry_Repair());
  ASSERT_EQ(messages.messages().size(), 1u);
  EXPECT_EQ(messages.messages()[0].type, RecordedMessage::Type::Plain);
  EXPECT_EQ(messages.messages()[0].text, data_ + "/LW10.CSVファイルの作成に失敗しました。");
  EXPECT_EQ(s.settei().Connect_Time, 10) << "the defaults are loaded all the same";
}

// Each case begins from a repaired store, sets Connect_Time to 55 and deletes one subkey, after
// which the load fails with one Yes/No error dialog; Yes rewrites and reloads the defaults, and No
// changes nothing in the file.
TEST_F(ConfigStoreTest, ALoadThatCannotOpenASubkeyAsksToRepair) {
  struct Case {
    const char* missing;
    MsgResult answer;
  };
  for (const Case& c :
       {Case{"EXECUTE", MsgResult::Yes}, Case{"EXECUTE", MsgResult::No},
        Case{"WINDOW_CONFIG", MsgResult::Yes}, Case{"WINDOW_CONFIG", MsgResult::No}}) {
    SCOPED_TRACE(std::string(c.missing) + (c.answer == MsgResult::Yes ? " Yes" : " No"));
    ASSERT_TRUE(StartUp());
    ConfigStore& s = Start();
    s.Choose_Reg_Base();
    {
      Peek db(store_);
      // The value 55 shows whether the stored value survived: after No it is still there when only
      // WINDOW_CONFIG was deleted, and it is gone with EXECUTE, the key that holds Connect_Time.
      db.Exec("UPDATE reg_value SET data = 55 WHERE name = 'Connect_Time'");
      db.DeleteKey(c.missing);
    }
    // Cleared so that only the load's own dialog is counted.
    messages.clear();
    messages.setNextAnswer(c.answer);
    EXPECT_FALSE(s.Settei_Load());
    ASSERT_EQ(messages.messages().size(), 1u);
    const RecordedMessage& m = messages.messages()[0];
    EXPECT_EQ(m.type, RecordedMessage::Type::Dialog);
    EXPECT_EQ(m.text, kRepairText);
    EXPECT_EQ(m.kind, MsgKind::Error);
    EXPECT_EQ(m.buttons, MsgButtons::YesNo);

    Peek db(store_);
    if (c.answer == MsgResult::Yes) {
      EXPECT_EQ(db.Values("WINDOW_CONFIG"), kDefaultWindows);
      EXPECT_EQ(db.Values("EXECUTE"), DefaultExecute(""));
      EXPECT_EQ(s.settei().Connect_Time, 10) << "the repair loaded the defaults";
    } else {
      EXPECT_FALSE(db.HasKey(c.missing)) << "No changes nothing";
      EXPECT_EQ(db.Text("SELECT count(*) FROM reg_value WHERE name = 'Connect_Time' AND data = 55"),
                c.missing == std::string("EXECUTE") ? "0" : "1");
    }
    // Removing the store makes the next case's StartUp begin as a first start.
    std::filesystem::remove(store_);
  }
}

// Any nonzero integer reads as true, and a save writes it back as the integer 1, as the typeof
// check confirms.
TEST_F(ConfigStoreTest, ABooleanOfFiveReadsTrueAndIsSavedAsOne) {
  ASSERT_TRUE(StartUp());
  Peek(store_).Exec("UPDATE reg_value SET data = 5 WHERE name = 'Tel_Free'");
  ConfigStore& s = Start();
  s.Choose_Reg_Base();
  ASSERT_TRUE(s.Settei_Load());
  EXPECT_TRUE(s.settei().Tel_Free);
  EXPECT_TRUE(s.Settei_Save());
  EXPECT_EQ(Peek(store_).Text(
                "SELECT typeof(data) || ':' || data FROM reg_value WHERE name = 'Tel_Free'"),
            "integer:1");
}

// Values that were deleted or are of the wrong kind leave the record's field untouched, except
// that a missing text field becomes empty; the fields set before the load show which ones the load
// touched.
TEST_F(ConfigStoreTest, AMissingValueKeepsTheFieldAsItWas) {
  ASSERT_TRUE(StartUp());
  {
    Peek db(store_);
    db.Exec(
        "DELETE FROM reg_value WHERE name IN ('Disconnect_Time', 'Main_Form_Y', 'Sound_FileName')");
    db.Exec("UPDATE reg_value SET data = 40 WHERE name = 'Connect_Time'");
    // Kind 1 with blob data turns the integer Simebi into a text value, so the load must skip it.
    db.Exec("UPDATE reg_value SET kind = 1, data = CAST('x' AS BLOB) WHERE name = 'Simebi'");
  }
  ConfigStore& s = Start();
  s.Choose_Reg_Base();
  s.settei().Disconnect_Time = 77;
  s.settei().Simebi = 3;
  s.settei().Sound_FileName = "old.wav";
  s.windows().Main_Form_Y = 12;
  EXPECT_TRUE(s.Settei_Load());
  EXPECT_EQ(s.settei().Disconnect_Time, 77);
  EXPECT_EQ(s.settei().Simebi, 3) << "a value of the wrong kind counts as missing";
  EXPECT_EQ(s.windows().Main_Form_Y, 12);
  EXPECT_EQ(s.settei().Sound_FileName, "") << "a missing text is empty";
  EXPECT_EQ(s.settei().Connect_Time, 40);
  EXPECT_TRUE(messages.messages().empty());
}

// Once the rows are deleted, each save inserts its values anew, so Values lists them in the order
// the save writes them.
TEST_F(ConfigStoreTest, SavedSettingsAndPlacesLoadBackInTheirOrder) {
  ASSERT_TRUE(StartUp());
  ConfigStore& s = Start();
  s.Choose_Reg_Base();
  ASSERT_TRUE(s.Settei_Load());
  // The initialisation is positional, so the struct's own order applies: the two booleans after
  // the third integer are Tel_Free and Tel_Time, and Total_Disp follows the sound name; this is
  // why the saved order below differs from this list.
  const Kyoutuu_Settei k{-1,   59,   0,      true, false, 10, 5, 1, FromUtf8("/home/利用者/音.mid"),
                         true, 3000, 123456, -7,   "1.4"};
  s.settei() = k;
  s.windows() = Window_Config{1, 2, 3, 4, -5, 6, 7, 8};
  // Rows written anew show the order of the writes.
  Peek(store_).Exec("DELETE FROM reg_value");
  EXPECT_TRUE(s.Settei_Save());
  EXPECT_TRUE(s.Window_Config_Save());
  Peek db(store_);
  EXPECT_EQ(db.Values("EXECUTE"),
            "Sound_FileName=1:" + Hex(k.Sound_FileName) +
                " Setuzoku_Kansi=4:-1 Connect_Time=4:59 Disconnect_Time=4:0 10Yen_Time=4:10 "
                "Simebi=4:5 Sound=4:1 Tel_Free=4:1 Tel_Time=4:0 Total_Disp=4:1 II_Plan=4:3000 "
                "Total_Time=4:123456 Total_Dosuu=4:-7 Exe_Version=1:312E34");
  EXPECT_EQ(db.Values("WINDOW_CONFIG"),
            "Main_Form_X=4:1 Main_Form_Y=4:2 Settei_Form_X=4:3 Settei_Form_Y=4:4 "
            "Disp_Form_X=4:-5 Disp_Form_Y=4:6 Edit_Form_X=4:7 Edit_Form_Y=4:8");

  // A new start reads back the negative value, the large values and the converted sound name
  // unchanged.
  ConfigStore& again = Start();
  again.Choose_Reg_Base();
  ASSERT_TRUE(again.Settei_Load());
  EXPECT_EQ(again.settei().Sound_FileName, k.Sound_FileName);
  EXPECT_EQ(again.settei().Total_Dosuu, -7);
  EXPECT_EQ(again.settei().Yen10_Time, 10);
  EXPECT_TRUE(again.settei().Total_Disp);
  EXPECT_EQ(again.windows().Disp_Form_X, -5);
  EXPECT_EQ(again.windows().Edit_Form_Y, 8);
}

// A save that finds its subkey missing asks once; No leaves both the file and the records in
// memory as they were, while Yes repairs the key but still returns false and replaces the records
// with defaults, losing the unsaved edits.
TEST_F(ConfigStoreTest, ASaveAnsweredNoStoresNothingAndAsksOnce) {
  ASSERT_TRUE(StartUp());
  struct Case {
    const char* missing;
    // A pointer to a member function taking a SaveNotice, so both save functions run through one
    // loop.
    bool (ConfigStore::*save)(SaveNotice);
  };
  for (const Case& c : {Case{"EXECUTE", &ConfigStore::Settei_Save},
                        Case{"WINDOW_CONFIG", &ConfigStore::Window_Config_Save}}) {
    SCOPED_TRACE(c.missing);
    ConfigStore& s = Start();
    s.Choose_Reg_Base();
    ASSERT_TRUE(s.Settei_Load());
    s.settei().Connect_Time = 33;
    s.windows().Main_Form_X = 44;
    Peek(store_).DeleteKey(c.missing);
    // A snapshot of every stored name and value, compared again after the refused save.
    const std::string without =
        Peek(store_).Text("SELECT group_concat(name || data, ',') FROM reg_value");
    messages.clear();
    messages.setNextAnswer(MsgResult::No);
    EXPECT_FALSE((s.*c.save)(SaveNotice::Once));
    EXPECT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(Peek(store_).Text("SELECT group_concat(name || data, ',') FROM reg_value"), without);
    EXPECT_FALSE(Peek(store_).HasKey(c.missing));
    EXPECT_EQ(s.settei().Connect_Time, 33) << "the records are left as they were";

    // Answered Yes, the repair runs and the values about to be saved are gone.
    messages.setNextAnswer(MsgResult::Yes);
    EXPECT_FALSE((s.*c.save)(SaveNotice::Once));
    EXPECT_TRUE(Peek(store_).HasKey(c.missing));
    EXPECT_EQ(s.settei().Connect_Time, 10);
    EXPECT_EQ(s.windows().Main_Form_X, 0);
  }
}

// Key names match regardless of case, so a lower-cased SOFTWARE key still lets the first base
// open.
TEST_F(ConfigStoreTest, CheckRegistryFindsSoftwareInAnyCase) {
  ASSERT_TRUE(StartUp());
  Peek(store_).Exec("UPDATE reg_key SET name = 'software' WHERE name = 'SOFTWARE'");
  ConfigStore& s = Start();
  EXPECT_EQ(s.Choose_Reg_Base(), 1) << "names ignore case, so the upper-case name opens";
  EXPECT_TRUE(s.Base_Exists());
  EXPECT_TRUE(s.Settei_Load());
  EXPECT_TRUE(messages.messages().empty());
}

// Each case spoils the store file in a different way before a start; Choose_Reg_Base then returns
// 0 and shows one plain message that begins with the refusal, the file path and the cause.
TEST_F(ConfigStoreTest, CheckRegistryWithoutSoftwareRefusesToStart) {
  struct Case {
    const char* what;
    std::function<void()> spoil;
    std::string cause;
  };
  const std::string file = store_;
  for (const Case& c :
       {Case{"no SOFTWARE key",
             [&] {
               RegOpe(file).Reg_Open(2, "", false);  // a store with its roots only
               Peek db(file);
               db.Exec("DELETE FROM reg_key WHERE name = 'SOFTWARE'");
             },
             "HKEY_LOCAL_MACHINE\\SOFTWARE キーがありません"},
        Case{"not a database", [&] { test::WriteFile(file, std::string(2048, 'x')); },
             "ファイルが壊れているか、設定ファイルではありません（file is not a database）"},
        Case{"a folder in its place", [&] { std::filesystem::create_directory(file); },
             "ファイルを開けません（"}}) {
    SCOPED_TRACE(c.what);
    // remove_all is needed because one case leaves a folder where the file goes.
    std::filesystem::remove_all(store_);
    c.spoil();
    messages.clear();
    ConfigStore& s = Start();
    EXPECT_EQ(s.Choose_Reg_Base(), 0);
    EXPECT_EQ(s.Reg_Base(), "software\\MRV\\LW10");
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].type, RecordedMessage::Type::Plain);
    // The refusal names the file and the cause.
    EXPECT_EQ(
        messages.messages()[0].text.rfind(
            "レジストリー異常のためＬＷ起動できません。\r\n" + store_ + "\r\n原因：" + c.cause, 0),
        0u)
        << messages.messages()[0].text;
  }
}

}  // namespace
}  // namespace lw
