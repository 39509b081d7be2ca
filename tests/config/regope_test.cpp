/*
 * Tests RegOpe, which keeps registry-style keys and values in an SQLite file. In that file,
 * reg_key holds named keys linked to a parent, under four roots that have no parent, and reg_value
 * holds each key's named values with a kind and data. A caller makes a key current with Reg_Open,
 * giving a root index, a backslash path and whether to create missing keys. It then reads and
 * writes values of that key until Reg_Close or another open. Reg_Begin, Reg_Commit and
 * Reg_Rollback group writes, Reg_Error reports the kind of the last failure, and Peek reads the
 * file over its own connection.
 */
#include "config/RegOpe.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/AsNobody.h"
#include "support/StorePeek.h"
#include "support/TestFiles.h"

namespace lw {
namespace {

using test::AsNobody;
using test::Exists;
using test::Peek;
using test::TempDir;

TEST(RegOpe, CreatesThePrivateStoreWithRootsAndSoftwareOnFirstUse) {
  TempDir dir;
  // Neither cfg nor cfg/lineward exists yet; the first open must make the folders along with the
  // file.
  const std::string folder = dir.path() + "/cfg/lineward";
  const std::string file = folder + "/registry.sqlite3";
  {
    RegOpe reg(file);
    EXPECT_FALSE(Exists(file)) << "nothing is created before the first open";
    // Root index 2 is HKEY_LOCAL_MACHINE, as the join below shows. Opening SOFTWARE without create
    // works because the store makes it together with the roots.
    ASSERT_TRUE(reg.Reg_Open(2, "SOFTWARE", false));
    EXPECT_TRUE(reg.Reg_Close());
  }
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  // Only the owner may read or write the file, and only the owner may enter its folder.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  {
    RegOpe again(file);  // a second start must not add roots again
    // Roots 0, 1 and 3 open with an empty path, so all four roots exist after the second start.
    EXPECT_TRUE(again.Reg_Open(0, "", false));
    EXPECT_TRUE(again.Reg_Open(1, "", false));
    EXPECT_TRUE(again.Reg_Open(3, "", false));
  }
  Peek db(file);
  EXPECT_EQ(db.Text("SELECT group_concat(name, ',') FROM (SELECT name FROM reg_key "
                    "WHERE parent IS NULL ORDER BY name)"),
            "HKEY_CLASSES_ROOT,HKEY_CURRENT_USER,HKEY_LOCAL_MACHINE,HKEY_USERS");
  // Four roots plus SOFTWARE: a second start that added roots again would make this count larger.
  EXPECT_EQ(db.Text("SELECT count(*) FROM reg_key"), "5");
  EXPECT_EQ(db.Text("SELECT k.name FROM reg_key k JOIN reg_key p ON k.parent = p.id "
                    "WHERE p.name = 'HKEY_LOCAL_MACHINE'"),
            "SOFTWARE");
  // Columns as tools expect them: name, declared type, not null, key position.
  EXPECT_EQ(db.Text("SELECT group_concat(name || ':' || type || ':' || \"notnull\" || ':' || pk, "
                    "' ') FROM pragma_table_info('reg_key')"),
            "id:INTEGER:0:1 parent:INTEGER:0:0 name:TEXT:1:0");
  EXPECT_EQ(db.Text("SELECT group_concat(name || ':' || type || ':' || \"notnull\" || ':' || pk, "
                    "' ') FROM pragma_table_info('reg_value')"),
            "key:INTEGER:1:1 name:TEXT:1:2 kind:INTEGER:1:0 data:BLOB:0:0");
  EXPECT_EQ(db.Text("SELECT count(*) FROM pragma_foreign_key_list('reg_value') "
                    "WHERE \"table\" = 'reg_key' AND \"from\" = 'key'"),
            "1");
  // The next check finds HKEY_LOCAL_MACHINE by a lower-case name, so the case-insensitive
  // comparison lives in the schema, not only in RegOpe.
  EXPECT_EQ(db.Text("SELECT count(*) FROM pragma_index_list('reg_key') WHERE \"unique\" = 1"), "1");
  // Names compare without regard to case in the file itself, for other tools too.
  EXPECT_EQ(db.Text("SELECT count(*) FROM reg_key WHERE name = 'hkey_local_machine'"), "1");
}

TEST(RegOpe, KeyAndValueNamesIgnoreLetterCase) {
  TempDir dir;
  const std::string file = dir.path() + "/registry.sqlite3";
  RegOpe reg(file);
  // The path is created in lower case; later opens in other cases find the same keys.
  ASSERT_TRUE(reg.Reg_Open(2, "software\\mrv\\lw10\\execute", true));
  EXPECT_TRUE(reg.Reg_Write_Int("connect_time", 10));
  // Case-insensitive value names make this an overwrite, so 12 is read back under a third
  // spelling.
  EXPECT_TRUE(reg.Reg_Write_Int("CONNECT_TIME", 12));  // the same value
  ASSERT_TRUE(reg.Reg_Open(2, "SOFTWARE\\MRV\\LW10\\EXECUTE", false));
  std::int32_t v = 0;
  EXPECT_TRUE(reg.Reg_Read_Int("Connect_Time", v));
  EXPECT_EQ(v, 12);
  // With create set, an existing key is found whatever its case, and no new key is added.
  EXPECT_TRUE(reg.Reg_Open(2, "SOFTWARE\\mrv\\LW10\\EXECUTE", true));  // finds, makes nothing
  reg.Reg_Close();

  Peek db(file);
  EXPECT_EQ(db.Text("SELECT count(*) FROM reg_key"), "8");  // 4 roots, SOFTWARE, MRV, LW10, EXECUTE
  // One value row, because both writes named the same value.
  EXPECT_EQ(db.Text("SELECT count(*) FROM reg_value"), "1");
}

TEST(RegOpe, ValuesKeepTheirKindsInTheFile) {
  TempDir dir;
  const std::string file = dir.path() + "/registry.sqlite3";
  RegOpe reg(file);
  ASSERT_TRUE(reg.Reg_Open(2, "SOFTWARE\\MRV\\LW10\\EXECUTE", true));
  const std::string sjis("\x83\x65\x83\x58\x83\x67.wav", 10);  // テスト.wav in CP932
  EXPECT_TRUE(reg.Reg_Write_Str("Sound_FileName", sjis));
  EXPECT_TRUE(reg.Reg_Write_Str("Empty", ""));
  EXPECT_TRUE(reg.Reg_Write_Int("Negative", -1));
  EXPECT_TRUE(reg.Reg_Write_Bool("Flag", true));
  EXPECT_TRUE(reg.Reg_Write_Bool("Off", false));

  // Each read starts from a different value, so a read that changed nothing would show.
  std::string s = "old";
  reg.Reg_Read_Str("SOUND_FILENAME", s);
  EXPECT_EQ(s, sjis);
  reg.Reg_Read_Str("Empty", s = "old");
  EXPECT_EQ(s, "");
  std::int32_t n = 0;
  EXPECT_TRUE(reg.Reg_Read_Int("Negative", n));
  EXPECT_EQ(n, -1);
  reg.Reg_Close();

  Peek db(file);
  // Strings are kind 1, kept as blobs holding the raw CP932 bytes with no conversion.
  EXPECT_EQ(db.Text("SELECT kind || ':' || typeof(data) || ':' || hex(data) FROM reg_value "
                    "WHERE name = 'Sound_FileName'"),
            "1:blob:836583588367" + std::string("2E776176"));
  // Integers are kind 4, kept as SQLite integers with their sign.
  EXPECT_EQ(db.Text("SELECT kind || ':' || typeof(data) || ':' || data FROM reg_value "
                    "WHERE name = 'Negative'"),
            "4:integer:-1");
  // Booleans are stored as 1 and 0.
  EXPECT_EQ(db.Text("SELECT data FROM reg_value WHERE name = 'Flag'"), "1");
  EXPECT_EQ(db.Text("SELECT data FROM reg_value WHERE name = 'Off'"), "0");
}

// Values of other kinds, or put there by other tools, read as the registry would.
TEST(RegOpe, ReadsOfMissingOrForeignValues) {
  TempDir dir;
  const std::string file = dir.path() + "/registry.sqlite3";
  {
    RegOpe reg(file);
    ASSERT_TRUE(reg.Reg_Open(2, "SOFTWARE\\T", true));
  }
  {
    Peek db(file);
    // These rows are inserted over Peek's own connection, as another tool might write them: text
    // data for a string, text for an integer, numbers past 32 bits and another kind.
    db.Exec(
        "INSERT INTO reg_value SELECT id, 'Five', 4, 5 FROM reg_key WHERE name = 'T';"
        "INSERT INTO reg_value SELECT id, 'Str', 1, CAST('abc' AS BLOB) FROM reg_key WHERE name = "
        "'T';"
        "INSERT INTO reg_value SELECT id, 'TextStr', 1, 'xyz' FROM reg_key WHERE name = 'T';"
        "INSERT INTO reg_value SELECT id, 'IntAsText', 4, '7' FROM reg_key WHERE name = 'T';"
        "INSERT INTO reg_value SELECT id, 'Dword', 4, 4294967295 FROM reg_key WHERE name = 'T';"
        "INSERT INTO reg_value SELECT id, 'TooBig', 4, 4294967296 FROM reg_key WHERE name = 'T';"
        "INSERT INTO reg_value SELECT id, 'Binary', 3, x'0102' FROM reg_key WHERE name = 'T';");
  }
  RegOpe reg(file);
  ASSERT_TRUE(reg.Reg_Open(2, "SOFTWARE\\T", false));

  struct IntCase {
    const char* name;
    bool read;
    std::int32_t value;
  };
  // Reg_Read_Int takes only kind 4 integer data: 4294967295 reads as -1, 4294967296 is refused,
  // and a failed read leaves v at 99.
  for (const IntCase& c :
       {IntCase{"Five", true, 5}, IntCase{"Dword", true, -1}, IntCase{"Missing", false, 99},
        IntCase{"Str", false, 99}, IntCase{"IntAsText", false, 99}, IntCase{"TooBig", false, 99},
        IntCase{"Binary", false, 99}}) {
    std::int32_t v = 99;
    EXPECT_EQ(reg.Reg_Read_Int(c.name, v), c.read) << c.name;
    EXPECT_EQ(v, c.value) << c.name;
  }
  struct StrCase {
    const char* name;
    const char* value;
  };
  // Reg_Read_Str accepts kind 1 data stored as either blob or text. Any other kind, or a missing
  // name, gives an empty string rather than keeping the old value.
  for (const StrCase& c : {StrCase{"Str", "abc"}, StrCase{"TextStr", "xyz"}, StrCase{"Five", ""},
                           StrCase{"Missing", ""}, StrCase{"Binary", ""}}) {
    std::string v = "keep?";
    reg.Reg_Read_Str(c.name, v);
    EXPECT_EQ(v, c.value) << c.name;
  }
  bool b = false;
  // Five, which holds 5, reads as true; the kind 1 Str fails and leaves b as it was.
  EXPECT_TRUE(reg.Reg_Read_Bool("Five", b));
  EXPECT_TRUE(b);
  b = true;
  EXPECT_FALSE(reg.Reg_Read_Bool("Str", b));
  EXPECT_TRUE(b) << "a failed read keeps the value";

  // Writing a value of another kind replaces it whole.
  EXPECT_TRUE(reg.Reg_Write_Str("Five", "now text"));
  std::int32_t v = 0;
  // After the string write, Five is kind 1, so the integer read fails.
  EXPECT_FALSE(reg.Reg_Read_Int("Five", v));
  std::string s;
  reg.Reg_Read_Str("Five", s);
  EXPECT_EQ(s, "now text");
}

TEST(RegOpe, PathsSplitOnBackslashesAndCreateOnlyWhenAsked) {
  TempDir dir;
  const std::string file = dir.path() + "/registry.sqlite3";
  RegOpe reg(file);
  // Without create, a path that doesn't exist fails.
  EXPECT_FALSE(reg.Reg_Open(2, "SOFTWARE\\MRV\\LW10", false));
  EXPECT_FALSE(reg.Reg_Write_Int("x", 1)) << "a failed open leaves no key open";
  // Leading, trailing and doubled backslashes give no empty key names: this is the same three-key
  // path that the next open finds.
  ASSERT_TRUE(reg.Reg_Open(2, "\\SOFTWARE\\\\MRV\\LW10\\", true));
  EXPECT_TRUE(reg.Reg_Write_Int("x", 1));
  EXPECT_TRUE(reg.Reg_Open(2, "SOFTWARE\\MRV\\LW10", false));
  std::int32_t v = 0;
  EXPECT_TRUE(reg.Reg_Read_Int("x", v));
  EXPECT_EQ(v, 1);
  // The same names under another root are other keys.
  EXPECT_FALSE(reg.Reg_Open(1, "SOFTWARE", false));
  reg.Reg_Close();

  Peek db(file);
  // Seven keys: the four roots, SOFTWARE, MRV and LW10; the root 1 open added none.
  EXPECT_EQ(db.Text("SELECT count(*) FROM reg_key"), "7");
}

TEST(RegOpe, RootIndexOutsideTheFourTouchesNothing) {
  TempDir dir;
  const std::string file = dir.path() + "/registry.sqlite3";
  RegOpe reg(file);
  // Indexes outside 0 to 3 fail before the file is made, even with create set.
  EXPECT_FALSE(reg.Reg_Open(7, "SOFTWARE", true));
  EXPECT_FALSE(reg.Reg_Open(-1, "SOFTWARE", true));
  EXPECT_FALSE(Exists(file));

  ASSERT_TRUE(reg.Reg_Open(2, "SOFTWARE", false));
  // A failed open also drops the key that was opened before it.
  EXPECT_FALSE(reg.Reg_Open(7, "SOFTWARE", false));
  EXPECT_FALSE(reg.Reg_Write_Int("x", 1)) << "the earlier key is no longer current";
}

TEST(RegOpe, WithoutAnOpenKeyEveryOperationFails) {
  TempDir dir;
  RegOpe reg(dir.path() + "/registry.sqlite3");
  // Closing with no key open still reports success.
  EXPECT_TRUE(reg.Reg_Close());
  std::string s = "keep?";
  // With no key open, the string read clears s, while the integer and boolean reads fail and keep
  // their values.
  reg.Reg_Read_Str("a", s);
  EXPECT_EQ(s, "");
  std::int32_t n = 5;
  bool b = true;
  EXPECT_FALSE(reg.Reg_Read_Int("a", n));
  EXPECT_FALSE(reg.Reg_Read_Bool("a", b));
  EXPECT_EQ(n, 5);
  EXPECT_TRUE(b);
  EXPECT_FALSE(reg.Reg_Write_Str("a", "b"));
  EXPECT_FALSE(reg.Reg_Write_Int("a", 1));
  EXPECT_FALSE(reg.Reg_Write_Bool("a", true));

  // After Reg_Close no key is current, so writes fail again.
  ASSERT_TRUE(reg.Reg_Open(2, "SOFTWARE", false));
  EXPECT_TRUE(reg.Reg_Close());
  EXPECT_FALSE(reg.Reg_Write_Int("a", 1));
}

TEST(RegOpe, AKeyDeletedBehindTheOpenKeyRejectsWrites) {
  TempDir dir;
  const std::string file = dir.path() + "/registry.sqlite3";
  RegOpe reg(file);
  ASSERT_TRUE(reg.Reg_Open(2, "SOFTWARE\\Gone", true));
  // Peek removes the key over its own connection while reg still has it open.
  Peek db(file);
  db.Exec("DELETE FROM reg_key WHERE name = 'Gone'");
  // The write fails rather than leaving a value row for a key that no longer exists.
  EXPECT_FALSE(reg.Reg_Write_Int("x", 1));
  EXPECT_EQ(db.Text("SELECT count(*) FROM reg_value"), "0");
}

TEST(RegOpe, UnusableStoresFailTheOpen) {
  TempDir dir;
  const std::string garbage = dir.path() + "/garbage.sqlite3";
  // A file of one repeated byte, which SQLite can't read as a database.
  const std::string noise(4096, '\x5a');
  test::WriteFile(garbage, noise);
  const std::string folderInPlace = dir.path() + "/folder.sqlite3";
  ASSERT_EQ(mkdir(folderInPlace.c_str(), 0700), 0);
  const std::string underAFile = garbage + "/registry.sqlite3";

  struct Case {
    std::string path;
    RegFailure failure;
  };
  // Unreadable content is reported as Damaged; a folder at the file's path, or a path that runs
  // through a regular file, is reported as CannotOpen.
  for (const Case& c :
       {Case{garbage, RegFailure::Damaged}, Case{folderInPlace, RegFailure::CannotOpen},
        Case{underAFile, RegFailure::CannotOpen}}) {
    RegOpe reg(c.path);
    EXPECT_FALSE(reg.Reg_Open(2, "SOFTWARE", true)) << c.path;
    EXPECT_EQ(reg.Reg_Error().failure, c.failure) << c.path << ": " << reg.Reg_Error().detail;
    EXPECT_FALSE(reg.Reg_Error().detail.empty());
    EXPECT_FALSE(reg.Reg_Write_Int("x", 1)) << c.path;
    // Reg_Close succeeds even after a failed open.
    EXPECT_TRUE(reg.Reg_Close());
  }
  EXPECT_EQ(test::ReadFile(garbage), noise) << "left as it was";
}

// A file that can only be read still gives its settings; its writes fail,
// and say why.
TEST(RegOpe, AStoreThatCannotBeWrittenIsReadAndRefusesWrites) {
  TempDir dir;
  const std::string file = dir.path() + "/registry.sqlite3";
  {
    RegOpe reg(file);
    ASSERT_TRUE(reg.Reg_Open(2, "SOFTWARE\\MRV", true));
    ASSERT_TRUE(reg.Reg_Write_Int("x", 7));
  }
  // The folder and the file lose write access for anyone but the owner, so under AsNobody the file
  // can be read but not written.
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(file.c_str(), 0444), 0);
  {
    AsNobody guard;
    // access() asks for the real user; the effective one is what counts here.
    ASSERT_EQ(faccessat(AT_FDCWD, file.c_str(), R_OK, AT_EACCESS), 0) << "still readable";
    ASSERT_EQ(faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS), -1)
        << "writes must be refused for the test to mean anything";
    RegOpe reg(file);
    // Opening without create needs only reading, so the open and the read both succeed.
    ASSERT_TRUE(reg.Reg_Open(2, "SOFTWARE\\MRV", false));
    std::int32_t v = 0;
    EXPECT_TRUE(reg.Reg_Read_Int("x", v));
    EXPECT_EQ(v, 7);
    EXPECT_FALSE(reg.Reg_Write_Int("x", 1));
    // The failed write is reported as ReadOnly, and Reg_Check_Write reports the same without
    // writing anything.
    EXPECT_EQ(reg.Reg_Error().failure, RegFailure::ReadOnly);
    EXPECT_FALSE(reg.Reg_Check_Write());
    EXPECT_EQ(reg.Reg_Error().failure, RegFailure::ReadOnly);
  }
}

