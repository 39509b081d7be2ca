#include "main/alarm/SdlAlarmPlayer.h"

// Placeholder until the SDL2_mixer implementation lands: every open fails.
namespace lw {

SdlAlarmPlayer::SdlAlarmPlayer() = default;
SdlAlarmPlayer::~SdlAlarmPlayer() = default;
bool SdlAlarmPlayer::Open(std::string& error) {
  error = "no audio";
  return false;
}
bool SdlAlarmPlayer::Play(std::string& error) {
  error = "no audio";
  return false;
}
void SdlAlarmPlayer::Stop() {}
void SdlAlarmPlayer::Close() {}

}  // namespace lw
