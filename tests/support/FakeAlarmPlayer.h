#pragma once
// An alarm that plays nothing and records what is asked of it, by method
// name; Open and Play can be told to fail with a reason of the test's choice.
// Header only: whoever includes it links lw_monitor for AlarmPlayer.

#include <string>
#include <vector>

#include "common/AlarmPlayer.h"

namespace lw::test {

class FakeAlarmPlayer final : public AlarmPlayer {
 public:
  void SetFileName(const std::string& path) override { fileName_ = path; }
  const std::string& FileName() const override { return fileName_; }
  bool Open(std::string& error) override { return record("Open", failOpen, openError, error); }
  bool Play(std::string& error) override { return record("Play", failPlay, playError, error); }
  void Stop() override { calls.emplace_back("Stop"); }
  void Close() override { calls.emplace_back("Close"); }
  AlarmFault LastFault() const override { return fault; }

  std::vector<std::string> calls;
  bool failOpen = false, failPlay = false;
  AlarmFault fault = AlarmFault::NoDevice;
  std::string openError = "No such file", playError = "not a sound";

 private:
  bool record(const char* call, bool fail, const std::string& reason, std::string& error) {
    calls.emplace_back(call);
    if (fail) error = reason;
    return !fail;
  }
  std::string fileName_;
};

}  // namespace lw::test