// The folder refuses SQLite's journal while the file itself is writable:
// each write fails, and a transaction over them fails as a whole instead
// of committing nothing as if all were well.
TEST(RegOpe, AFolderThatRefusesTheJournalFailsTheCommit) {
  TempDir dir;
  const std::string folder = dir.path() + "/cfg";
  const std::string file = folder + "/registry.sqlite3";
  {
    RegOpe reg(file);
    ASSERT_TRUE(reg.Reg_Open(2, "SOFTWARE\\MRV", true));
    ASSERT_TRUE(reg.Reg_Write_Int("x", 7));
  }
  // The helper leaves the file writable but the folder not, so SQLite can't make its journal
  // beside the file.
  ASSERT_TRUE(test::ReadOnlyFolderWritableFile(dir.path(), folder, file));
  AsNobody guard;
  ASSERT_EQ(faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS), 0);
  ASSERT_EQ(faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS), -1);
  RegOpe reg(file);
  // Reg_Check_Write reports ReadOnly here even though the file itself is writable.
  EXPECT_FALSE(reg.Reg_Check_Write());
  EXPECT_EQ(reg.Reg_Error().failure, RegFailure::ReadOnly) << reg.Reg_Error().detail;
  ASSERT_TRUE(reg.Reg_Begin());
  ASSERT_TRUE(reg.Reg_Open(2, "SOFTWARE\\MRV", false));
  // The write fails inside the transaction, and Reg_Commit then reports that failure instead of
  // succeeding with nothing committed.
  EXPECT_FALSE(reg.Reg_Write_Int("x", 1));
  reg.Reg_Close();
  EXPECT_FALSE(reg.Reg_Commit());
  EXPECT_EQ(reg.Reg_Error().failure, RegFailure::ReadOnly);
  // The value written before is still 7.
  ASSERT_TRUE(reg.Reg_Open(2, "SOFTWARE\\MRV", false));
  std::int32_t v = 0;
  EXPECT_TRUE(reg.Reg_Read_Int("x", v));
  EXPECT_EQ(v, 7);
}

