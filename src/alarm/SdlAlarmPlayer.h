#pragma once
// AlarmPlayer on SDL2_mixer: WAV, and MIDI through FluidSynth with the
// system's General MIDI soundfont.
//
// Naming a MIDI file opens the audio device and loads the soundfont and the
// song on a background thread, so that even the first alarm of a run starts
// at once; every other call waits for that preparation first. A WAV file
// opens the device at its first Open. A machine without sound still runs
// the program: the failure is reported when the alarm is due. The device
// stays open until the player is destroyed. A failure of any step comes back as false with a
// reason (SDL's, where it has one). The soundfont and the last MIDI song
// stay loaded between alarms so that a repeated alarm starts at once.

#include <cstdint>
#include <string>
#include <thread>

#include "common/AlarmPlayer.h"

struct Mix_Chunk;
// SDL_mixer's own declaration, so that includers need not see SDL.
typedef struct _Mix_Music Mix_Music;  // NOLINT(bugprone-reserved-identifier)

namespace lw {

// Debian's General MIDI soundfont (fluid-soundfont-gm).
inline constexpr const char* kDefaultSoundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

class SdlAlarmPlayer final : public AlarmPlayer {
 public:
  // soundFont: used for MIDI when the file exists; otherwise SDL_SOUNDFONTS
  // or SDL_mixer's own search decides.
  explicit SdlAlarmPlayer(std::string soundFont = kDefaultSoundFont);
  ~SdlAlarmPlayer() override;
  SdlAlarmPlayer(const SdlAlarmPlayer&) = delete;
  SdlAlarmPlayer& operator=(const SdlAlarmPlayer&) = delete;

  void SetFileName(const std::string& utf8Path) override;
  const std::string& FileName() const override { return fileName_; }
  bool Open(std::string& error) override;
  bool Play(std::string& error) override;
  void Stop() override;
  void Close() override;
  AlarmFault LastFault() const override { return fault_; }

  // Something of the opened file is still sounding.
  bool IsPlaying() const;

 private:
  bool EnsureAudio(std::string& error);
  bool EnsureSoundFont(std::string& error);
  bool LoadSong(const std::string& ext, std::string& error);
  void WaitForPreparation() const;

  struct SongKey {
    std::string path;
    std::uintmax_t size = 0;
    std::int64_t mtime = 0;
    bool operator==(const SongKey&) const = default;
  };

  std::string fileName_;
  AlarmFault fault_ = AlarmFault::Unreadable;
  std::string soundFont_;
  bool audioOpen_ = false;
  Mix_Chunk* chunk_ = nullptr;  // WAV
  int channel_ = -1;
  Mix_Music* song_ = nullptr;  // MIDI and whatever else SDL_mixer knows; kept after Close
  SongKey songKey_;            // the file song_ was made from
  bool songOpen_ = false;
  Mix_Music* keeper_ = nullptr;      // a tiny MIDI that keeps the soundfont in memory
  mutable std::thread preparation_;  // joined before any other use of the members
};

}  // namespace lw
