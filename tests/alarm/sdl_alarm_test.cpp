/*
 * Tests the SDL alarm player on real WAV and MIDI files written to a fresh temporary folder per
 * test, with SDL's dummy audio driver so no sound card is needed. Each test follows the monitor's
 * order of calls (SetFileName, Open, Play, Stop, Close) and checks IsPlaying, the error text and
 * LastFault for good files, unplayable files, a missing device, a file changed between alarms, and
 * calls made without Open.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "alarm/SdlAlarmPlayer.h"
#include "sound_files.h"

namespace lw {
namespace {

namespace fs = std::filesystem;

class SdlAlarm : public ::testing::Test {
 protected:
  void SetUp() override {
    // The last argument 0 keeps a driver already set in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);  // ctest sets it; a bare run may not
    // mkdtemp replaces the XXXXXX in place and creates the folder, so tmpl then holds its path.
    char tmpl[] = "/tmp/lw_alarm_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const char* name) const { return (dir_ / name).string(); }

  // The monitor's alarm start: open, then play.
  static bool Start(SdlAlarmPlayer& p, std::string& error) {
    // && skips Play when Open fails, so error then holds Open's reason.
    return p.Open(error) && p.Play(error);
  }

  fs::path dir_;
};

TEST_F(SdlAlarm, PlaysWavAndMidiFromTheStartAndStops) {
  testsound::WriteWav(Path("alarm.wav"));
  testsound::WriteMidi(Path("alarm.mid"));
  SdlAlarmPlayer player;
  // Two rounds over both kinds show that Close leaves the player able to open and play again.
  for (int round = 0; round < 2; ++round) {  // a later unit's alarm works again
    for (const char* name : {"alarm.wav", "alarm.mid"}) {
      SCOPED_TRACE(std::string(name) + " round " + std::to_string(round));
      player.SetFileName(Path(name));
      std::string error;
      ASSERT_TRUE(player.Open(error)) << error;
      // Open alone does not start playing.
      EXPECT_FALSE(player.IsPlaying());
      ASSERT_TRUE(player.Play(error)) << error;
      EXPECT_TRUE(player.IsPlaying());
      player.Stop();
      EXPECT_FALSE(player.IsPlaying());
      player.Close();
      EXPECT_FALSE(player.IsPlaying());
    }
  }
}

TEST_F(SdlAlarm, UnplayableFilesAreReportedWithAReason) {
  testsound::WriteFile(Path("garbage.wav"), {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 0, 1, 2});
  testsound::WriteFile(Path("garbage.mid"), std::vector<unsigned char>(300, 0x5A));
  // A header FluidSynth loads without complaint, then plays nothing.
  testsound::WriteFile(Path("badheader.mid"),
                       {'M', 'T', 'h', 'd', 0,   0,   0,   6,    0,    0,    0,
                        1,   0,   96,  'M', 'T', 'r', 'k', 0xFF, 0xFF, 0xFF, 0xFF});
  testsound::WriteFile(Path("empty.mid"), {});
  fs::create_directory(Path("folder.wav"));
  testsound::WriteWav(Path("good.wav"));
  SdlAlarmPlayer player;
  const struct {
    std::string name;
    AlarmFault fault;  // the file's, never the device's: this one works
  } cases[] = {
      {"missing.wav", AlarmFault::Missing},      {"missing.mid", AlarmFault::Missing},
      {"garbage.wav", AlarmFault::Unreadable},   {"garbage.mid", AlarmFault::Unreadable},
      {"badheader.mid", AlarmFault::Unreadable}, {"empty.mid", AlarmFault::Unreadable},
      {"folder.wav", AlarmFault::Missing},       {"", AlarmFault::NoFile},
  };
  for (const auto& [name, fault] : cases) {
    SCOPED_TRACE("'" + name + "'");
    // An empty name stands for no file chosen, which must give NoFile, not Missing.
    player.SetFileName(name.empty() ? "" : Path(name.c_str()));
    std::string error;
    EXPECT_FALSE(Start(player, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(player.LastFault(), fault);
    EXPECT_FALSE(player.IsPlaying());
    // After each failed start the good file must still play, so a failure leaves nothing behind
    // that blocks the next alarm.
    player.Close();
    // The player is still usable afterwards.
    player.SetFileName(Path("good.wav"));
    std::string goodError;
    EXPECT_TRUE(Start(player, goodError)) << goodError;
    player.Stop();
    player.Close();
  }
}

// A machine without a working sound device: the file is fine, the device is
// what is named.
TEST_F(SdlAlarm, NoSoundDeviceIsToldApartFromTheFile) {
  testsound::WriteWav(Path("good.wav"));
  // Overwrites the dummy driver so SDL finds no device; it is set back at the end so later tests
  // in the same process get dummy again.
  setenv("SDL_AUDIODRIVER", "no-such-device", 1);
  {
    // The player is destroyed at the end of the block, before the driver is set back.
    SdlAlarmPlayer player;
    player.SetFileName(Path("good.wav"));
    std::string error;
    EXPECT_FALSE(Start(player, error));
    EXPECT_EQ(player.LastFault(), AlarmFault::NoDevice) << error;
  }
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// The song is kept between alarms only while its file is unchanged.
TEST_F(SdlAlarm, AChangedMidiFileIsOpenedAfresh) {
  const std::string path = Path("alarm.mid");
  testsound::WriteMidi(path);
  SdlAlarmPlayer player;
  player.SetFileName(path);
  std::string error;
  ASSERT_TRUE(Start(player, error)) << error;
  player.Stop();
  player.Close();
  // A header with no track replaces the song; the failing start shows the earlier song was not
  // reused.
  testsound::WriteFile(path, {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96});
  EXPECT_FALSE(Start(player, error));
  player.Close();
  fs::remove(path);
  // With the file gone, the message is the missing-file text checked below.
  EXPECT_FALSE(Start(player, error));
  EXPECT_EQ(error, "ファイルが見つかりません。");
  testsound::WriteMidi(path);
  // A valid file at the same path plays again.
  EXPECT_TRUE(Start(player, error)) << error;
}

TEST_F(SdlAlarm, LeavesSigtermToTheProgram) {
  testsound::WriteWav(Path("alarm.wav"));
  SdlAlarmPlayer player;
  player.SetFileName(Path("alarm.wav"));
  std::string error;
  ASSERT_TRUE(Start(player, error)) << error;  // SDL is up now
  // sigaction with a null new action only reads the current handler into now.
  struct sigaction now {};
  ASSERT_EQ(sigaction(SIGTERM, nullptr, &now), 0);
  // The default handler shows that starting SDL left SIGTERM, and below SIGINT, as they were.
  EXPECT_EQ(now.sa_handler, SIG_DFL);
  ASSERT_EQ(sigaction(SIGINT, nullptr, &now), 0);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
}

TEST_F(SdlAlarm, StopAndCloseWithoutOpenAreHarmless) {
  SdlAlarmPlayer player;
  player.Stop();
  player.Close();
  std::string error;
  // Play without Open fails and still fills error.
  EXPECT_FALSE(player.Play(error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace lw