TEST(RegOpe, ATransactionStoresAllOfItsWritesOrNone) {
  TempDir dir;
  const std::string file = dir.path() + "/registry.sqlite3";
  RegOpe reg(file);
  ASSERT_TRUE(reg.Reg_Begin());
  ASSERT_TRUE(reg.Reg_Open(2, "SOFTWARE\\A", true));
  EXPECT_TRUE(reg.Reg_Write_Int("x", 1));
  reg.Reg_Close();
  ASSERT_TRUE(reg.Reg_Open(2, "SOFTWARE\\B", true));
  EXPECT_TRUE(reg.Reg_Write_Int("y", 2));
  reg.Reg_Close();
  // A separate connection sees no values until the commit.
  EXPECT_EQ(Peek(file).Text("SELECT count(*) FROM reg_value"), "0") << "not before the commit";
  EXPECT_TRUE(reg.Reg_Commit());
  // Both writes, made under different keys, appear together after the commit.
  EXPECT_EQ(Peek(file).Text("SELECT group_concat(name || data) FROM reg_value"), "x1,y2");

  ASSERT_TRUE(reg.Reg_Begin());
  ASSERT_TRUE(reg.Reg_Open(2, "SOFTWARE\\C", true));
  EXPECT_TRUE(reg.Reg_Write_Int("z", 3));
  // The rollback also removes key C, made inside the transaction, so no key is current any more.
  reg.Reg_Rollback();
  EXPECT_FALSE(reg.Reg_Write_Int("z", 3)) << "the key went with the transaction";
  EXPECT_FALSE(Peek(file).HasKey("C"));
  // The two values from the first transaction remain.
  EXPECT_EQ(Peek(file).Text("SELECT count(*) FROM reg_value"), "2");
}

