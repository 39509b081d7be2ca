#pragma once
// Automatic start and stop: the watch follows one network interface (such as
// ppp0). When it comes up, watching starts as if the button were pressed;
// when it goes down (or goes away), the close runs as if stopped by hand.
// Only changes count: a link already up when the program starts is not a
// new connection.
//
//   LinkFollower f(source, "ppp0");   // ppp0 down
//   source: ppp0 up   -> f.Pump(false) == {Start}
//   source: ppp0 up   -> f.Pump(true)  == {}        (no change)
//   source: ppp0 gone -> f.Pump(true)  == {Stop}

#include <string>
#include <vector>

namespace lw {

struct LinkEvent {
  std::string name;
  bool up = false;  // administratively up and running (carrier)
};

// Where link changes come from: the kernel's link notifications in the
// program, a fake in tests.
class LinkSource {
 public:
  virtual ~LinkSource() = default;
  // A descriptor that turns readable when Read has something; -1 for none.
  virtual int Fd() const = 0;
  // The state of name now (false for an interface that does not exist).
  virtual bool IsUp(const std::string& name) = 0;
  // The changes since the last call, without blocking. lost is set when
  // some were dropped (the reader fell behind): ask IsUp again.
  virtual std::vector<LinkEvent> Read(bool& lost) = 0;
};

enum class LinkAction { Start, Stop };

class LinkFollower {
 public:
  // Takes the interface's present state as the starting point.
  LinkFollower(LinkSource& source, std::string name);

  const std::string& name() const { return name_; }
  bool up() const { return up_; }

  // Reads the source; the actions to take in order, given whether a
  // connection is being watched now.
  std::vector<LinkAction> Pump(bool monitoring);

 private:
  void Apply(bool up, bool& monitoring, std::vector<LinkAction>& actions);

  LinkSource& source_;
  std::string name_;
  bool up_ = false;
};

}  // namespace lw
