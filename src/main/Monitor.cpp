#include "main/Monitor.h"

#include <algorithm>
#include <charconv>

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

int Monitor::DosuuNumber() const {
  int n = 0;
  const std::string& s = view_.Lbl_Dosuu;
  std::from_chars(s.data(), s.data() + s.size(), n);
  return n;
}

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
  view_.Lbl_Dosuu = "1";
  s.Start_Time = clock_.Now();
  s.Unit_Start = s.Start_Time;
  alarmTried_ = false;
  if (Kansi_Choice == 0) {
    s.Count_Down = true;
    s.Night_Band = Is_Night_Band() ? 1 : 0;
    Start_Band(s.Night_Band == 1);
    if (s.Count_Down) {
      view_.Lbl_Dosuu = "1";
      // The line charges only once connected, so the first unit is longer.
      s.Unit_Sec = s.Unit_Min * 60 + settei_.Connect_Time;
      s.Disp_Time = MakeDuration(0, s.Unit_Min, settei_.Connect_Time);
      s.Unit_Disp_Time = s.Disp_Time;
      view_.Label2_Visible = true;
      view_.Lbl_Dosuu_Visible = true;
    } else {
      view_.Lbl_Dosuu = "0";
      s.Unit_Sec = 0;
      s.Disp_Time = 0;
      view_.Label2_Visible = false;
      view_.Lbl_Dosuu_Visible = false;
    }
    s.Yellow_Sec = settei_.Disconnect_Time + 30;
  } else {
    s.Count_Down = false;
    view_.Label2_Visible = false;
    view_.Lbl_Dosuu = "0";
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
      const Duration overrun = clock_.Now() - s.Unit_Start - s.Unit_Disp_Time;
      if (overrun > 0) {
        // Ticks were held up (the computer slept): the unit ended earlier.
        CatchUpUnits(overrun);
        s.Unit_Sec = SecondsOf(s.Disp_Time);
      } else {
        // The usual case: ticks run ahead, the next unit starts now.
        s.Unit_Start = clock_.Now();
        s.Unit_Sec = s.Unit_Min * 60;
        s.Disp_Time = MakeDuration(0, s.Unit_Min, 0);
        s.Unit_Disp_Time = s.Disp_Time;
        view_.Lbl_Dosuu = std::to_string(DosuuNumber() + 1);
      }
    }
    BeginUnitAlarm();
  }
  if (s.Unit_Sec < settei_.Disconnect_Time) {
    view_.Color = WindowColor::Red;
    if (!s.Alarm_On && Sound_Choice == 0 && !alarmTried_) Alarm_Start();
  } else if (s.Unit_Sec < s.Yellow_Sec) {
    view_.Color = WindowColor::Yellow;
  }
}

void Monitor::Timer2Timer() {
  Kansi_Joutai& s = state_;
  view_.Timer2_Enabled = false;
  if (s.Count_Down) {
    s.Disp_Time = s.Unit_Disp_Time - (clock_.Now() - s.Unit_Start);
    if (s.Disp_Time < 0) CatchUpUnits(-s.Disp_Time);
    s.Unit_Sec = SecondsOf(s.Disp_Time);
  }
  Recheck_Band(Is_Night_Band());
}

// More time has passed than the unit held (the computer slept, or ticks were
// held up): the unit under way and every whole unit after it have ended.
// Used by the re-sync and by a late unit end alike.
// Count them and reckon the current unit from the clock, at the unit length
// in force now; a band change in the gap is applied by the re-check after.
void Monitor::CatchUpUnits(Duration overrun) {
  Kansi_Joutai& s = state_;
  const Duration unit = std::max<Duration>(MakeDuration(0, s.Unit_Min, 0), kOneSecond);
  const std::int64_t ended = overrun / unit + 1;
  s.Unit_Start += s.Unit_Disp_Time + (ended - 1) * unit;
  s.Unit_Disp_Time = unit;
  s.Disp_Time = unit - (clock_.Now() - s.Unit_Start);
  view_.Lbl_Dosuu = std::to_string(DosuuNumber() + ended);
  view_.Color = WindowColor::Green;
  BeginUnitAlarm();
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

void Monitor::Recheck_Band(bool nowNight) {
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
      const Duration charged =
          clock_.Now() - s.Start_Time - MakeDuration(0, 0, settei_.Connect_Time);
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
      view_.Lbl_Dosuu = std::to_string(DosuuNumber() + 1);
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
      s.Unit_Start = clock_.Now();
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
    alarmTried_ = true;
    messages_.ShowMessage(player_.FileName() + " を開けません。\n" + reason);
    return;
  }
  if (!player_.Play(reason)) {
    player_.Close();
    alarmTried_ = true;
    messages_.ShowMessage(player_.FileName() + " を再生できません。\n" + reason);
    return;
  }
  state_.Alarm_On = true;
}

void Monitor::Alarm_Stop() {
  player_.Stop();
  player_.Close();
  state_.Alarm_On = false;
}

}  // namespace lw