// A link anywhere in the path is followed, the file itself included:
// ~/.config, or the home folder, is a link on some systems.
TEST(RegOpe, LinksInThePathAreFollowed) {
  TempDir dir;
  const std::string real = dir.path() + "/real";
  ASSERT_EQ(mkdir(real.c_str(), 0700), 0);
  // config is a link to real; the store's lineward folder is made through that link.
  ASSERT_EQ(symlink(real.c_str(), (dir.path() + "/config").c_str()), 0);
  const std::string viaLink = dir.path() + "/config/lineward/registry.sqlite3";
  {
    RegOpe reg(viaLink);
    ASSERT_TRUE(reg.Reg_Open(2, "SOFTWARE\\MRV", true)) << reg.Reg_Error().detail;
    EXPECT_TRUE(reg.Reg_Write_Int("x", 5));
  }
  // The value lands under the real folder.
  EXPECT_EQ(Peek(real + "/lineward/registry.sqlite3").Text("SELECT data FROM reg_value"), "5");

  const std::string fileLink = dir.path() + "/linked.sqlite3";
  // A link to the store file itself opens the same store.
  ASSERT_EQ(symlink((real + "/lineward/registry.sqlite3").c_str(), fileLink.c_str()), 0);
  RegOpe reg(fileLink);
  ASSERT_TRUE(reg.Reg_Open(2, "SOFTWARE\\MRV", false));
  std::int32_t v = 0;
  EXPECT_TRUE(reg.Reg_Read_Int("x", v));
  EXPECT_EQ(v, 5);
}

