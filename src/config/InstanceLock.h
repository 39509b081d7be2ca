#pragma once
// The lock the window holds for as long as it runs, so that a second start
// and a command that writes the settings store can tell that it is there.
// The kernel lets it go however the program ends (flock on an open file).
//
//   InstanceLock lock(InstanceLockPath());
//   if (lock.Acquire() == InstanceLock::State::HeldElsewhere) ...  // the window runs

#include <string>
#include <utility>

namespace lw {

// $XDG_RUNTIME_DIR/lineward.lock, else lineward.lock beside the settings
// store (both private to the user).
std::string InstanceLockPath();

class InstanceLock {
 public:
  enum class State { Held, HeldElsewhere, Unavailable };

  explicit InstanceLock(std::string path) : path_(std::move(path)) {}
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Held: this object holds it until destroyed. HeldElsewhere: another
  // program (or another object) does. Unavailable: no path, or the file
  // cannot be opened; nobody can tell then.
  State Acquire();

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace lw
