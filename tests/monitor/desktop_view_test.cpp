// The tray's look and the red-unit notice, on a clock that stands still.
#include <gtest/gtest.h>

#include "common/Clock.h"
#include "monitor/DesktopView.h"
#include "support/FakeAlarmPlayer.h"
#include "support/MonitorTicks.h"
#include "support/RecordingMessageService.h"

namespace lw {
namespace {

struct Rig {
  Rig() {
    settei.Connect_Time = 10;
    settei.Disconnect_Time = 20;
    settei.Yen10_Time = 3;
  }
  ManualClock clock{MakeDateTime(2024, 3, 10, 14, 0, 0)};
  Kyoutuu_Settei settei;
  test::FakeAlarmPlayer player;
  RecordingMessageService messages;
  Monitor monitor{clock, settei, player, messages};
  // Timer2 never re-reckons the count-down: the ticks alone move it.
  test::MonitorTicks ticks{monitor, clock, test::MonitorTicks::Timers::Timer1Only};
};

TEST(TrayView, IdleTheProgramWatchingTheWindowsColourTimeAndUnits) {
  Rig rig;
  Tray_View idle = TrayViewOf(rig.monitor);
  EXPECT_FALSE(idle.watching);
  EXPECT_EQ(idle.tooltip, "Lineward1.4");
  EXPECT_EQ(idle.startStop, "通信監視　スタート！！");
  EXPECT_TRUE(idle.quitEnabled);

  rig.ticks.Start();
  rig.ticks.Next();
  Tray_View first = TrayViewOf(rig.monitor);
  EXPECT_TRUE(first.watching);
  EXPECT_EQ(first.color, WindowColor::Green);
  EXPECT_EQ(first.tooltip, "Lineward1.4\n残り 0:03:09　1 度数");
  EXPECT_EQ(first.startStop, "通信監視　ストップ！！");
  EXPECT_FALSE(first.quitEnabled);

  for (int i = 0; i < 150; ++i) rig.ticks.Next();  // 39 s left
  EXPECT_EQ(TrayViewOf(rig.monitor).color, WindowColor::Yellow);
  EXPECT_EQ(TrayViewOf(rig.monitor).tooltip, "Lineward1.4\n残り 0:00:39　1 度数");

  // Counting up (しない): the connection time, no units.
  Rig lan;
  lan.monitor.Kansi_Choice = 1;
  lan.ticks.Start();
  for (int i = 0; i < 5; ++i) lan.ticks.Next();
  EXPECT_EQ(TrayViewOf(lan.monitor).tooltip, "Lineward1.4\n通信時間 0:00:05");
}

TEST(RedNotice, OnceAtTheFirstRedTickOfEachUnit) {
  Rig rig;
  RedNotice notice;
  rig.ticks.Start();
  std::vector<std::pair<int, Desktop_Notice>> shown;
  for (int tick = 1; tick <= 2 * 190; ++tick) {
    rig.ticks.Next();
    if (auto n = notice.Observe(rig.monitor)) shown.emplace_back(tick, *n);
  }
  // 3:10 of the first unit: red below 20 s left, at the 171st tick; the
  // second unit of 3:00 turns red 161 ticks after its start.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].first, 171);
  EXPECT_EQ(shown[0].second.summary, "まもなく次の度数です");
  EXPECT_EQ(shown[0].second.body, "残り 0:00:19　1 度数");
  EXPECT_EQ(shown[1].first, 190 + 161);
  EXPECT_EQ(shown[1].second.body, "残り 0:00:19　2 度数");
}

TEST(RedNotice, NothingWhenCountingUpOrIdle) {
  Rig rig;
  RedNotice notice;
  rig.settei.Tel_Free = true;
  rig.clock.Set(MakeDateTime(2024, 3, 10, 23, 30, 0));  // テレホーダイ: counted up
  rig.ticks.Start();
  for (int i = 0; i < 400; ++i) {
    rig.ticks.Next();
    EXPECT_FALSE(notice.Observe(rig.monitor));
  }
  Rig idle;
  idle.monitor.view().Color = WindowColor::Red;  // a red window left from the last connection
  EXPECT_FALSE(notice.Observe(idle.monitor));
}

// A silent alarm: one notice a connection over several units, and the
// tray's tooltip says why while the connection lasts.
TEST(AlarmFaultNotice, OnceAConnectionAndInTheTooltip) {
  Rig rig;
  rig.player.failOpen = true;
  rig.player.fault = AlarmFault::NoDevice;
  AlarmFaultNotice notice;
  std::vector<int> shown;
  for (int connection = 0; connection < 2; ++connection) {
    rig.ticks.Start();
    for (int tick = 1; tick <= 3 * 190; ++tick) {  // red three times
      rig.ticks.Next();
      if (auto n = notice.Observe(rig.monitor)) {
        shown.push_back(tick);
        EXPECT_EQ(n->summary, "アラームを鳴らせません");
        EXPECT_EQ(n->body, rig.monitor.view().Alarm_Fault);
      }
    }
    EXPECT_EQ(TrayViewOf(rig.monitor).tooltip,
              "Lineward1.4\n残り " + rig.monitor.view().Label1 + "　4 度数\n" +
                  "サウンドデバイスが使えないため、アラームを鳴らせません。\nNo such file");
  }
  EXPECT_EQ(shown, (std::vector<int>{171, 171}));
  EXPECT_TRUE(rig.messages.messages().empty());
}

}  // namespace
}  // namespace lw
