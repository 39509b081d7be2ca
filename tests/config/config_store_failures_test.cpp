// The store on real machines: a folder reached through a link, a file
// locked by another program, a folder that refuses writes, a full disk, a
// damaged file, two running copies saving at once.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "config/ConfigStartup.h"
#include "config/ConfigStore.h"
#include "support/AsNobody.h"
#include "support/RecordingMessageService.h"
#include "support/StorePeek.h"
#include "support/TestFiles.h"

namespace lw {
namespace {

using test::Peek;

const char* const kRepairText =
    "Lineward Version 1.4 の REGISTORY が異常です。\r\n今すぐ　REGISTORY　を修復しますか？";

bool StartsWith(const std::string& text, const std::string& head) {
  return text.rfind(head, 0) == 0;
}

// A store with a program's start over it: a folder of its own for the
// store and one for the log.
struct StoreRig {
  test::TempDir tmp{"lw_store"};
  std::string folder = tmp.path() + "/cfg";
  std::string file = folder + "/registry.sqlite3";
  std::string data = tmp.path() + "/data";
  RecordingMessageService messages;
  std::unique_ptr<RegOpe> reg;
  std::unique_ptr<ConfigStore> store;

  StoreRig() { std::filesystem::create_directories(data); }

  ConfigStore& Start(int busyTimeoutMs = 0) {
    store.reset();
    reg = std::make_unique<RegOpe>(file);
    reg->setBusyTimeoutMs(busyTimeoutMs);  // a lock fails at once, no waiting
    store = std::make_unique<ConfigStore>(*reg, messages, data, "");
    return *store;
  }
  // A first start writing the defaults, then Connect_Time 33 saved.
  void Seed() {
    ConfigStore& s = Start();
    ASSERT_TRUE(Config_Startup(s).loaded);
    s.settei().Connect_Time = 33;
    s.windows().Main_Form_X = 44;
    ASSERT_TRUE(s.Settei_Save());
    ASSERT_TRUE(s.Window_Config_Save());
    messages.clear();
  }
  std::string Stored(const char* name) {
    return Peek(file).Text(std::string("SELECT data FROM reg_value WHERE name = '") + name + "'");
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const RecordedMessage& m : messages.messages()) texts.push_back(m.text);
    return texts;
  }
};

TEST(StoreOnRealMachines, AConfigFolderReachedThroughALinkWorks) {
  StoreRig r;
  const std::string real = r.tmp.path() + "/real";
  std::filesystem::create_directory(real);
  ASSERT_EQ(symlink(real.c_str(), r.folder.c_str()), 0);  // ~/.config as a link
  r.Seed();
  const Startup_Result again = Config_Startup(r.Start());
  EXPECT_TRUE(again.run);
  EXPECT_TRUE(again.loaded);
  EXPECT_TRUE(again.savedPlace);
  EXPECT_EQ(r.store->settei().Connect_Time, 33);
  EXPECT_TRUE(r.messages.messages().empty());
  EXPECT_TRUE(std::filesystem::is_regular_file(real + "/registry.sqlite3"));
}

// Busy is not broken: the user is asked to retry or go on, never to repair.
TEST(StoreOnRealMachines, AStoreLockedAtStartUpIsNeitherRepairedNorOverwritten) {
  StoreRig r;
  r.Seed();
  Peek other(r.file);
  other.Exec("BEGIN EXCLUSIVE");
  ConfigStore& s = r.Start();
  const Startup_Result started = Config_Startup(s);  // unanswered: No, go on
  EXPECT_TRUE(started.run);
  EXPECT_FALSE(started.loaded) << "the start button stays off";
  EXPECT_FALSE(started.savedPlace);
  ASSERT_EQ(r.messages.messages().size(), 1u);
  const RecordedMessage& asked = r.messages.messages()[0];
  EXPECT_EQ(asked.kind, MsgKind::Warning);
  EXPECT_EQ(asked.buttons, MsgButtons::YesNo);
  EXPECT_TRUE(
      StartsWith(asked.text, "設定ファイル\r\n" + r.file + "\r\nは他のプログラムが使用中です。"))
      << asked.text;
  EXPECT_EQ(s.settei().Connect_Time, 10) << "the run has the defaults";
  other.Exec("COMMIT");

  // Nothing this run writes may overwrite what was never read.
  s.windows().Main_Form_X = 0;
  EXPECT_FALSE(s.Window_Config_Save());
  EXPECT_FALSE(s.Settei_Save());
  EXPECT_TRUE(s.saveFailed());
  EXPECT_FALSE(s.Settei_Save(SaveNotice::Always));
  EXPECT_NE(r.messages.messages().back().text.find(r.file), std::string::npos);
  EXPECT_EQ(r.Stored("Connect_Time"), "33");
  EXPECT_EQ(r.Stored("Main_Form_X"), "44");
  for (const std::string& text : r.Texts()) EXPECT_NE(text, kRepairText);

  // Once the lock is gone, the next start is as ever.
  r.messages.clear();
  EXPECT_TRUE(Config_Startup(r.Start()).loaded);
  EXPECT_EQ(r.store->settei().Connect_Time, 33);
  EXPECT_TRUE(r.messages.messages().empty());
}

// Answers Yes/No questions through a function, recording every box.
class ScriptedMessages final : public MessageService {
 public:
  std::function<MsgResult(const std::string&)> answer;
  std::vector<std::string> texts;
  void ShowMessage(const std::string& text) override { texts.push_back(text); }
  void ShowError(const std::string& text) override { texts.push_back(text); }
  MsgResult MessageDlg(const std::string& text, MsgKind, MsgButtons buttons) override {
    texts.push_back(text);
    return buttons == MsgButtons::Ok ? MsgResult::Ok : answer(text);
  }
};

TEST(StoreOnRealMachines, ASaveRetriedAfterTheLockIsGoneStoresEverything) {
  StoreRig r;
  r.Seed();
  RegOpe reg(r.file);
  reg.setBusyTimeoutMs(0);
  ScriptedMessages messages;
  ConfigStore s(reg, messages, r.data, "");
  ASSERT_TRUE(Config_Startup(s).loaded);
  s.settei().Connect_Time = 45;
  s.settei().Total_Dosuu = 7;

  auto other = std::make_unique<Peek>(r.file);
  other->Exec("BEGIN EXCLUSIVE");
  int asked = 0;
  messages.answer = [&](const std::string& text) {
    EXPECT_NE(text.find("は他のプログラムが使用中です。"), std::string::npos) << text;
    if (++asked == 2) other.reset();  // the other program ends meanwhile
    return MsgResult::Yes;
  };
  EXPECT_TRUE(s.Settei_Save());
  EXPECT_FALSE(s.saveFailed());
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(messages.texts.size(), 2u);
  EXPECT_EQ(r.Stored("Connect_Time"), "45");
  EXPECT_EQ(r.Stored("Total_Dosuu"), "7");
}

// A folder that refuses SQLite's journal (or a file that cannot be
// written): one message at start-up naming the file and the cause; a save
// then reports failure instead of success, and stores nothing.
TEST(StoreOnRealMachines, AStoreInAReadOnlyFolderIsToldOnceAndSavesFail) {
  StoreRig r;
  r.Seed();
  ASSERT_TRUE(test::ReadOnlyFolderWritableFile(r.tmp.path(), r.folder, r.file));
  test::AsNobody guard;
  ASSERT_NE(faccessat(AT_FDCWD, r.folder.c_str(), W_OK, AT_EACCESS), 0)
      << "the folder must refuse writes";

  ConfigStore& s = r.Start();
  const Startup_Result started = Config_Startup(s);
  EXPECT_TRUE(started.loaded) << "the settings are read all the same";
  EXPECT_EQ(s.settei().Connect_Time, 33);
  ASSERT_EQ(r.messages.messages().size(), 1u);
  EXPECT_TRUE(StartsWith(
      r.messages.messages()[0].text,
      "設定ファイルに書き込めません。\r\n" + r.file + "\r\n原因：書き込みが許可されていません"))
      << r.messages.messages()[0].text;

  // The saves nobody asked for stay quiet once the cause was told.
  s.settei().Connect_Time = 12;
  s.settei().Total_Dosuu = 1;
  s.windows().Main_Form_X = 99;
  EXPECT_FALSE(s.Settei_Save());
  EXPECT_TRUE(s.saveFailed());
  EXPECT_FALSE(s.Window_Config_Save());
  EXPECT_EQ(r.messages.messages().size(), 1u);
  // The settings dialog's save always says so.
  EXPECT_FALSE(s.Settei_Save(SaveNotice::Always));
  ASSERT_EQ(r.messages.messages().size(), 2u);
  EXPECT_TRUE(
      StartsWith(r.messages.messages()[1].text, "設定を保存できませんでした。\r\n" + r.file))
      << r.messages.messages()[1].text;
  EXPECT_EQ(r.Stored("Connect_Time"), "33");
  EXPECT_EQ(r.Stored("Total_Dosuu"), "0");
}

// A first start where nothing can be written: told once, the run has the
// defaults, and the start button stays off as after any failed load.
TEST(StoreOnRealMachines, AFirstStartInAReadOnlyFolderIsToldOnce) {
  StoreRig r;
  {
    RegOpe first(r.file);
    ASSERT_TRUE(first.Reg_Open(2, "SOFTWARE", false));  // an empty store, as made by Check_Registry
  }
  ASSERT_TRUE(test::ReadOnlyFolderWritableFile(r.tmp.path(), r.folder, r.file));
  ASSERT_EQ(chmod(r.data.c_str(), 0777), 0);  // the log's folder is the user's own
  test::AsNobody guard;
  ConfigStore& s = r.Start();
  const Startup_Result started = Config_Startup(s);
  EXPECT_TRUE(started.run);
  EXPECT_FALSE(started.loaded);
  EXPECT_EQ(s.settei().Connect_Time, 10);
  EXPECT_EQ(s.settei().Exe_Version, "1.4");
  ASSERT_EQ(r.messages.messages().size(), 1u) << r.messages.messages().back().text;
  EXPECT_TRUE(StartsWith(r.messages.messages()[0].text, "設定ファイルに書き込めません。"));
}

// The version mark comes first so the log is converted once only; a mark the
// store does not take must leave the log alone, or each start would add a
// field again.
TEST(StoreOnRealMachines, AnUpgradeWhoseMarkIsNotStoredLeavesTheLogAlone) {
  StoreRig r;
  r.Seed();
  Peek(r.file).Exec("DELETE FROM reg_value WHERE name = 'Exe_Version'");
  const std::string oldLog =
      "\"1\",\"20240105 10:00:00\",\"20240105 10:05:00\",\"00:05:00\",\"2\"\r\n";
  test::WriteFile(r.data + "/LW10.CSV", oldLog);
  ASSERT_TRUE(test::ReadOnlyFolderWritableFile(r.tmp.path(), r.folder, r.file));
  test::AsNobody guard;
  EXPECT_TRUE(Config_Startup(r.Start()).loaded);
  EXPECT_EQ(test::ReadFile(r.data + "/LW10.CSV"), oldLog);
  EXPECT_FALSE(test::Exists(r.data + "/LW10.IKO"));
}

// A private mount namespace with a small tmpfs for the store: a disk that
// fills up. Only root may make one.
class SmallDisk {
 public:
  explicit SmallDisk(const std::string& folder) : folder_(folder) {
    if (unshare(CLONE_NEWNS) != 0) return;
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return;
    mounted_ = mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=256k,mode=0700") == 0;
  }
  ~SmallDisk() {
    if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }
  // Takes up every block that is left.
  void Fill() {
    std::ofstream out(folder_ + "/fill", std::ios::binary);
    const std::string block(4096, '\0');
    while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush()) {
    }
  }

