#pragma once
// The main window's two timers over a Monitor on a ManualClock, fired event
// by event without a window: Timer1 every 940 ms from the start press; a tick
// that turns Timer2 on arms it 59.2 s later, and Timer2 fires once (it turns
// itself off, and the next tick that turns it on arms it again). When both
// are due at the same moment Timer2 fires first. Each event first sets the
// clock to its moment. Timer1Only leaves Timer2 out altogether, for tests
// that count ticks on a count-down never re-reckoned from the clock.
// Header only: whoever includes it links lw_monitor.
//
//   ManualClock clock{MakeDateTime(2024, 3, 10, 14, 0, 0)};
//   Monitor mon{clock, settei, player, messages};
//   test::MonitorTicks timers{mon, clock};
//   timers.Start();         // the press at 14:00:00.000
//   timers.Next();          // Timer1 at 14:00:00.940 turns Timer2 on:
//                           // due at 14:01:00.140
//   timers.RunUntil(MakeDateTime(2024, 3, 10, 14, 1, 30));
//       // Timer1 62 times more, the last at 14:00:59.220; Timer2 at
//       // 14:01:00.140; Timer1 at 14:01:00.160, which arms Timer2 for
//       // 14:01:59.360; Timer1 on to 14:01:29.300; the clock at 14:01:30
//   timers.Sleep(MakeDuration(0, 10, 0));
//       // the clock at 14:11:30, Timer1 due at 14:11:30.240, Timer2 at
//       // 14:11:59.360

#include <algorithm>
#include <limits>
#include <optional>

#include "common/Clock.h"
#include "common/DateTime.h"
#include "monitor/Monitor.h"

namespace lw::test {

enum class TimerEvent { Timer1, Timer2 };

class MonitorTicks {
 public:
  enum class Timers { Both, Timer1Only };

  MonitorTicks(Monitor& mon, ManualClock& clock, Timers timers = Timers::Both)
      : mon_(mon), clock_(clock), timers_(timers), nextTick_(clock.Now() + kTimer1Interval) {}

  // The start press at the clock's time; the first tick is due 940 ms later.
  void Start() {
    mon_.Start();
    nextTick_ = clock_.Now() + kTimer1Interval;
    timer2Due_.reset();
  }

  // Fires whichever timer is due first, if it is due by limit.
  std::optional<TimerEvent> Step(DateTime limit) {
    const DateTime t2 = timer2Due_.value_or(std::numeric_limits<DateTime>::max());
    const DateTime next = std::min(nextTick_, t2);
    if (next > limit) return std::nullopt;
    clock_.Set(next);
    if (t2 <= nextTick_) {
      timer2Due_.reset();
      mon_.Timer2Timer();
      return TimerEvent::Timer2;
    }
    const bool was = mon_.view().Timer2_Enabled;
    mon_.Timer1Timer();
    nextTick_ += kTimer1Interval;
    if (timers_ == Timers::Both && !was && mon_.view().Timer2_Enabled)
      timer2Due_ = next + kTimer2Interval;
    return TimerEvent::Timer1;
  }

  // Fires the next timer, however far ahead it is due.
  TimerEvent Next() { return *Step(std::numeric_limits<DateTime>::max()); }

  // Fires every timer due by until, then sets the clock to until.
  void RunUntil(DateTime until) {
    while (Step(until)) {
    }
    clock_.Set(until);
  }

  // The computer sleeps: the wall clock jumps, the timers' own clock does
  // not, so what was due comes that much later.
  void Sleep(Duration d) {
    clock_.Advance(d);
    nextTick_ += d;
    if (timer2Due_) *timer2Due_ += d;
  }

  DateTime NextTick() const { return nextTick_; }
  // When Timer2 fires next; none while it is off.
  std::optional<DateTime> Timer2Due() const { return timer2Due_; }

 private:
  Monitor& mon_;
  ManualClock& clock_;
  Timers timers_;
  DateTime nextTick_;
  std::optional<DateTime> timer2Due_;
};

}  // namespace lw::test
