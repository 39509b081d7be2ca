// The desktop features' settings go with the program's own load and save.
#include <gtest/gtest.h>

#include "config/ConfigStore.h"
#include "support/RecordingMessageService.h"
#include "support/TestFiles.h"

namespace lw {
namespace {

TEST(ExtraSettei, DefaultsWhenMissingThenSavedAndLoadedWithTheSettings) {
  test::TempDir dir;
  RecordingMessageService messages;
  RegOpe reg(dir.File("registry.sqlite3"));
  {
    ConfigStore config(reg, messages, dir.path(), "");
    config.Choose_Reg_Base();
    config.Registry_Repair();
    ASSERT_TRUE(config.Settei_Load());
    EXPECT_FALSE(config.extra().Tray_Close);
    EXPECT_TRUE(config.extra().Notify);
    EXPECT_EQ(config.extra().Link_Interface, "");
    config.extra() = {true, false, "ppp0", true, 20, 60, kHangupCommand, "poff \"dsl\""};
    ASSERT_TRUE(config.Settei_Save());
  }
  ConfigStore again(reg, messages, dir.path(), "");
  again.Choose_Reg_Base();
  ASSERT_TRUE(again.Settei_Load());
  EXPECT_TRUE(again.extra().Tray_Close);
  EXPECT_FALSE(again.extra().Notify);
  EXPECT_EQ(again.extra().Link_Interface, "ppp0");
  EXPECT_TRUE(again.extra().Idle_Hangup);
  EXPECT_EQ(again.extra().Idle_Lead, 20);
  EXPECT_EQ(again.extra().Idle_Quiet, 60);
  EXPECT_EQ(again.extra().Hangup_Way, kHangupCommand);
  EXPECT_EQ(again.extra().Hangup_Command, "poff \"dsl\"");
  EXPECT_TRUE(messages.messages().empty());
}

// The dialog's save stores its three values alone, in the store's own
// transaction; the settings are left as stored.
TEST(ExtraSettei, SavedAloneWithoutTheSettings) {
  test::TempDir dir;
  RecordingMessageService messages;
  RegOpe reg(dir.File("registry.sqlite3"));
  {
    ConfigStore config(reg, messages, dir.path(), "");
    config.Choose_Reg_Base();
    config.Registry_Repair();
    ASSERT_TRUE(config.Settei_Load());
    config.settei().Connect_Time = 99;  // not saved by the extras' save
    config.extra() = {
        true, false, "wlan0", false, kIdleLeadDefault, kIdleQuietDefault, kHangupNetworkManager,
        ""};
    ASSERT_TRUE(config.ExtraSetteiSave());
    EXPECT_FALSE(config.saveFailed());
  }
  ConfigStore again(reg, messages, dir.path(), "");
  again.Choose_Reg_Base();
  ASSERT_TRUE(again.Settei_Load());
  EXPECT_TRUE(again.extra().Tray_Close);
  EXPECT_FALSE(again.extra().Notify);
  EXPECT_EQ(again.extra().Link_Interface, "wlan0");
  EXPECT_EQ(again.settei().Connect_Time, 10);
  EXPECT_TRUE(messages.messages().empty());
}

// A run that went on without reading the store writes nothing, and says so.
TEST(ExtraSettei, AnUnreadStoreIsNotWritten) {
  test::TempDir dir;
  RecordingMessageService messages;
  RegOpe reg(dir.File("registry.sqlite3"));
  ConfigStore config(reg, messages, dir.path(), "");
  config.Choose_Reg_Base();
  config.Go_On_Unread();
  config.extra().Link_Interface = "ppp0";
  EXPECT_FALSE(config.ExtraSetteiSave());
  EXPECT_TRUE(config.saveFailed());
  EXPECT_EQ(messages.messages().size(), 1u);
  EXPECT_FALSE(reg.Reg_Open(kHkeyLocalMachine, config.Reg_Base() + "\\LINUX", false));
}

}  // namespace
}  // namespace lw
