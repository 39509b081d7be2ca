#include "monitor/Monitor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/Clock.h"
#include "support/FakeAlarmPlayer.h"
#include "support/MonitorTicks.h"
#include "support/RecordingMessageService.h"

namespace lw {
namespace {

Kyoutuu_Settei Defaults() {
  Kyoutuu_Settei s;
  s.Connect_Time = 10;
  s.Disconnect_Time = 20;
  s.Yen10_Time = 3;
  s.Sound_FileName = "alarm.wav";
  return s;
}

DateTime At(int h, int m, int s = 0, int day = 5) { return MakeDateTime(2024, 3, day, h, m, s); }

struct TickSnap {
  DateTime when;
  MonitorView view;
  Kansi_Joutai state;
  std::size_t playerCalls;  // calls made so far, after this tick
};

// Runs the monitor's two timers as the window does and keeps what each
// event left behind.
struct Rig {
  ManualClock clock;
  Kyoutuu_Settei settei = Defaults();
  test::FakeAlarmPlayer player;
  RecordingMessageService messages;
  Monitor mon{clock, settei, player, messages};
  test::MonitorTicks timers{mon, clock};
  std::vector<TickSnap> ticks;
  std::vector<DateTime> resyncs;

  Rig() { player.SetFileName("/sounds/alarm.wav"); }

  void StartAt(DateTime t) {
    clock.Set(t);
    timers.Start();
  }

  // One timer event, whichever is due first. Returns false past `limit`.
  bool Step(DateTime limit) {
    const std::optional<test::TimerEvent> fired = timers.Step(limit);
    if (!fired) return false;
    const DateTime now = clock.Now();
    if (*fired == test::TimerEvent::Timer2) {
      resyncs.push_back(now);
      EXPECT_FALSE(mon.view().Timer2_Enabled);
    } else {
      ticks.push_back({now, mon.view(), mon.state(), player.calls.size()});
    }
    return true;
  }

  void RunUntil(DateTime until) {
    while (Step(until)) {
    }
    clock.Set(until);
  }
  // Runs until cond holds after an event; fails the test if it never does.
  void RunUntil(const std::function<bool()>& cond, DateTime limit) {
    while (!cond()) {
      if (!Step(limit)) {
        ADD_FAILURE() << "condition not reached by " << FormatYmdHms(limit);
        return;
      }
    }
  }

  // The computer sleeps: the wall clock jumps, the timers' own clock does not.
  void Sleep(Duration d) { timers.Sleep(d); }

