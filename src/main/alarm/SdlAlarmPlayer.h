#pragma once
// AlarmPlayer on SDL2_mixer: WAV, and MIDI through FluidSynth with the
// system's General MIDI soundfont.

#include <string>

#include "main/AlarmPlayer.h"

namespace lw {

class SdlAlarmPlayer final : public AlarmPlayer {
 public:
  SdlAlarmPlayer();
  ~SdlAlarmPlayer() override;
  void SetFileName(const std::string& utf8Path) override { fileName_ = utf8Path; }
  const std::string& FileName() const override { return fileName_; }
  bool Open(std::string& error) override;
  bool Play(std::string& error) override;
  void Stop() override;
  void Close() override;

 private:
  std::string fileName_;
};

}  // namespace lw