 private:
  std::string folder_;
  bool mounted_ = false;
};

TEST(StoreOnRealMachines, AFullDiskFailsTheSaveWhole) {
  StoreRig r;
  std::filesystem::create_directories(r.folder);
  SmallDisk disk(r.folder);
  if (!disk.mounted()) GTEST_SKIP() << "no private mount namespace here (needs root)";
  r.Seed();
  disk.Fill();
  ConfigStore& s = r.Start();
  ASSERT_TRUE(Config_Startup(s).loaded);
  EXPECT_EQ(r.messages.messages().size(), 1u) << "told at start-up";
  for (const std::string& text : r.Texts()) {
    EXPECT_NE(text.find("原因：ディスクの空きがありません"), std::string::npos) << text;
  }
  s.settei().Connect_Time = 12;
  s.settei().Sound_FileName = std::string(1000, 'x');
  EXPECT_FALSE(s.Settei_Save(SaveNotice::Always));
  EXPECT_TRUE(s.saveFailed());
  EXPECT_EQ(r.Stored("Connect_Time"), "33");
  EXPECT_EQ(r.Stored("Sound_FileName"), "");
}

// A file that is no store: the refusal names it and the cause and offers to
// keep it under another name; Yes starts afresh with the defaults.
TEST(StoreOnRealMachines, ADamagedStoreIsRefusedOrSetAside) {
  for (const MsgResult answer : {MsgResult::No, MsgResult::Yes}) {
    SCOPED_TRACE(answer == MsgResult::Yes ? "Yes" : "No");
    StoreRig r;
    std::filesystem::create_directories(r.folder);
    const std::string noise(4096, 'Z');
    test::WriteFile(r.file, noise);
    r.messages.setNextAnswer(answer);
    const Startup_Result started = Config_Startup(r.Start());
    ASSERT_GE(r.messages.messages().size(), 1u);
    const RecordedMessage& asked = r.messages.messages()[0];
    EXPECT_EQ(asked.buttons, MsgButtons::YesNo);
    EXPECT_TRUE(StartsWith(asked.text, "レジストリー異常のためＬＷ起動できません。\r\n" + r.file +
                                           "\r\n原因：ファイルが壊れているか"))
        << asked.text;
    EXPECT_NE(asked.text.find(r.file + ".broken\r\n"), std::string::npos) << asked.text;
    if (answer == MsgResult::No) {
      EXPECT_FALSE(started.run);
      EXPECT_EQ(test::ReadFile(r.file), noise);
      EXPECT_EQ(r.messages.messages().size(), 1u);
    } else {
      EXPECT_TRUE(started.run);
      EXPECT_TRUE(started.loaded);
      EXPECT_FALSE(started.savedPlace);
      EXPECT_EQ(test::ReadFile(r.file + ".broken"), noise);
      EXPECT_EQ(r.Stored("Connect_Time"), "10");
      EXPECT_EQ(r.messages.messages().size(), 1u);
    }
  }
}

