#pragma once
// The one source of "now". Windows and the core take a Clock so that tests can
// run any date and any sequence of ticks instantly with a ManualClock.

#include "common/DateTime.h"

namespace lw {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime Now() const = 0;
};

// Local civil time of the machine.
class SystemClock final : public Clock {
 public:
  DateTime Now() const override;
};

// A clock that stands still until told to move.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(DateTime start = 0) : now_(start) {}
  DateTime Now() const override { return now_; }
  void Set(DateTime t) { now_ = t; }
  void Advance(Duration d) { now_ += d; }

 private:
  DateTime now_;
};

}  // namespace lw
