#pragma once
// The alarm sound as the monitor and the settings see it: a player with a file name that is
// opened, played asynchronously from the beginning, stopped and closed, in
// that order. A failure returns false with a reason for the user.

#include <string>

namespace lw {

class AlarmPlayer {
 public:
  virtual ~AlarmPlayer() = default;
  virtual void SetFileName(const std::string& utf8Path) = 0;
  virtual const std::string& FileName() const = 0;
  virtual bool Open(std::string& error) = 0;
  virtual bool Play(std::string& error) = 0;
  virtual void Stop() = 0;
  virtual void Close() = 0;
};

}  // namespace lw
