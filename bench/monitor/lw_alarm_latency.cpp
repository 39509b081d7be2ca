// Time from the monitor's alarm start (Open + Play) to the first buffer the
// mixer produces with the sound in it, for a WAV and a MIDI file.
//
//   lw_alarm_latency [runs]      (SDL_AUDIODRIVER defaults to "dummy")
//
// Goals: WAV within 50 ms, MIDI within 150 ms (median of the runs after the
// first; the first alarm of a process also opens the audio device and, for
// MIDI, reads the soundfont).

#include <SDL.h>
#include <SDL_mixer.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "alarm/SdlAlarmPlayer.h"
#include "sound_files.h"

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<bool> g_armed{false};
std::atomic<std::int64_t> g_firstSoundNs{0};

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
      .count();
}

// Runs on the audio thread after every mix.
void PostMix(void*, Uint8* stream, int len) {
  if (!g_armed.load()) return;
  const Sint16* s = reinterpret_cast<const Sint16*>(stream);
  for (int i = 0; i < len / 2; ++i) {
    if (s[i] != 0) {
      g_armed.store(false);
      g_firstSoundNs.store(NowNs());
      return;
    }
  }
}

struct Run {
  double callMs;   // Open + Play
  double soundMs;  // start to first sounding buffer
};

bool Once(lw::SdlAlarmPlayer& player, Run& run) {
  g_firstSoundNs.store(0);
  g_armed.store(true);
  const std::int64_t t0 = NowNs();
  std::string error;
  if (!player.Open(error) || !player.Play(error)) {
    std::fprintf(stderr, "alarm failed: %s\n", error.c_str());
    return false;
  }
  const std::int64_t t1 = NowNs();
  Mix_SetPostMix(PostMix, nullptr);  // the mixer exists only after an Open
  const std::int64_t deadline = t0 + 5'000'000'000LL;
  while (g_firstSoundNs.load() == 0 && NowNs() < deadline)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  const std::int64_t t2 = g_firstSoundNs.load();
  player.Stop();
  player.Close();
  if (t2 == 0) {
    std::fprintf(stderr, "no sound within 5 s\n");
    return false;
  }
  run = {(t1 - t0) / 1e6, (t2 - t0) / 1e6};
  return true;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  char tmpl[] = "/tmp/lw_latency_XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const std::filesystem::path dir = tmpl;
  const std::string wav = (dir / "alarm.wav").string();
  const std::string mid = (dir / "alarm.mid").string();
  const std::string mid2 = (dir / "other.mid").string();
  lw::testsound::WriteWav(wav);
  lw::testsound::WriteMidi(mid);
  lw::testsound::WriteMidi(mid2);

  int status = 0;
  std::printf("driver %s, %d runs each\n", getenv("SDL_AUDIODRIVER"), runs);
  {
    // The first alarm of a run: the file was named at start-up and the red
    // zone comes tens of seconds later; 3 s leave the preparation time.
    lw::SdlAlarmPlayer fresh;
    fresh.SetFileName(mid);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    Run r{};
    if (!Once(fresh, r)) status = 1;
    std::printf("%-15s first of a run, prepared: open+play %7.1f ms, sound %7.1f ms\n", "MIDI",
                r.callMs, r.soundMs);
  }
  lw::SdlAlarmPlayer player;
  // "MIDI, new file": each alarm names another file than the one before,
  // so the song is made afresh (the soundfont stays loaded).
  struct Case {
    const char* name;
    std::vector<std::string> files;  // used in turn
  } cases[] = {{"WAV", {wav}}, {"MIDI", {mid}}, {"MIDI, new file", {mid, mid2}}};
  for (const Case& c : cases) {
    Run first{};
    player.SetFileName(c.files[0]);
    if (!Once(player, first)) {
      status = 1;
      continue;
    }
    std::vector<double> call, sound;
    for (int i = 0; i < runs; ++i) {
      player.SetFileName(c.files[(i + 1) % c.files.size()]);
      Run r{};
      if (!Once(player, r)) {
        status = 1;
        break;
      }
      call.push_back(r.callMs);
      sound.push_back(r.soundMs);
    }
    if (sound.empty()) continue;
    std::printf(
        "%-15s first: open+play %7.1f ms, sound %7.1f ms\n"
        "%-15s median: open+play %7.1f ms, sound %7.1f ms (min %.1f, max %.1f)\n",
        c.name, first.callMs, first.soundMs, "", Median(call), Median(sound),
        *std::min_element(sound.begin(), sound.end()),
        *std::max_element(sound.begin(), sound.end()));
  }
  std::filesystem::remove_all(dir);
  return status;
}