TEST(RegOpe, AStoreLockedByAnotherProgramIsBusyNotBroken) {
  TempDir dir;
  const std::string file = dir.path() + "/registry.sqlite3";
  RegOpe reg(file);
  ASSERT_TRUE(reg.Reg_Open(2, "SOFTWARE", false));
  reg.Reg_Close();
  Peek other(file);
  // Another connection holds an exclusive lock until its COMMIT.
  other.Exec("BEGIN EXCLUSIVE");
  reg.setBusyTimeoutMs(0);  // fail at once instead of after three seconds
  // While the lock is held, the open and both forms of Reg_Begin report Busy, not Damaged.
  EXPECT_FALSE(reg.Reg_Open(2, "SOFTWARE", false));
  EXPECT_EQ(reg.Reg_Error().failure, RegFailure::Busy);
  EXPECT_FALSE(reg.Reg_Begin());
  EXPECT_EQ(reg.Reg_Error().failure, RegFailure::Busy);
  EXPECT_FALSE(reg.Reg_Begin(false));
  EXPECT_EQ(reg.Reg_Error().failure, RegFailure::Busy);
  other.Exec("COMMIT");
  // Once the lock is released the open succeeds and the error goes back to None.
  EXPECT_TRUE(reg.Reg_Open(2, "SOFTWARE", false));
  EXPECT_EQ(reg.Reg_Error().failure, RegFailure::None);
}

