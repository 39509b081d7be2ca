#include "alarm/SdlAlarmPlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace lw {
namespace {

// A one-note MIDI file. While one FluidSynth song is loaded the soundfont's
// samples stay in FluidSynth's sample cache, so an alarm does not read the
// soundfont (well over 100 MB) from disk again.
constexpr unsigned char kKeeperMidi[] = {
    'M',  'T',  'h', 'd', 0,    0,    0,  6,  0,    0,    0,    1,   0, 96,  //
    'M',  'T',  'r', 'k', 0,    0,    0,  12,                                //
    0x00, 0x90, 60,  1,   0x60, 0x80, 60, 0,  0x00, 0xFF, 0x2F, 0x00};

std::string LowerExtension(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

std::uint32_t Be32(const unsigned char* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// FluidSynth takes any bytes as a song and only finds out while playing, on
// the audio thread, that there is nothing to play; so check the chunk
// structure of a standard MIDI file here: "MThd" of at least 6 bytes, then
// as many "MTrk" chunks as it announces, each within the file.
bool LooksLikeMidi(const std::string& path, std::string& error) {
  std::ifstream f(path, std::ios::binary);
  const std::vector<unsigned char> b((std::istreambuf_iterator<char>(f)),
                                     std::istreambuf_iterator<char>());
  if (b.size() < 14 || std::memcmp(b.data(), "MThd", 4) != 0 || Be32(&b[4]) < 6) {
    error = "ＭＩＤＩファイルではありません。";
    return false;
  }
  const unsigned tracks = static_cast<unsigned>(b[10]) << 8 | b[11];
  std::size_t at = 8 + std::size_t{Be32(&b[4])};
  unsigned found = 0;
  while (at + 8 <= b.size()) {
    const std::size_t len = Be32(&b[at + 4]);
    if (len > b.size() - at - 8) break;
    if (std::memcmp(&b[at], "MTrk", 4) == 0) ++found;
    at += 8 + len;
  }
  if (tracks == 0 || found < tracks) {
    error = "ＭＩＤＩファイルが壊れています（トラックの不足または途中切れ）。";
    return false;
  }
  return true;
}

std::string SdlReason(const char* what) {
  const char* e = SDL_GetError();
  return std::string(what) + "（" + (e && *e ? e : "原因不明") + "）";
}

}  // namespace

SdlAlarmPlayer::SdlAlarmPlayer(std::string soundFont) : soundFont_(std::move(soundFont)) {}

SdlAlarmPlayer::~SdlAlarmPlayer() {
  WaitForPreparation();
  Close();
  if (song_) Mix_FreeMusic(song_);
  if (keeper_) Mix_FreeMusic(keeper_);
  if (audioOpen_) {
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void SdlAlarmPlayer::WaitForPreparation() const {
  if (preparation_.joinable()) preparation_.join();
}

void SdlAlarmPlayer::SetFileName(const std::string& utf8Path) {
  WaitForPreparation();
  fileName_ = utf8Path;
  const std::string ext = LowerExtension(fileName_);
  if (ext != ".mid" && ext != ".midi") return;
  // Failures are left for Open to find and report when the alarm is due.
  preparation_ = std::thread([this, ext] {
    std::string ignored;
    std::error_code ec;
    if (std::filesystem::is_regular_file(fileName_, ec) && EnsureAudio(ignored))
      LoadSong(ext, ignored);
    // SDL keeps per-thread data (its error text) that only its own threads free.
    SDL_TLSCleanup();
  });
}

bool SdlAlarmPlayer::EnsureAudio(std::string& error) {
  if (audioOpen_) return true;
  // Without this SDL installs its own SIGINT/SIGTERM handlers and the
  // program would no longer end on SIGTERM.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SdlReason("サウンドデバイスが使えません");
    return false;
  }
  Mix_Init(MIX_INIT_MID);
  // 512 frames: about 12 ms per buffer, so the alarm starts promptly.
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 512) != 0) {
    error = SdlReason("サウンドデバイスが使えません");
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  audioOpen_ = true;
  return true;
}

bool SdlAlarmPlayer::EnsureSoundFont(std::string& error) {
  if (keeper_) return true;
  std::error_code ec;
  if (!soundFont_.empty() && std::filesystem::exists(soundFont_, ec))
    Mix_SetSoundFonts(soundFont_.c_str());
  SDL_RWops* rw = SDL_RWFromConstMem(kKeeperMidi, sizeof kKeeperMidi);
  keeper_ = rw ? Mix_LoadMUSType_RW(rw, MUS_MID, 1) : nullptr;
  if (!keeper_) {
    error = SdlReason("ＭＩＤＩを再生できません");
    return false;
  }
  return true;
}

bool SdlAlarmPlayer::Open(std::string& error) {
  WaitForPreparation();
  Close();
  if (fileName_.empty()) {
    fault_ = AlarmFault::NoFile;
    error = "サウンドファイルが設定されていません。";
    return false;
  }
  std::error_code ec;
  if (!std::filesystem::is_regular_file(fileName_, ec)) {
    fault_ = AlarmFault::Missing;
    error = "ファイルが見つかりません。";
    return false;
  }
  if (!std::ifstream(fileName_, std::ios::binary).is_open()) {
    fault_ = AlarmFault::Unreadable;
    error = "ファイルを読めません（読み取りの許可がありません）。";
    return false;
  }
  if (!EnsureAudio(error)) {
    fault_ = AlarmFault::NoDevice;
    return false;
  }
  // From here on the file is at fault, unless playing fails on the device.
  fault_ = AlarmFault::Unreadable;
  const std::string ext = LowerExtension(fileName_);
  if (ext == ".wav") {
    chunk_ = Mix_LoadWAV(fileName_.c_str());
    if (!chunk_) {
      error = SdlReason("再生できるＷＡＶファイルではありません");
      return false;
    }
    return true;
  }
  if (!LoadSong(ext, error)) return false;
  songOpen_ = true;
  return true;
}

// MIDI (or whatever else SDL_mixer recognises by content). Making a
// FluidSynth song takes tens of milliseconds even with the soundfont
// cached, so the last song is kept while its file is unchanged.
bool SdlAlarmPlayer::LoadSong(const std::string& ext, std::string& error) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(fileName_, ec);
  const auto mtime = std::filesystem::last_write_time(fileName_, ec);
  const SongKey key{fileName_, ec ? 0 : size, ec ? 0 : mtime.time_since_epoch().count()};
  if (song_ && key == songKey_) return true;
  if (song_) Mix_FreeMusic(song_);
  song_ = nullptr;
  if ((ext == ".mid" || ext == ".midi") && !LooksLikeMidi(fileName_, error)) return false;
  std::string fontError;
  const bool haveFont = EnsureSoundFont(fontError);
  song_ = Mix_LoadMUS(fileName_.c_str());
  if (!song_) {
    error = SdlReason("再生できるサウンドファイルではありません");
    if (!haveFont) error += " (" + fontError + ")";
    return false;
  }
  songKey_ = key;
  return true;
}

bool SdlAlarmPlayer::Play(std::string& error) {
  WaitForPreparation();
  if (chunk_) {
    channel_ = Mix_PlayChannel(-1, chunk_, 0);
    if (channel_ < 0) {
      fault_ = AlarmFault::NoDevice;
      error = SdlReason("再生できません");
      return false;
    }
    return true;
  }
  if (songOpen_) {
    if (Mix_PlayMusic(song_, 0) != 0) {
      fault_ = AlarmFault::NoDevice;
      error = SdlReason("再生できません");
      return false;
    }
    // A song that loads but plays nothing is a failure too.
    if (!Mix_PlayingMusic()) {
      error = "再生する音がありません。";
      return false;
    }
    return true;
  }
  error = "サウンドファイルが開かれていません。";
  return false;
}

bool SdlAlarmPlayer::IsPlaying() const {
  WaitForPreparation();
  if (chunk_) return channel_ >= 0 && Mix_Playing(channel_) != 0;
  if (songOpen_) return Mix_PlayingMusic() != 0;
  return false;
}

void SdlAlarmPlayer::Stop() {
  WaitForPreparation();
  if (chunk_ && channel_ >= 0) Mix_HaltChannel(channel_);
  channel_ = -1;
  if (songOpen_) Mix_HaltMusic();
}

void SdlAlarmPlayer::Close() {
  WaitForPreparation();
  Stop();
  if (chunk_) Mix_FreeChunk(chunk_);
  chunk_ = nullptr;
  songOpen_ = false;
}

}  // namespace lw
