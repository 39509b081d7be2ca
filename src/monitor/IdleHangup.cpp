#include "monitor/IdleHangup.h"

#include <algorithm>

namespace lw {
namespace {

// The next 23:00 after t.
DateTime NextNightStart(DateTime t) {
  const DateTime day = t - TimeOfDayMs(t);
  return day + kNightStart > t ? day + kNightStart : day + kMsPerDay + kNightStart;
}

}  // namespace

IdleSettings IdleSettingsOf(const Extra_Settei& extra) {
  IdleSettings s;
  s.enabled = extra.Idle_Hangup && !extra.Link_Interface.empty();
  s.rule.leadSec = std::clamp(extra.Idle_Lead, kIdleLeadMin, kIdleLeadMax);
  s.rule.quietSec = std::clamp(extra.Idle_Quiet, kIdleQuietMin, kIdleQuietMax);
  return s;
}

IdleFacts IdleFactsOf(const Monitor& monitor, bool linkPresent, DateTime lastTraffic) {
  const Kansi_Joutai& s = monitor.state();
  IdleFacts f;
  f.now = monitor.clock().Now();
  f.monitoring = s.Monitoring;
  f.countDown = s.Monitoring && s.Count_Down && monitor.Kansi_Choice == 0;
  f.nightBand = s.Night_Band == 1;
  f.secondsLeft = s.Unit_Sec;
  f.linkPresent = linkPresent;
  f.lastTraffic = lastTraffic;
  return f;
}

IdleStep DecideIdle(const IdleFacts& f, const IdleRule& rule) {
  if (!f.monitoring || !f.countDown || !f.linkPresent) return IdleStep::None;
  if (f.secondsLeft <= 0 || f.secondsLeft > rule.leadSec + kIdleWarnAhead) return IdleStep::None;
  // A band change the count-down has not applied yet, or one before the
  // unit's end: the unit gains the night's minutes (or the free night
  // begins), so nothing is decided until the change re-reckons it.
  if (IsNightAt(f.now) != f.nightBand) return IdleStep::None;
  const DateTime end = f.now + f.secondsLeft * kMsPerSecond;
  if (!f.nightBand && NextNightStart(f.now) <= end) return IdleStep::None;
  const Duration quiet = f.now - f.lastTraffic;
  if (f.secondsLeft <= rule.leadSec)
    return quiet >= rule.quietSec * kMsPerSecond ? IdleStep::HangUp : IdleStep::None;
  // Warned when the line would be idle at the decision if it stays quiet.
  const Duration untilDecision = (f.secondsLeft - rule.leadSec) * kMsPerSecond;
  return quiet + untilDecision >= rule.quietSec * kMsPerSecond ? IdleStep::Warn : IdleStep::None;
}

IdleStep IdleHangup::Observe(const IdleFacts& facts, const IdleRule& rule, DateTime unit) {
  if (unit != unit_) {
    unit_ = unit;
    warned_ = tried_ = kept_ = false;
  }
  if (kept_) return IdleStep::None;
  const IdleStep step = DecideIdle(facts, rule);
  if (step == IdleStep::Warn && !warned_ && !tried_) {
    warned_ = true;
    return step;
  }
  if (step == IdleStep::HangUp && !tried_) {
    tried_ = true;
    return step;
  }
  return IdleStep::None;
}

}  // namespace lw
