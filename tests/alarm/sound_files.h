#pragma once
// Small sound files made on the spot, for the alarm tests and the latency
// bench: a PCM WAV tone and a standard MIDI file of a few notes. Both sound
// from their first moment, so the first non-silent buffer marks the start.

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace lw::testsound {

inline void PutLe(std::vector<unsigned char>& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
inline void PutBe(std::vector<unsigned char>& out, std::uint32_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

inline void WriteFile(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// 16-bit mono PCM at 22050 Hz: a square-ish tone that is loud from sample 0.
inline void WriteWav(const std::string& path, int ms = 1500) {
  const std::uint32_t rate = 22050;
  const std::uint32_t frames = rate * static_cast<std::uint32_t>(ms) / 1000;
  std::vector<unsigned char> b;
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  PutLe(b, 36 + frames * 2, 4);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutLe(b, 16, 4);
  PutLe(b, 1, 2);  // PCM
  PutLe(b, 1, 2);  // mono
  PutLe(b, rate, 4);
  PutLe(b, rate * 2, 4);
  PutLe(b, 2, 2);
  PutLe(b, 16, 2);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  PutLe(b, frames * 2, 4);
  for (std::uint32_t i = 0; i < frames; ++i) {
    const double s = std::sin(2 * 3.14159265358979 * 880.0 * i / rate);
    PutLe(b, static_cast<std::uint16_t>(static_cast<std::int16_t>(s >= 0 ? 12000 : -12000)), 2);
  }
  WriteFile(path, b);
}

// Format 0, 96 ticks per quarter at the default 120 bpm: four notes of half
// a second each, the first at tick 0.
inline void WriteMidi(const std::string& path) {
  std::vector<unsigned char> track = {0x00, 0xC0, 0x00};  // piano
  for (unsigned char note : {72, 76, 79, 84}) {
    track.insert(track.end(), {0x00, 0x90, note, 0x70});
    track.insert(track.end(), {0x60, 0x80, note, 0x40});
  }
  track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
  std::vector<unsigned char> b = {'M', 'T', 'h', 'd'};
  PutBe(b, 6, 4);
  PutBe(b, 0, 2);
  PutBe(b, 1, 2);
  PutBe(b, 96, 2);
  b.insert(b.end(), {'M', 'T', 'r', 'k'});
  PutBe(b, static_cast<std::uint32_t>(track.size()), 4);
  b.insert(b.end(), track.begin(), track.end());
  WriteFile(path, b);
}

}  // namespace lw::testsound
