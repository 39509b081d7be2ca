#pragma once
// Hanging up an idle line before the next unit is charged. A pure rule
// decides at each tick from the count-down, the band and the last traffic;
// IdleHangup adds the memory of the unit (warn once, try once, or keep the
// line when the user asked to).
//
// With the defaults (decide 10 s before the unit's end, idle after 30 s
// without traffic):
//   15 s left, last traffic 40 s ago   -> Warn     (5 s ahead of the decision)
//   10 s left, last traffic 40 s ago   -> HangUp
//   10 s left, last traffic 1 s ago    -> None
//   count-up (テレホーダイ's night)    -> None, whatever the traffic
//   day, 10 s left but 23:00 in 5 s    -> None (the unit gains the night's minutes)

#include <cstdint>

#include "common/DateTime.h"
#include "config/ExtraSettei.h"
#include "monitor/Monitor.h"

namespace lw {

// The warning comes this many seconds before the decision.
inline constexpr std::int32_t kIdleWarnAhead = 5;

struct IdleRule {
  std::int32_t leadSec = kIdleLeadDefault;    // decide this long before the end
  std::int32_t quietSec = kIdleQuietDefault;  // this long without traffic is idle
};

// The settings as the rule takes them; off (nullopt-like: enabled false)
// without an interface to watch. Stored values out of range are taken at
// the nearer end.
struct IdleSettings {
  bool enabled = false;
  IdleRule rule;
};
IdleSettings IdleSettingsOf(const Extra_Settei& extra);

// What the monitor and the traffic watch say at one tick.
struct IdleFacts {
  DateTime now = 0;
  bool monitoring = false;
  bool countDown = false;  // false: the count-up, nothing to save
  bool nightBand = false;  // the band the count-down is in
  std::int32_t secondsLeft = 0;
  bool linkPresent = false;
  DateTime lastTraffic = 0;
};
IdleFacts IdleFactsOf(const Monitor& monitor, bool linkPresent, DateTime lastTraffic);

enum class IdleStep { None, Warn, HangUp };

IdleStep DecideIdle(const IdleFacts& facts, const IdleRule& rule);

// Once per unit: one warning, one try. Keep() spares the unit under way.
class IdleHangup {
 public:
  // unit: anything that changes when the next unit begins (its start time).
  IdleStep Observe(const IdleFacts& facts, const IdleRule& rule, DateTime unit);
  void Keep() { kept_ = true; }
  bool kept() const { return kept_; }

 private:
  DateTime unit_ = -1;
  bool warned_ = false, tried_ = false, kept_ = false;
};

}  // namespace lw
