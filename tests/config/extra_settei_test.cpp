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
    config.extra() = {true, false, "ppp0"};
    ASSERT_TRUE(config.Settei_Save());
  }
  ConfigStore again(reg, messages, dir.path(), "");
  again.Choose_Reg_Base();
  ASSERT_TRUE(again.Settei_Load());
  EXPECT_TRUE(again.extra().Tray_Close);
  EXPECT_FALSE(again.extra().Notify);
  EXPECT_EQ(again.extra().Link_Interface, "ppp0");
  EXPECT_TRUE(messages.messages().empty());
}

}  // namespace
}  // namespace lw