// Sets or clears one variable for the life of the object.
class ScopedEnv {
 public:
  // The old value is copied into old_, because the pointer getenv returns may not survive the
  // setenv or unsetenv that follows.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    if (old != nullptr) old_ = old;
    // had_ tells an unset variable apart from one set to an empty string, so the destructor
    // restores whichever it was.
    had_ = old != nullptr;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (had_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the uses here pass literals.
  const char* name_;
  std::string old_;
  bool had_ = false;
};

TEST(RegOpe, DefaultPathFollowsTheXdgConfigFolder) {
  // HOME is fixed so that the fallback path is known.
  ScopedEnv home("HOME", "/home/user");
  struct Case {
    const char* xdg;
    const char* path;
  };
  // XDG_CONFIG_HOME is used only when it is an absolute path; when it is unset, empty or relative,
  // the path falls back to HOME/.config.
  for (const Case& c : {Case{"/cfg", "/cfg/lineward/registry.sqlite3"},
                        Case{nullptr, "/home/user/.config/lineward/registry.sqlite3"},
                        Case{"", "/home/user/.config/lineward/registry.sqlite3"},
                        Case{"relative/cfg", "/home/user/.config/lineward/registry.sqlite3"}}) {
    // Declared inside the loop, so each case's value is undone before the next case; home is
    // restored after the loop.
    ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
    EXPECT_EQ(DefaultRegistryPath(), c.path) << (c.xdg == nullptr ? "unset" : c.xdg);
  }
}

}  // namespace
}  // namespace lw
