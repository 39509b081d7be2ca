#pragma once
// The watch over one connection: count-down of the charge unit or count-up of
// the connection time, unit counter, colours and alarm. Plain C++, driven by
// the main window's button and timers and by an injected clock; the window
// renders view() after every call.
//
// A unit lasts Yen10_Time minutes by day, +1 by night, +2/+4 with タイムプラス;
// with テレホーダイ the night is counted up. One tick counts one second
// (every 940 ms, so the count-down runs ahead), Timer2Timer re-reckons the
// count-down from the clock about once a minute and applies the 23:00/08:00
// band changes.
//
// When the computer slept, the first event after it replays the gap piece
// by piece, split at every 23:00 and 08:00 it spans: each piece counts the
// units of its own band. Slept 22:50-23:30 with テレホーダイ, units end until
// 23:00 and none after; without plans the unit under way at 23:00 gains a
// minute and 4-minute units follow.

#include <cstdint>
#include <string>

#include "common/AlarmPlayer.h"
#include "common/Clock.h"
#include "common/DateTime.h"
#include "common/MessageService.h"
#include "config/Kyoutuu_Settei.h"
#include "config/MonitorChoices.h"

namespace lw {

enum class WindowColor { Green, Yellow, Red };

struct Kansi_Joutai {
  bool Monitoring = false;
  bool Count_Down = false;
  std::int32_t Unit_Sec = 0;  // whole seconds left (count-down) or counted (count-up)
  Duration Disp_Time = 0;
  DateTime Unit_Start = 0;
  Duration Unit_Disp_Time = 0;
  std::int32_t Unit_Min = 0;
  std::int32_t Yellow_Sec = 0;
  bool Alarm_On = false;
  int Night_Band = 0;
  std::int64_t Band_Check_Time = 0;  // ms of the day
  DateTime Start_Time = 0, End_Time = 0;
  std::string Dosuu_Text;
};

struct MonitorView {
  std::string Label1 = "0:00:00";
  // The units of this connection, kept as a number; Lbl_Dosuu only shows it
  // and is never read back. Set both by Set_Dosuu.
  std::int32_t Dosuu = 0;
  std::string Lbl_Dosuu = "0";
  bool Label2_Visible = true, Lbl_Dosuu_Visible = true;
  WindowColor Color = WindowColor::Green;
  bool Timer1_Enabled = false, Timer2_Enabled = false;
  bool Menus_Enabled = true;  // ファイル, 表示, 設定
  // Why the alarm could not sound in this connection; empty when it could.
  // Shown where it does not stop the count (tray, notification, tooltip).
  std::string Alarm_Fault;
  std::string Button_Caption = "通信監視　スタート！！";

  void Set_Dosuu(std::int32_t units) {
    Dosuu = units;
    Lbl_Dosuu = std::to_string(units);
  }
};

inline constexpr const char* kStartCaption = "通信監視　スタート！！";
inline constexpr const char* kStopCaption = "通信監視　ストップ！！";
inline constexpr Duration kNightStart = MakeDuration(23, 0, 0);
inline constexpr Duration kNightEnd = MakeDuration(8, 0, 0);
inline constexpr Duration kTimer1Interval = 940;
inline constexpr Duration kTimer2Interval = 59200;

// Whether t falls in the night band, 23:00 to 08:00.
bool IsNightAt(DateTime t);

class Monitor : public MonitorChoices {
 public:
  // settei is the live settings record; it is read at each use.
  Monitor(const Clock& clock, const Kyoutuu_Settei& settei, AlarmPlayer& player,
          MessageService& messages);

  Kansi_Joutai& state() { return state_; }
  const Kansi_Joutai& state() const { return state_; }
  const MonitorView& view() const { return view_; }
  MonitorView& view() { return view_; }
  AlarmPlayer& player() { return player_; }
  const Clock& clock() const { return clock_; }
  const Kyoutuu_Settei& settei() const { return settei_; }

  void Start();  // the start press (Monitoring false)
  void Timer1Timer();
  void Timer2Timer();
  void M_ResetClick();
  bool Is_Night_Band();
  void Start_Band(bool night);
  void Recheck_Band(bool nowNight);
  void Set_Unit_Min(int extra);
  void Alarm_Start();
  void Alarm_Stop();

 private:
  void ShowDispTime();
  void AlarmFailed(const std::string& reason);
  void BeginUnitAlarm();  // a new unit may play the alarm (and report a failure) again
  void ColourAndAlarm();
  bool CatchUpSleep();
  void Advance(DateTime from, DateTime to);
  void ChangeBand(bool nowNight, DateTime now);
  void ReckonFromClock(DateTime now);

  const Clock& clock_;
  const Kyoutuu_Settei& settei_;
  AlarmPlayer& player_;
  MessageService& messages_;
  Kansi_Joutai state_;
  MonitorView view_;
  bool alarmTried_ = false;  // the alarm failed in this unit; not again until the next
  DateTime lastEvent_ = 0;   // the clock at the last press or timer event
};

// The one line that tells why the alarm is silent.
std::string AlarmFaultText(const AlarmPlayer& player, const std::string& reason);

// Events further apart than this mean the computer slept (or the program
// was held up) in between; the ticks themselves come every 940 ms.
inline constexpr Duration kSleepGap = 5 * kMsPerSecond;

}  // namespace lw
