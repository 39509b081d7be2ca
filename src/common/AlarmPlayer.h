#pragma once
// The alarm sound as the monitor and the settings see it: a player with a file name that is
// opened, played asynchronously from the beginning, stopped and closed, in
// that order. A failure returns false with a reason for the user.

#include <string>

namespace lw {

// What a failing Open or Play failed on, as the user is told it.
enum class AlarmFault {
  NoFile,      // no file named
  Missing,     // the file is not there
  Unreadable,  // there, but it cannot be read or is no sound this player plays
  NoDevice,    // the machine has no sound device that works
};

class AlarmPlayer {
 public:
  virtual ~AlarmPlayer() = default;
  virtual void SetFileName(const std::string& utf8Path) = 0;
  virtual const std::string& FileName() const = 0;
  virtual bool Open(std::string& error) = 0;
  virtual bool Play(std::string& error) = 0;
  virtual void Stop() = 0;
  virtual void Close() = 0;
  // After Open or Play returned false: why.
  virtual AlarmFault LastFault() const { return AlarmFault::Unreadable; }
};

}  // namespace lw
