// The one table of stored values: what a first start stores, and the same
// value back from the store after a write and a read, for every entry.
#include <gtest/gtest.h>

#include "config/StoredValues.h"
#include "support/TestFiles.h"

namespace lw {
namespace {

// StoredDefaults builds a record from the table's default column; kVersion is what the program
// writes as its version.
TEST(StoredValues, DefaultsAreWhatAFirstStartStores) {
  const Kyoutuu_Settei s = StoredDefaults<Kyoutuu_Settei>(kExecuteValues);
  EXPECT_EQ(s.Sound_FileName, "");
  EXPECT_EQ(s.Setuzoku_Kansi, 0);
  EXPECT_EQ(s.Connect_Time, 10);
  EXPECT_EQ(s.Disconnect_Time, 20);
  EXPECT_EQ(s.Yen10_Time, 3);
  EXPECT_EQ(s.Simebi, 0);
  EXPECT_EQ(s.Sound, 0);
  EXPECT_FALSE(s.Tel_Free);
  EXPECT_FALSE(s.Tel_Time);
  EXPECT_FALSE(s.Total_Disp);
  EXPECT_EQ(s.II_Plan, 0);
  EXPECT_EQ(s.Total_Time, 0);
  EXPECT_EQ(s.Total_Dosuu, 0);
  EXPECT_EQ(s.Exe_Version, kVersion);

  // Compared against a default-constructed record, so the table and the struct's own initialisers
  // cannot drift apart.
  const Extra_Settei e = StoredDefaults<Extra_Settei>(kExtraValues);
  const Extra_Settei plain;  // the record's own defaults agree with the table
  EXPECT_EQ(e.Tray_Close, plain.Tray_Close);
  EXPECT_EQ(e.Notify, plain.Notify);
  EXPECT_EQ(e.Link_Interface, plain.Link_Interface);
  EXPECT_EQ(e.Idle_Hangup, plain.Idle_Hangup);
  EXPECT_EQ(e.Idle_Lead, plain.Idle_Lead);
  EXPECT_EQ(e.Idle_Quiet, plain.Idle_Quiet);
  EXPECT_EQ(e.Hangup_Way, plain.Hangup_Way);
  EXPECT_EQ(e.Hangup_Command, plain.Hangup_Command);
  EXPECT_TRUE(e.Notify);
  EXPECT_FALSE(e.Idle_Hangup);  // beyond the usual program: off until chosen

  const Window_Config w = StoredDefaults<Window_Config>(kWindowValues);
  // Each window entry holds an int32 member pointer in a variant. std::get throws if an entry
  // holds another kind, which fails the test; every position defaults to 0.
  for (const auto& v : kWindowValues) {
    EXPECT_EQ(w.*std::get<std::int32_t Window_Config::*>(v.field), 0) << v.name;
  }
}

struct KindCase {
  const char* name;
  // Whether FindStored should find an entry; kind is only checked when it does.
  bool found;
  StoredKind kind;
};

class StoredKindTest : public testing::TestWithParam<KindCase> {};

TEST_P(StoredKindTest, NamesAreFoundWithoutRegardToCaseWithTheirKind) {
  const KindCase& c = GetParam();
  // FindStored returns nullptr for a name that is not in the table.
  const StoredValue<Kyoutuu_Settei>* v = FindStored<Kyoutuu_Settei>(kExecuteValues, c.name);
  ASSERT_EQ(v != nullptr, c.found) << c.name;
  if (v != nullptr) {
    EXPECT_EQ(v->kind(), c.kind) << c.name;
  }
}

// The lookup ignores case in the stored name ("10YEN_TIME" matches). It does not accept a field
// name that differs from its stored name, a name from another table, or a trailing blank.
INSTANTIATE_TEST_SUITE_P(
    Execute, StoredKindTest,
    testing::Values(KindCase{"Sound_FileName", true, StoredKind::String},
                    KindCase{"exe_version", true, StoredKind::String},
                    KindCase{"10YEN_TIME", true, StoredKind::Dword},
                    KindCase{"Tel_Free", true, StoredKind::Dword},      // a boolean as 0 and 1
                    KindCase{"Yen10_Time", false, StoredKind::Dword},   // the field, not the name
                    KindCase{"Main_Form_X", false, StoredKind::Dword},  // another key's value
                    KindCase{"Simebi ", false, StoredKind::Dword}));

TEST(StoredValues, EveryValueComesBackAsWritten) {
  test::TempDir dir;
  RegOpe reg(dir.File("registry.sqlite3"));
  // Every field gets a value different from its default, so a field that is not written or not
  // read shows up.
  Kyoutuu_Settei written;
  written.Sound_FileName = "\x83\x54\x83\x45\x83\x93\x83\x68.wav";  // CP932
  written.Setuzoku_Kansi = -1;
  written.Connect_Time = 11;
  written.Disconnect_Time = 22;
  written.Tel_Free = true;
  written.Tel_Time = true;
  written.Yen10_Time = 4;
  written.Simebi = 5;
  written.Sound = 1;
  written.Total_Disp = true;
  written.II_Plan = 3000;
  written.Total_Time = 123456;
  written.Total_Dosuu = 789;
  written.Exe_Version = "1.3";
  // The key is opened with true before the write and with false before the reads.
  ASSERT_TRUE(reg.Reg_Open(kHkeyLocalMachine, "SOFTWARE\\T\\EXECUTE", true));
  EXPECT_TRUE(WriteStored(reg, kExecuteValues, written));
  reg.Reg_Close();

  Kyoutuu_Settei read;
  ASSERT_TRUE(reg.Reg_Open(kHkeyLocalMachine, "SOFTWARE\\T\\EXECUTE", false));
  // Reads into a fresh record, so each value compared must have come from the store.
  ReadStored(reg, kExecuteValues, read);
  reg.Reg_Close();
  EXPECT_EQ(read.Sound_FileName, written.Sound_FileName);
  EXPECT_EQ(read.Setuzoku_Kansi, -1);
  EXPECT_EQ(read.Connect_Time, 11);
  EXPECT_EQ(read.Disconnect_Time, 22);
  EXPECT_TRUE(read.Tel_Free);
  EXPECT_TRUE(read.Tel_Time);
  EXPECT_EQ(read.Yen10_Time, 4);
  EXPECT_EQ(read.Simebi, 5);
  EXPECT_EQ(read.Sound, 1);
  EXPECT_TRUE(read.Total_Disp);
  EXPECT_EQ(read.II_Plan, 3000);
  EXPECT_EQ(read.Total_Time, 123456);
  EXPECT_EQ(read.Total_Dosuu, 789);
  EXPECT_EQ(read.Exe_Version, "1.3");

  std::int32_t raw = 0;  // stored under the program's own name, not the field's
  ASSERT_TRUE(reg.Reg_Open(kHkeyLocalMachine, "SOFTWARE\\T\\EXECUTE", false));
  EXPECT_TRUE(reg.Reg_Read_Int("10Yen_Time", raw));
  EXPECT_EQ(raw, 4);
}

// Only Tray_Close is written. The missing dword Notify keeps the false set beforehand, while the
// missing string Link_Interface is emptied, which overwrites "eth9".
TEST(StoredValues, AMissingDwordKeepsItsFieldAMissingStringIsEmpty) {
  test::TempDir dir;
  RegOpe reg(dir.File("registry.sqlite3"));
  ASSERT_TRUE(reg.Reg_Open(kHkeyLocalMachine, "SOFTWARE\\T\\LINUX", true));
  ASSERT_TRUE(reg.Reg_Write_Bool("Tray_Close", true));
  Extra_Settei e;
  e.Notify = false;
  e.Link_Interface = "eth9";
  ReadStored(reg, kExtraValues, e);
  EXPECT_TRUE(e.Tray_Close);
  EXPECT_FALSE(e.Notify);
  EXPECT_EQ(e.Link_Interface, "");
}

}  // namespace
}  // namespace lw