  int Dosuu() const { return std::stoi(mon.view().Lbl_Dosuu); }
};

// When each unit after the first began (the ticks at which the counter rose).
std::vector<DateTime> UnitStarts(const std::vector<TickSnap>& ticks) {
  std::vector<DateTime> starts;
  for (std::size_t i = 1; i < ticks.size(); ++i)
    if (ticks[i].view.Lbl_Dosuu != ticks[i - 1].view.Lbl_Dosuu) starts.push_back(ticks[i].when);
  return starts;
}

// Ticks run 6 % ahead of the clock, so a unit ends a few seconds early and
// the next is reckoned from that moment; the re-syncs keep each unit within a
// few seconds of its length on the clock: at most 6 % of the 60 s since the
// last re-sync, the part of a second it drops and one tick, under 6 s.
void ExpectUnitsOnClock(const std::vector<DateTime>& starts, DateTime firstEnd, Duration unit) {
  DateTime due = firstEnd;
  for (std::size_t k = 0; k < starts.size(); ++k) {
    EXPECT_GE(starts[k], due - 6 * kMsPerSecond) << "unit " << k + 2;
    EXPECT_LE(starts[k], due + kMsPerSecond) << "unit " << k + 2;
    due = starts[k] + unit;
  }
}

TEST(Monitor, DayStartWithDefaults) {
  Rig r;
  r.StartAt(At(14, 0));
  const MonitorView& v = r.mon.view();
  EXPECT_FALSE(v.Menus_Enabled);
  EXPECT_TRUE(v.Timer1_Enabled);
  EXPECT_FALSE(v.Timer2_Enabled);
  EXPECT_EQ(v.Button_Caption, "通信監視　ストップ！！");
  EXPECT_EQ(v.Label1, "0:00:00");  // the press itself does not refresh the label
  EXPECT_EQ(r.mon.state().Start_Time, At(14, 0));

  r.Step(At(15, 0));
  EXPECT_EQ(v.Label1, "0:03:09");
  EXPECT_EQ(v.Lbl_Dosuu, "1");
  EXPECT_TRUE(v.Timer2_Enabled);

  r.RunUntil([&] { return v.Lbl_Dosuu == "2"; }, At(14, 4));
  EXPECT_EQ(r.mon.state().Disp_Time, MakeDuration(0, 3, 0));
  EXPECT_EQ(r.mon.state().Unit_Sec, 180);
  EXPECT_EQ(r.mon.state().Unit_Start, r.clock.Now());
  r.Step(At(15, 0));
  EXPECT_EQ(v.Label1, "0:02:59");

  r.RunUntil(At(15, 0));
  const std::vector<DateTime> starts = UnitStarts(r.ticks);
  ExpectUnitsOnClock(starts, At(14, 3, 10), MakeDuration(0, 3, 0));
  // Charging began 14:00:10: 20 units on the clock, one more from the drift.
  EXPECT_EQ(v.Lbl_Dosuu, std::to_string(starts.size() + 1));
  EXPECT_GE(starts.size() + 1, 20u);
  EXPECT_LE(starts.size() + 1, 21u);
  EXPECT_GE(r.resyncs.size(), 59u);
}

TEST(Monitor, StartByBandAndPlans) {
  struct Case {
    DateTime start;
    int kansi;
    bool telTime, telFree;
    bool countDown;
    int unitMin;      // 0: not checked
    int nextUnitMin;  // the unit after the first, on the clock's band by then
    const char* firstLabel;
    const char* dosuu;
    bool labelsShown;
  } cases[] = {
      {At(14, 0), 0, false, false, true, 3, 3, "0:03:09", "1", true},
      {At(14, 0), 0, true, false, true, 5, 5, "0:05:09", "1", true},
      {At(14, 0), 0, true, true, true, 5, 5, "0:05:09", "1", true},
      {At(22, 59, 59), 0, false, false, true, 3, 4, "0:03:09", "1", true},
      {At(23, 0, 0), 0, false, false, true, 4, 4, "0:04:09", "1", true},
      {At(23, 30), 0, false, false, true, 4, 4, "0:04:09", "1", true},
      {At(23, 30), 0, true, false, true, 7, 7, "0:07:09", "1", true},
      {At(23, 30), 0, true, true, false, 0, 0, "0:00:01", "0", false},
      {At(3, 0), 0, false, true, false, 0, 0, "0:00:01", "0", false},
      {At(7, 59, 59), 0, false, false, true, 4, 3, "0:04:09", "1", true},
      {At(8, 0, 0), 0, false, false, true, 3, 3, "0:03:09", "1", true},
      {At(14, 0), 1, false, false, false, 0, 0, "0:00:01", "0", false},
      {At(14, 0), -1, true, true, false, 0, 0, "0:00:01", "0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(FormatYmdHms(c.start) + " kansi " + std::to_string(c.kansi) + " time " +
                 std::to_string(c.telTime) + " free " + std::to_string(c.telFree));
    Rig r;
    r.settei.Tel_Time = c.telTime;
    r.settei.Tel_Free = c.telFree;
    r.mon.Kansi_Choice = c.kansi;
    r.StartAt(c.start);
    EXPECT_EQ(r.mon.state().Count_Down, c.countDown);
    if (c.unitMin) {
      EXPECT_EQ(r.mon.state().Unit_Min, c.unitMin);
    }
    r.Step(c.start + kMsPerDay);
    EXPECT_EQ(r.mon.view().Label1, c.firstLabel);
    EXPECT_EQ(r.mon.view().Lbl_Dosuu, c.dosuu);
    EXPECT_EQ(r.mon.view().Label2_Visible, c.labelsShown);
    EXPECT_EQ(r.mon.view().Lbl_Dosuu_Visible, c.labelsShown);
    EXPECT_EQ(r.mon.state().Yellow_Sec, c.kansi == 0 ? 50 : 0);
    if (c.countDown) {
      // The units after the first have the band's length.
      r.RunUntil([&] { return r.mon.view().Lbl_Dosuu == "2"; }, c.start + kMsPerHour);
      EXPECT_EQ(r.mon.state().Disp_Time, MakeDuration(0, c.nextUnitMin, 0));
    }
  }
}

TEST(Monitor, CountUpRunsOneSecondPerTickWithoutColourOrAlarm) {
  // "しない" straight through 23:00 and 08:00; the count-up is never re-synced.
  Rig r;
  r.settei.Tel_Free = true;
  r.mon.Kansi_Choice = 1;
  r.StartAt(At(22, 50));
  r.RunUntil(At(8, 10, 0, 6));
  ASSERT_GT(r.ticks.size(), 35000u);
  for (std::size_t i = 0; i < r.ticks.size(); ++i) {
    const TickSnap& t = r.ticks[i];
    ASSERT_EQ(t.view.Label1, FormatLongTimeFull(MakeDuration(0, 0, i + 1)));
    ASSERT_EQ(t.view.Color, WindowColor::Green);
    ASSERT_FALSE(t.state.Count_Down);
    ASSERT_EQ(t.view.Lbl_Dosuu, "0");
    ASSERT_FALSE(t.view.Label2_Visible);
  }
  EXPECT_TRUE(r.player.calls.empty());
}

TEST(Monitor, NightWithoutPlansLengthensTheUnitUnderWay) {
  Rig r;
  r.StartAt(At(22, 59, 30));
  r.RunUntil(At(22, 59, 59));
  EXPECT_EQ(r.mon.state().Unit_Min, 3);
  EXPECT_EQ(r.mon.state().Night_Band, 0);
  r.RunUntil([&] { return r.mon.state().Night_Band == 1; }, At(23, 1, 1));
  EXPECT_EQ(r.mon.state().Unit_Min, 4);
  EXPECT_EQ(r.mon.state().Unit_Disp_Time, MakeDuration(0, 4, 10));
  EXPECT_TRUE(r.mon.state().Count_Down);
  r.RunUntil(At(23, 30));
  // First unit 22:59:40 to 23:03:40, then 4-minute units.
  const std::vector<DateTime> starts = UnitStarts(r.ticks);
  ExpectUnitsOnClock(starts, At(23, 3, 40), MakeDuration(0, 4, 0));
  EXPECT_EQ(starts.size(), 7u);
}

TEST(Monitor, NoChangeAtMidnight) {
  Rig r;
  r.StartAt(At(23, 50));
  r.RunUntil(At(0, 30, 0, 6));
  for (const TickSnap& t : r.ticks) {
    ASSERT_EQ(t.state.Night_Band, 1);
    ASSERT_EQ(t.state.Unit_Min, 4);
    ASSERT_TRUE(t.state.Count_Down);
  }
  const std::vector<DateTime> starts = UnitStarts(r.ticks);
  ExpectUnitsOnClock(starts, At(23, 54, 10), MakeDuration(0, 4, 0));
  EXPECT_GE(starts.size(), 9u);  // 9 on the clock, up to one more from the drift
  EXPECT_LE(starts.size(), 10u);
}

TEST(Monitor, TelehoudaiAcrossElevenAndEight) {
  Rig r;
  r.settei.Tel_Free = true;
  r.StartAt(At(22, 50));
  r.RunUntil(At(22, 59, 59));
  const MonitorView before = r.mon.view();
  EXPECT_EQ(before.Lbl_Dosuu, "4");  // 22:50:10, 22:53:10, 22:56:10, 22:59:10

  r.RunUntil([&] { return !r.mon.state().Count_Down; }, At(23, 1, 1));
  const Duration charged = r.clock.Now() - At(22, 50, 10);
  EXPECT_EQ(r.mon.state().Disp_Time, charged / 1000 * 1000);
  EXPECT_EQ(r.mon.state().Unit_Sec, charged / 1000);
  EXPECT_EQ(r.mon.state().Night_Band, 1);
  EXPECT_EQ(r.mon.view().Lbl_Dosuu, "4");
  EXPECT_TRUE(r.mon.view().Lbl_Dosuu_Visible);
  EXPECT_TRUE(r.mon.view().Label2_Visible);
  EXPECT_EQ(r.mon.view().Color, r.ticks.back().view.Color);  // not changed by the switch
  r.Step(At(8, 0, 0, 6));
  EXPECT_EQ(r.mon.view().Label1, FormatLongTimeFull(charged / 1000 * 1000 + 1000));

  r.RunUntil(At(7, 59, 59, 6));
  EXPECT_FALSE(r.mon.state().Count_Down);
  EXPECT_EQ(r.mon.view().Lbl_Dosuu, "4");

  r.RunUntil([&] { return r.mon.state().Count_Down; }, At(8, 1, 1, 6));
  const Duration since8 = r.clock.Now() - At(8, 0, 0, 6);
  EXPECT_EQ(r.mon.view().Lbl_Dosuu, "5");
  EXPECT_TRUE(r.mon.view().Label2_Visible);
  EXPECT_TRUE(r.mon.view().Lbl_Dosuu_Visible);
  EXPECT_EQ(r.mon.state().Unit_Min, 3);
  EXPECT_EQ(r.mon.state().Unit_Sec, 180 - since8 / 1000);
  EXPECT_EQ(r.mon.state().Disp_Time, MakeDuration(0, 3, 0) - since8 / 1000 * 1000);

  const std::size_t from = r.ticks.size();
  r.RunUntil(At(8, 10, 0, 6));
  // Units from 08:00:00 on the clock: 08:00, 08:03, 08:06, 08:09.
  ExpectUnitsOnClock(
      UnitStarts(std::vector<TickSnap>(r.ticks.begin() + static_cast<long>(from), r.ticks.end())),
      At(8, 3, 0, 6), MakeDuration(0, 3, 0));
  EXPECT_EQ(r.mon.view().Lbl_Dosuu, "8");  // 5 at 08:00, then 08:03, 08:06, 08:09
}

TEST(Monitor, TelehoudaiNightStartCountsFromEight) {
  Rig r;
  r.settei.Tel_Free = true;
  r.settei.Tel_Time = true;
  r.StartAt(At(7, 50));
  r.RunUntil(At(8, 12));
  EXPECT_TRUE(r.mon.state().Count_Down);
  // タイムプラス day units of 5 minutes from 08:00:00: the first shows at the
  // re-check within a minute, the next at 08:05 and 08:10 on the clock.
  const std::vector<DateTime> starts = UnitStarts(r.ticks);
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_GE(starts[0], At(8, 0, 0));
  EXPECT_LE(starts[0], At(8, 1, 2));
  ExpectUnitsOnClock({starts.begin() + 1, starts.end()}, At(8, 5, 0), MakeDuration(0, 5, 0));
  EXPECT_EQ(r.mon.view().Lbl_Dosuu, "3");
}

// The colour follows the least time seen in the unit; it turns green only at
// a unit end, even when a re-sync adds time back.
TEST(Monitor, YellowRedAndOneAlarmPerUnit) {
  for (int sound : {0, 1}) {
    SCOPED_TRACE("Sound_Choice " + std::to_string(sound));
    Rig r;
    r.mon.Sound_Choice = sound;
    r.StartAt(At(14, 0));
    r.RunUntil([&] { return r.mon.view().Lbl_Dosuu == "4"; }, At(14, 15));
    std::int32_t least = 1 << 30;
    int units = 0;
    bool sawYellow = false;
    for (std::size_t i = 0; i < r.ticks.size(); ++i) {
      const TickSnap& t = r.ticks[i];
      if (i > 0 && t.view.Lbl_Dosuu != r.ticks[i - 1].view.Lbl_Dosuu) {
        least = 1 << 30;
        ++units;
      }
      least = std::min(least, t.state.Unit_Sec);
      const WindowColor want = least < 20   ? WindowColor::Red
                               : least < 50 ? WindowColor::Yellow
                                            : WindowColor::Green;
      ASSERT_EQ(t.view.Color, want) << FormatYmdHms(t.when) << " Unit_Sec " << t.state.Unit_Sec;
      sawYellow = sawYellow || want == WindowColor::Yellow;
      const bool red = want == WindowColor::Red;
      ASSERT_EQ(t.state.Alarm_On, red && sound == 0) << FormatYmdHms(t.when);
      // The alarm opens and plays at the first red tick, stops and closes at
      // the unit end.
      const std::size_t expectCalls = sound == 0 ? 4 * units + (red ? 2 : 0) : 0;
      ASSERT_EQ(t.playerCalls, expectCalls) << FormatYmdHms(t.when);
    }
    EXPECT_TRUE(sawYellow);
    EXPECT_EQ(units, 3);
  }
  Rig r;
  r.StartAt(At(14, 0));
  r.RunUntil([&] { return r.mon.view().Lbl_Dosuu == "2"; }, At(14, 5));
  EXPECT_EQ(r.player.calls, (std::vector<std::string>{"Open", "Play", "Stop", "Close"}));
  EXPECT_TRUE(r.messages.messages().empty());
}

// A silent alarm is tried again in every unit but told once a connection,
// by its cause and without a box: the count and the colours go on.
TEST(Monitor, FailingAlarmIsToldOncePerConnectionByItsCause) {
  struct Case {
    bool failOpen, failPlay;
    AlarmFault fault;
    std::vector<std::string> callsPerUnit;
    const char* text;
  } cases[] = {
      {true,
       false,
       AlarmFault::Missing,
       {"Open"},
       "/sounds/alarm.wav が見つからないため、アラームを鳴らせません。"},
      {true,
       false,
       AlarmFault::NoFile,
       {"Open"},
       "サウンドファイルが設定されていないため、アラームを鳴らせません。"},
      {true,
       false,
       AlarmFault::NoDevice,
       {"Open"},
       "サウンドデバイスが使えないため、アラームを鳴らせません。\nNo such file"},
      {false,
       true,
       AlarmFault::Unreadable,
       {"Open", "Play", "Close"},
       "/sounds/alarm.wav を読めないため、アラームを鳴らせません。\nnot a sound"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Rig r;
    r.player.failOpen = c.failOpen;
    r.player.failPlay = c.failPlay;
    r.player.fault = c.fault;
    for (const DateTime start : {At(14, 0), At(15, 0)}) {
      r.ticks.clear();
      r.player.calls.clear();
      r.StartAt(start);
      EXPECT_EQ(r.mon.view().Alarm_Fault, "");  // a new connection is told anew
      r.RunUntil([&] { return r.mon.view().Lbl_Dosuu == "3"; }, start + MakeDuration(0, 8, 0));
      std::vector<std::string> want = c.callsPerUnit;
      want.insert(want.end(), c.callsPerUnit.begin(), c.callsPerUnit.end());
      EXPECT_EQ(r.player.calls, want);
      // Told from the first red tick on, the same text to the end.
      bool red = false;
      for (const TickSnap& t : r.ticks) {
        red = red || t.view.Color == WindowColor::Red;
        ASSERT_EQ(t.view.Alarm_Fault, red ? c.text : "") << FormatYmdHms(t.when);
        ASSERT_FALSE(t.state.Alarm_On);
      }
      EXPECT_TRUE(red);
    }
    EXPECT_TRUE(r.messages.messages().empty());
  }
}

TEST(Monitor, ResetWhileIdle) {
  struct Case {
    int kansi;
    bool telTime;
    DateTime now;
    const char* label;
  } cases[] = {
      {0, false, At(14, 0), "0:03:00"},  {0, true, At(23, 30), "0:03:00"},
      {0, true, At(3, 0), "0:03:00"},    {1, false, At(14, 0), "0:00:00"},
      {-1, true, At(23, 30), "0:00:00"},
  };
  for (const Case& c : cases) {
    Rig r;
    r.settei.Tel_Time = c.telTime;
    r.mon.Kansi_Choice = c.kansi;
    r.clock.Set(c.now);
    r.mon.view().Label1 = "1:23:45";
    r.mon.view().Lbl_Dosuu = "5";
    r.mon.view().Color = WindowColor::Red;
    r.mon.view().Label2_Visible = false;
    r.mon.state().Night_Band = 1;
    r.mon.M_ResetClick();
    EXPECT_EQ(r.mon.view().Label1, c.label);
    EXPECT_EQ(r.mon.state().Unit_Sec, c.kansi == 0 ? 180 : 0);
    EXPECT_EQ(r.mon.view().Lbl_Dosuu, "5");
    EXPECT_EQ(r.mon.view().Color, WindowColor::Red);
    EXPECT_FALSE(r.mon.view().Label2_Visible);
    EXPECT_EQ(r.mon.state().Night_Band, 1);
  }
}

// After a sleep the units that passed are counted and the unit under way is
// reckoned from the clock, at the first event after the wake, whether the
// sleep began early in a unit or in its red zone with the alarm playing.
TEST(Monitor, SleepCountsTheUnitsThatPassed) {
  struct Case {
    const char* name;
    std::function<bool(Rig&)> sleepWhen;
    Duration sleep;  // each wakes with more than 50 s of its unit left
    std::vector<std::string> callsAfterWake;
  } cases[] = {
      {"early in the unit, after a re-sync",
       [](Rig& r) { return r.resyncs.size() == 1; },
       MakeDuration(0, 19, 0),
       {}},
      {"in the red zone",
       [](Rig& r) {
         const std::optional<DateTime> due = r.timers.Timer2Due();
         return r.mon.state().Alarm_On && due && *due - r.clock.Now() > MakeDuration(0, 0, 25);
       },
       MakeDuration(0, 20, 7),
       {"Open", "Play", "Stop", "Close"}},
  };
  const DateTime charged = At(14, 0, 10);
  const Duration unit = MakeDuration(0, 3, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    r.StartAt(At(14, 0));
    r.RunUntil([&] { return c.sleepWhen(r); }, At(14, 10));
    const int before = r.Dosuu();
    r.Sleep(c.sleep);
    ASSERT_TRUE(r.Step(At(14, 35)));
    EXPECT_GT(r.Dosuu(), before) << "counted at the first event after the wake";
    const Kansi_Joutai& s = r.mon.state();
    const DateTime now = r.clock.Now();
    EXPECT_EQ((s.Unit_Start - charged) % unit, 0);
    EXPECT_EQ(r.Dosuu(), (s.Unit_Start - charged) / unit + 1);
    EXPECT_EQ(r.Dosuu(), (now - charged) / unit + 1);
    EXPECT_EQ(s.Unit_Disp_Time, unit);
    EXPECT_EQ(s.Disp_Time, unit - (now - s.Unit_Start));
    EXPECT_EQ(s.Unit_Sec, s.Disp_Time / 1000);
    EXPECT_FALSE(s.Alarm_On);
    EXPECT_EQ(r.player.calls, c.callsAfterWake);

    const std::size_t from = r.ticks.size();
    const DateTime nextEnd = s.Unit_Start + unit;
    r.RunUntil(At(14, 50));
    ExpectUnitsOnClock(
        UnitStarts(std::vector<TickSnap>(r.ticks.begin() + static_cast<long>(from), r.ticks.end())),
        nextEnd, unit);
  }
}

// A sleep across 23:00 or 08:00 counts each piece of the gap by its own
// band. Connect_Time 10, Yen10_Time 3: the first unit lasts 3:10, day units
// 3 min, night 4 (タイムプラス 5 and 7). Each reading is taken more than a
// minute from a unit's end, beyond the few seconds the ticks run ahead.
TEST(Monitor, SleepAcrossBandChangesCountsEachPieceByItsBand) {
  struct Case {
    const char* name;
    bool telFree, telTime;
    DateTime start, sleep, wake, read;
    int dosuu;
  } cases[] = {
      // Units begin 22:43:10 ... 22:58:10 (2 to 7); 23:00 turns to the count-up.
      {"テレホーダイ, 22:50-23:30", true, false, At(22, 40), At(22, 50), At(23, 30), At(23, 35), 7},
      // Unit 7 (22:58:10) gains a minute, ends 23:02:10; then 4-min units:
      // 23:02:10 (8) ... 23:34:10 (16).
      {"no plans, 22:50-23:30", false, false, At(22, 40), At(22, 50), At(23, 30), At(23, 35), 16},
      // Day units of 5 min: 22:45:10, 22:50:10, 22:55:10 (4), which gains 2 min
      // and ends 23:02:10; then 7-min units: 23:02:10 (5) ... 23:30:10 (9).
      {"タイムプラス, 22:50-23:30", false, true, At(22, 40), At(22, 50), At(23, 30), At(23, 35), 9},
      // Counted up from 07:40; 08:00:00 begins unit 1, then every 3 min:
      // 09:12 begins unit 25 (the hours of the gap count too).
      {"テレホーダイ, 07:50-09:10:30", true, false, At(7, 40), At(7, 50), At(9, 10, 30),
       At(9, 13, 30), 25},
      // The same with 5-min units: 08:00 (1) ... 09:10 (15).
      {"テレホーダイ and タイムプラス, 07:50-09:10:30", true, true, At(7, 40), At(7, 50),
       At(9, 10, 30), At(9, 13, 30), 15},
      // Day 5: 7 units to 23:02:10, night units from 23:02:10: the 134th after
      // begins 07:58:10 (142) and keeps 4 min; day units from 08:02:10: 22:59:10
      // is 442, lengthened to 23:03:10; night 23:03:10 + 4 x 134 = 07:59:10 is
      // 577, ends 08:03:10; day 08:03:10 + 3 x 298 = 22:57:10 is 876, ends
      // 23:01:10; 23:01:10 + 4 x 8 = 23:33:10 is 885.
      {"no plans, two days", false, false, At(22, 40), At(22, 50), At(23, 30, 0, 7),
       At(23, 35, 0, 7), 885},
      // Day 5: 14:03:10 + 3 x 178 = 22:57:10 is unit 180; day 6: 08:00 is 181,
      // 22:57 is 480; day 7: 08:00 is 481, 14:09 is 481 + 123 = 604.
      {"テレホーダイ, two days", true, false, At(14, 0), At(14, 10), At(14, 10, 0, 7),
       At(14, 10, 30, 7), 604},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    r.settei.Tel_Free = c.telFree;
    r.settei.Tel_Time = c.telTime;
    r.StartAt(c.start);
    r.RunUntil(c.sleep);
    r.Sleep(c.wake - c.sleep);
    r.RunUntil(c.read);
    EXPECT_EQ(r.Dosuu(), c.dosuu);
    const bool night = c.read % kMsPerDay >= kNightStart || c.read % kMsPerDay < kNightEnd;
    EXPECT_EQ(r.mon.state().Count_Down, !(night && c.telFree));
    EXPECT_EQ(r.mon.state().Night_Band, night ? 1 : 0);
    EXPECT_TRUE(r.mon.view().Lbl_Dosuu_Visible);
  }
}

// Woken in the free night, the count-up shows the charged time on the clock:
// the switch at 23:00 takes it from the start, the rest of the gap is added.
TEST(Monitor, SleepIntoTheFreeNightCountsUpTheWholeConnection) {
  Rig r;
  r.settei.Tel_Free = true;
  r.StartAt(At(22, 40));
  r.RunUntil(At(22, 50));
  r.Sleep(MakeDuration(0, 40, 0));
  ASSERT_TRUE(r.Step(At(23, 31)));
  EXPECT_FALSE(r.mon.state().Count_Down);
  EXPECT_EQ(r.mon.state().Disp_Time, r.clock.Now() - At(22, 40, 10));
  EXPECT_EQ(r.mon.view().Label1,
            FormatLongTimeFull((r.clock.Now() - At(22, 40, 10)) / 1000 * 1000));
}

// テレホーダイ: the tick that ends a unit after 23:00 switches to the count-up.
// Yen10_Time 1, Connect_Time 0 and Disconnect_Time 59 put the count-up's
// first seconds (56: sixty ticks of 940 ms) below the lead time; they are no
// count-down, so the alarm of the ended unit stops and none starts again.
TEST(Monitor, NoAlarmInTheCountUpAfterASwitchAtAUnitEnd) {
  Rig r;
  r.settei.Tel_Free = true;
  r.settei.Yen10_Time = 1;
  r.settei.Connect_Time = 0;
  r.settei.Disconnect_Time = 59;
  r.StartAt(At(22, 59, 10));
  r.RunUntil([&] { return !r.mon.state().Count_Down; }, At(23, 1));
  ASSERT_TRUE(r.resyncs.empty()) << "the switch came at the unit end";
  EXPECT_LT(r.mon.state().Unit_Sec, 59);
  EXPECT_EQ(r.player.calls, (std::vector<std::string>{"Open", "Play", "Stop", "Close"}));
  const std::size_t from = r.ticks.size() - 1;
  r.RunUntil(At(23, 30));
  for (std::size_t i = from; i < r.ticks.size(); ++i) {
    ASSERT_FALSE(r.ticks[i].state.Alarm_On) << FormatYmdHms(r.ticks[i].when);
    ASSERT_FALSE(r.ticks[i].state.Count_Down);
  }
  EXPECT_EQ(r.player.calls.size(), 4u);
}

TEST(Monitor, ResyncLeavingUnderASecondEndsTheUnitAtTheNextTick) {
  Rig r;
  r.StartAt(At(14, 0));
  r.clock.Set(At(14, 3, 9) + 500);  // half a second of the first unit left
  r.mon.Timer2Timer();
  EXPECT_EQ(r.mon.state().Unit_Sec, 0);
  r.mon.Timer1Timer();
  EXPECT_EQ(r.mon.view().Lbl_Dosuu, "2");
  EXPECT_EQ(r.mon.view().Label1, "0:00:00");
  EXPECT_EQ(r.mon.state().Unit_Sec, 180);
}

// The count is kept as a number: the label only shows it, so a label that
// says something else (as a window may show) does not change the count, and
// a sleep that ends several units adds them to the number.
TEST(Monitor, TheUnitCountIsKeptAsANumberTheLabelOnlyShowsIt) {
  Rig r;
  r.StartAt(At(14, 0));
  MonitorView& v = r.mon.view();
  r.RunUntil([&] { return v.Dosuu == 3; }, At(14, 10));
  EXPECT_EQ(v.Lbl_Dosuu, "3");
  v.Lbl_Dosuu = "―";
  r.RunUntil([&] { return v.Dosuu == 4; }, At(14, 14));
  EXPECT_EQ(v.Lbl_Dosuu, "4");
  r.Sleep(MakeDuration(0, 10, 0));  // three more units end meanwhile
  r.Step(At(14, 30));
  EXPECT_GE(v.Dosuu, 7);
  EXPECT_EQ(v.Lbl_Dosuu, std::to_string(v.Dosuu));
  for (const auto& t : r.ticks) {
    if (t.view.Lbl_Dosuu != "―") {
      EXPECT_EQ(t.view.Lbl_Dosuu, std::to_string(t.view.Dosuu));
    }
  }
}

}  // namespace
}  // namespace lw