// Two running copies save their own settings over and over while a third
// loads: every load, and the store at the end, hold one copy's values
// whole, never some of each.
TEST(StoreOnRealMachines, TwoSavesAtOnceNeverMix) {
  StoreRig r;
  r.Seed();
  constexpr int kSaves = 40;
  std::atomic<bool> mixed{false};
  std::atomic<int> saving{2};
  // A loaded machine may run both copies to the end before the loader gets a
  // turn; after its first save each copy waits until a load has seen one.
  std::atomic<bool> seen{false};
  const auto values = [](const Kyoutuu_Settei& k) {
    return std::vector<std::int32_t>{k.Connect_Time, k.Disconnect_Time, k.Yen10_Time, k.Simebi,
                                     k.II_Plan,      k.Total_Time,      k.Total_Dosuu};
  };
  const auto consistent = [&](const Kyoutuu_Settei& k) {
    const std::vector<std::int32_t> v = values(k);
    for (std::int32_t x : v)
      if (x != v[0]) return false;
    return k.Sound_FileName == std::to_string(v[0]);
  };
  const auto copy = [&](int base) {
    RegOpe reg(r.file);
    RecordingMessageService messages;
    ConfigStore s(reg, messages, r.data, "");
    s.Choose_Reg_Base();
    for (int i = 0; i < kSaves; ++i) {
      const int n = base + i;
      Kyoutuu_Settei& k = s.settei();
      k.Connect_Time = k.Disconnect_Time = k.Yen10_Time = k.Simebi = n;
      k.II_Plan = k.Total_Time = k.Total_Dosuu = n;
      k.Sound_FileName = std::to_string(n);
      k.Exe_Version = "1.4";
      s.Settei_Save();
      while (i == 0 && !seen) std::this_thread::yield();
    }
    --saving;
  };
  std::thread a(copy, 1000);
  std::thread b(copy, 2000);
  int loads = 0;
  {
    RegOpe reg(r.file);
    RecordingMessageService messages;
    ConfigStore s(reg, messages, r.data, "");
    s.Choose_Reg_Base();
    while (saving > 0) {
      if (s.Settei_Load() && s.settei().Connect_Time >= 1000) {
        ++loads;
        seen = true;
        if (!consistent(s.settei())) mixed = true;
      }
    }
  }
  a.join();
  b.join();
  EXPECT_FALSE(mixed) << "a load saw values of both copies";
  ConfigStore& s = r.Start(3000);
  ASSERT_TRUE(Config_Startup(s).loaded);
  EXPECT_TRUE(consistent(s.settei())) << s.settei().Connect_Time << " " << s.settei().Total_Dosuu;
  EXPECT_TRUE(s.settei().Connect_Time == 1000 + kSaves - 1 ||
              s.settei().Connect_Time == 2000 + kSaves - 1);
  EXPECT_GT(loads, 0);
}

}  // namespace
}  // namespace lw
