#include "monitor/Monitor.h"

#include <algorithm>

namespace lw {
namespace {

constexpr Duration kOneSecond = kMsPerSecond;

// Whole seconds of the part below one day, as the count-down takes them.
std::int32_t SecondsOf(Duration d) {
  const ClockTime c = ClockOf(d);
  return c.hour * 3600 + c.minute * 60 + c.second;
}

}  // namespace

Monitor::Monitor(const Clock& clock, const Kyoutuu_Settei& settei, AlarmPlayer& player,
                 MessageService& messages)
    : clock_(clock), settei_(settei), player_(player), messages_(messages) {}

void Monitor::ShowDispTime() {
  // A re-sync can leave less than a second, so one tick may go below zero
  // before the unit end is seen; never show that as 23:59:59.
  view_.Label1 = FormatLongTimeFull(std::max<Duration>(state_.Disp_Time, 0));
}

void Monitor::BeginUnitAlarm() {
  if (state_.Alarm_On) Alarm_Stop();
  alarmTried_ = false;
}

void Monitor::Start() {
  Kansi_Joutai& s = state_;
  view_.Menus_Enabled = false;
  view_.Color = WindowColor::Green;
  view_.Set_Dosuu(1);
  s.Start_Time = clock_.Now();
  s.Unit_Start = s.Start_Time;
  lastEvent_ = s.Start_Time;
  alarmTried_ = false;
  view_.Alarm_Fault.clear();
  if (Kansi_Choice == 0) {
    s.Count_Down = true;
    s.Night_Band = Is_Night_Band() ? 1 : 0;
    Start_Band(s.Night_Band == 1);
    if (s.Count_Down) {
      view_.Set_Dosuu(1);
      // The line charges only once connected, so the first unit is longer.
      s.Unit_Sec = s.Unit_Min * 60 + settei_.Connect_Time;
      s.Disp_Time = MakeDuration(0, s.Unit_Min, settei_.Connect_Time);
      s.Unit_Disp_Time = s.Disp_Time;
      view_.Label2_Visible = true;
      view_.Lbl_Dosuu_Visible = true;
    } else {
      view_.Set_Dosuu(0);
      s.Unit_Sec = 0;
      s.Disp_Time = 0;
      view_.Label2_Visible = false;
      view_.Lbl_Dosuu_Visible = false;
    }
    s.Yellow_Sec = settei_.Disconnect_Time + 30;
  } else {
    s.Count_Down = false;
    view_.Label2_Visible = false;
    view_.Set_Dosuu(0);
    view_.Lbl_Dosuu_Visible = false;
    s.Unit_Sec = 0;
    s.Disp_Time = 0;
  }
  view_.Timer1_Enabled = true;
  s.Monitoring = true;
  view_.Button_Caption = kStopCaption;
}

void Monitor::Timer1Timer() {
  Kansi_Joutai& s = state_;
  if (!view_.Timer2_Enabled) view_.Timer2_Enabled = true;
  if (CatchUpSleep()) {
    // The state is reckoned from the clock now; this tick counts nothing more.
    ShowDispTime();
    if (s.Count_Down) ColourAndAlarm();
    return;
  }
  if (!s.Count_Down) {
    s.Unit_Sec += 1;
    s.Disp_Time += kOneSecond;
    ShowDispTime();
    return;
  }
  s.Unit_Sec -= 1;
  s.Disp_Time -= kOneSecond;
  ShowDispTime();
  // "<= 0" rather than "== 0": a re-sync that leaves less than a second
  // would otherwise step over zero and never end the unit.
  if (s.Unit_Sec <= 0) {
    view_.Color = WindowColor::Green;
    Recheck_Band(Is_Night_Band());
    if (s.Count_Down) {
      const DateTime now = clock_.Now();
      if (now > s.Unit_Start + s.Unit_Disp_Time) {
        // Ticks were held up: the unit ended earlier, maybe more than one.
        ReckonFromClock(now);
      } else {
        // The usual case: ticks run ahead, the next unit starts now.
        s.Unit_Start = now;
        s.Unit_Sec = s.Unit_Min * 60;
        s.Disp_Time = MakeDuration(0, s.Unit_Min, 0);
        s.Unit_Disp_Time = s.Disp_Time;
        view_.Set_Dosuu(view_.Dosuu + 1);
      }
    }
    BeginUnitAlarm();
  }
  // A switch to the count-up at this unit end leaves its seconds in
  // Unit_Sec; they are no count-down, and the free night plays no alarm.
  if (s.Count_Down) ColourAndAlarm();
}

void Monitor::ColourAndAlarm() {
  if (state_.Unit_Sec < settei_.Disconnect_Time) {
    view_.Color = WindowColor::Red;
    if (!state_.Alarm_On && Sound_Choice == 0 && !alarmTried_) Alarm_Start();
  } else if (state_.Unit_Sec < state_.Yellow_Sec) {
    view_.Color = WindowColor::Yellow;
  }
}

void Monitor::Timer2Timer() {
  Kansi_Joutai& s = state_;
  view_.Timer2_Enabled = false;
  if (!CatchUpSleep() && s.Count_Down) ReckonFromClock(clock_.Now());
  Recheck_Band(Is_Night_Band());
}

// The count-down from the clock: units that ended before now are counted
// at the unit length in force, and the one under way shows what is left.
void Monitor::ReckonFromClock(DateTime now) {
  Advance(now, now);
  state_.Disp_Time = state_.Unit_Disp_Time - (now - state_.Unit_Start);
  state_.Unit_Sec = SecondsOf(state_.Disp_Time);
}

// More time has passed than the unit held (the computer slept, or ticks were
// held up): the unit under way and every whole unit after it that ended
// before `to` are counted, on the clock. In the count-up the time is added.
// Units are counted at Unit_Min: the caller splits at the band changes.
void Monitor::Advance(DateTime from, DateTime to) {
  Kansi_Joutai& s = state_;
  if (!s.Count_Down) {
    s.Disp_Time += to - from;
    s.Unit_Sec = static_cast<std::int32_t>(std::max<Duration>(s.Disp_Time, 0) / kMsPerSecond);
    return;
  }
  const DateTime end = s.Unit_Start + s.Unit_Disp_Time;
  if (end >= to) return;
  const Duration unit = std::max<Duration>(MakeDuration(0, s.Unit_Min, 0), kOneSecond);
  const std::int64_t ended = (to - end - 1) / unit + 1;
  s.Unit_Start = end + (ended - 1) * unit;
  s.Unit_Disp_Time = unit;
  view_.Set_Dosuu(static_cast<std::int32_t>(view_.Dosuu + ended));
  view_.Color = WindowColor::Green;
  BeginUnitAlarm();
}

bool IsNightAt(DateTime t) {
  const std::int64_t ofDay = TimeOfDayMs(t);
  return ofDay >= kNightStart || ofDay < kNightEnd;
}

namespace {

// The first 08:00 or 23:00 after t.
DateTime NextBandChange(DateTime t) {
  const DateTime day = t - TimeOfDayMs(t);
  for (const DateTime change : {day + kNightEnd, day + kNightStart}) {
    if (change > t) return change;
  }
  return day + kMsPerDay + kNightEnd;
}

}  // namespace

// After a gap in the events, does what the re-checks would have done in it:
// from the last event, each band change in turn at its own moment (a change
// not yet seen before the gap at the gap's start), the units of each piece
// at the length of its band. A unit that ends at a change is dealt with
// after it, as at a unit end the band is checked first.
bool Monitor::CatchUpSleep() {
  const DateTime now = clock_.Now();
  const DateTime last = lastEvent_;
  lastEvent_ = now;
  if (now - last <= kSleepGap || Kansi_Choice != 0) return false;
  DateTime t = last;
  for (;;) {
    const bool night = IsNightAt(t);
    if (night != (state_.Night_Band == 1)) {
      state_.Band_Check_Time = TimeOfDayMs(t);
      ChangeBand(night, t);
    }
    const DateTime change = NextBandChange(t);
    if (change > now) break;
    Advance(t, change);
    t = change;
  }
  Advance(t, now);
  if (state_.Count_Down) ReckonFromClock(now);
  return true;
}

bool Monitor::Is_Night_Band() {
  state_.Band_Check_Time = TimeOfDayMs(clock_.Now());
  return state_.Band_Check_Time >= kNightStart || state_.Band_Check_Time < kNightEnd;
}

void Monitor::Start_Band(bool night) {
  if (night) {
    Set_Unit_Min(settei_.Tel_Time ? 4 : 1);
    state_.Count_Down = !settei_.Tel_Free;
  } else {
    state_.Count_Down = true;
    Set_Unit_Min(settei_.Tel_Time ? 2 : 0);
  }
}

void Monitor::Recheck_Band(bool nowNight) { ChangeBand(nowNight, clock_.Now()); }

// The band change as a re-check at `now` makes it; Band_Check_Time holds
// the time of day it was seen at.
void Monitor::ChangeBand(bool nowNight, DateTime now) {
  Kansi_Joutai& s = state_;
  if (Kansi_Choice != 0) return;
  if ((nowNight ? 1 : 0) == s.Night_Band) return;
  if (nowNight) {
    // The unit under way gets the night length.
    const int extra = settei_.Tel_Time ? 2 : 1;
    Set_Unit_Min(settei_.Tel_Time ? 4 : 1);
    s.Disp_Time += MakeDuration(0, extra, 0);
    s.Unit_Disp_Time += MakeDuration(0, extra, 0);
    s.Unit_Sec += extra * 60;
    if (settei_.Tel_Free) {
      s.Count_Down = false;
      // Count up the charged time so far. Whole seconds, not wrapped at a
      // day, since the label shows full hours.
      const Duration charged = now - s.Start_Time - MakeDuration(0, 0, settei_.Connect_Time);
      const std::int64_t secs = std::max<Duration>(charged, 0) / kMsPerSecond;
      s.Unit_Sec = static_cast<std::int32_t>(secs);
      s.Disp_Time = secs * kMsPerSecond;
      // The count-up plays no alarm.
      if (s.Alarm_On) Alarm_Stop();
    } else {
      s.Count_Down = true;
    }
    s.Night_Band = 1;
  } else {
    s.Count_Down = true;
    if (settei_.Tel_Free) {
      view_.Set_Dosuu(view_.Dosuu + 1);
      view_.Label2_Visible = true;
      view_.Lbl_Dosuu_Visible = true;
    }
    Set_Unit_Min(settei_.Tel_Time ? 2 : 0);
    s.Night_Band = 0;
    if (settei_.Tel_Free) {
      // The first charged unit began at 08:00:00 exactly.
      const ClockTime c = ClockOf(s.Band_Check_Time - kNightEnd);
      const int since = c.minute * 60 + c.second;
      s.Unit_Sec = s.Unit_Min * 60 - since;
      s.Disp_Time = MakeDuration(0, s.Unit_Min, 0) - MakeDuration(0, 0, since);
      s.Unit_Start = now;
      s.Unit_Disp_Time = s.Disp_Time;
      BeginUnitAlarm();
    }
  }
}

void Monitor::Set_Unit_Min(int extra) { state_.Unit_Min = settei_.Yen10_Time + extra; }

void Monitor::M_ResetClick() {
  if (Kansi_Choice == 0) {
    Set_Unit_Min(0);
    state_.Unit_Sec = state_.Unit_Min * 60;
    state_.Disp_Time = MakeDuration(0, state_.Unit_Min, 0);
  } else {
    state_.Unit_Sec = 0;
    state_.Disp_Time = 0;
  }
  ShowDispTime();
}

void Monitor::Alarm_Start() {
  std::string reason;
  if (!player_.Open(reason)) {
    AlarmFailed(reason);
    return;
  }
  if (!player_.Play(reason)) {
    player_.Close();
    AlarmFailed(reason);
    return;
  }
  state_.Alarm_On = true;
}

// Tried again in the next unit, told once a connection: a box here would
// stop the user while the line charges.
void Monitor::AlarmFailed(const std::string& reason) {
  alarmTried_ = true;
  if (view_.Alarm_Fault.empty()) view_.Alarm_Fault = AlarmFaultText(player_, reason);
}

std::string AlarmFaultText(const AlarmPlayer& player, const std::string& reason) {
  const std::string& file = player.FileName();
  switch (player.LastFault()) {
    case AlarmFault::NoFile:
      return "サウンドファイルが設定されていないため、アラームを鳴らせません。";
    case AlarmFault::Missing:
      return file + " が見つからないため、アラームを鳴らせません。";
    case AlarmFault::NoDevice:
      return "サウンドデバイスが使えないため、アラームを鳴らせません。\n" + reason;
    case AlarmFault::Unreadable:
      break;
  }
  return file + " を読めないため、アラームを鳴らせません。\n" + reason;
}

void Monitor::Alarm_Stop() {
  player_.Stop();
  player_.Close();
  state_.Alarm_On = false;
}

}  // namespace lw
