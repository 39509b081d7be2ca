// Where the program keeps its log and finds its own alarm.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "config/DataFolder.h"
#include "config/ProgramFiles.h"
#include "support/TestFiles.h"

namespace lw {
namespace {

using test::TempDir;
using test::WriteFile;

TEST(DataFolder, KeepsAFolderWithALogElseUsesThePerUserFolder) {
  TempDir dir;
  const std::string withLog = dir.File("old");
  const std::string empty = dir.File("elsewhere");
  std::filesystem::create_directory(withLog);
  std::filesystem::create_directory(empty);
  WriteFile(withLog + "/LW10.CSV", "");
  const std::string home = dir.File("home");
  struct Case {
    std::string current, home, expected;
  } cases[] = {
      {withLog, home, withLog},
      {withLog + "/", home, withLog},         // trailing slash dropped
      {empty, home, home + "/Lineward"},      // a terminal anywhere else
      {home, home, home + "/Lineward"},       // a menu start runs in the home folder
      {"/", home + "/", home + "/Lineward"},  // root, home with a slash
      {empty, "", empty},                     // no home known: the current folder
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current + " | " + c.home);
    EXPECT_EQ(ChooseDataFolder(c.current, c.home), c.expected);
  }
}

TEST(DataFolder, AFolderTheUserNamesGoesFirst) {
  struct Case {
    std::string given;
    const char* env;
    std::optional<std::string> expected;
  } cases[] = {
      {"/srv/lw", "/elsewhere", "/srv/lw"},  // --data before LINEWARD_DATA
      {"", "/srv/lw//", "/srv/lw"},
      {"lw/", nullptr, "/home/u/lw"},  // relative to the current folder
      {"", "lw", "/home/u/lw"},
      {"/", nullptr, ""},  // the root, as ChooseDataFolder writes it
      {"", "", std::nullopt},
      {"", nullptr, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given + " | " + (c.env ? c.env : "(unset)"));
    EXPECT_EQ(NamedDataFolder(c.given, c.env, "/home/u/"), c.expected);
  }
}

// The program's own choice of folder, as every command and the window make
// it, creates nothing: a report must not leave ~/Lineward behind.
TEST(DataFolder, CurrentDataFolderFollowsTheVariableAndCreatesNothing) {
  TempDir dir;
  const std::string home = dir.File("home");
  std::filesystem::create_directory(home);
  const auto cwd = std::filesystem::current_path();
  const char* oldHome = std::getenv("HOME");
  const std::string savedHome = oldHome ? oldHome : "";
  setenv("HOME", home.c_str(), 1);
  unsetenv(kDataFolderVariable);
  std::filesystem::current_path(home);
  EXPECT_EQ(CurrentDataFolder(), home + "/Lineward");
  EXPECT_EQ(CurrentDataFolder("given"), home + "/given");
  setenv(kDataFolderVariable, dir.File("var").c_str(), 1);
  EXPECT_EQ(CurrentDataFolder(), dir.File("var"));
  EXPECT_EQ(CurrentDataFolder("/given"), "/given");
  unsetenv(kDataFolderVariable);
  std::filesystem::current_path(cwd);
  setenv("HOME", savedHome.c_str(), 1);
  EXPECT_FALSE(test::Exists(home + "/Lineward"));
  EXPECT_FALSE(test::Exists(dir.File("var")));
}

TEST(DataFolder, EnsureFolderMakesAPrivateFolderOnce) {
  TempDir dir;
  const std::string folder = dir.File("Lineward");
  ASSERT_TRUE(EnsureFolder(folder));
  struct stat st {};
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(EnsureFolder(folder));  // already there
  WriteFile(dir.File("file"), "x");
  EXPECT_FALSE(EnsureFolder(dir.File("file")));
}

TEST(ProgramAlarmSound, InstalledNextToTheProgramNeverInTheSourceTree) {
  TempDir prefix;
  std::filesystem::create_directories(prefix.File("bin"));
  std::filesystem::create_directories(prefix.File("share/lineward"));
  const std::string exe = prefix.File("bin/lineward");
  WriteFile(exe, "");
  // Installed without its sound: nothing, not the source tree's copy.
  EXPECT_EQ(ProgramAlarmSound(exe), "");
  WriteFile(prefix.File("share/lineward/alarm.wav"), "RIFF");
  EXPECT_EQ(ProgramAlarmSound(exe),
            std::filesystem::canonical(prefix.File("share/lineward/alarm.wav")).string());
  EXPECT_EQ(ProgramAlarmSound("lineward"), "");
}

// This test runs from the build folder, where the source tree's copy is used.
TEST(ProgramAlarmSound, FromTheBuildFolderTheSourceTreesCopy) {
  const std::string found = ProgramAlarmSound(RunningExecutable());
  EXPECT_TRUE(std::filesystem::is_regular_file(found)) << found;
  EXPECT_EQ(std::filesystem::path(found).filename(), "alarm.wav");
  EXPECT_EQ(std::filesystem::path(found).parent_path().filename(), "resources");
}

TEST(WindowProgram, BesideTheFrontEndInABuildFolderElseInLibexec) {
  TempDir prefix;
  std::filesystem::create_directories(prefix.File("bin"));
  EXPECT_EQ(WindowProgram(prefix.File("bin/lineward")), prefix.File("bin/../libexec/lineward-gui"));
  WriteFile(prefix.File("bin/lineward-gui"), "");
  EXPECT_EQ(WindowProgram(prefix.File("bin/lineward")), prefix.File("bin/lineward-gui"));
}

}  // namespace
}  // namespace lw
