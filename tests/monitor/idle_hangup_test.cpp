// Hanging up an idle line: the rule over the count-down, band and traffic,
// the once-per-unit memory, the traffic counters, and the rule applied to a
// real monitor on a clock that stands still.
#include <gtest/gtest.h>

#include "monitor/IdleHangup.h"
#include "monitor/TrafficWatch.h"
#include "support/FakeAlarmPlayer.h"
#include "support/MonitorTicks.h"
#include "support/RecordingMessageService.h"
#include "support/TestFiles.h"

namespace lw {
namespace {

// A daytime moment at 14:00, well away from the 23:00 and 08:00 band changes that the later cases
// probe.
const DateTime kDay = MakeDateTime(2024, 3, 10, 14, 0, 0);

// The name also becomes the gtest parameter name through the lambda that ends the instantiation,
// so each name must be unique and made only of letters, digits and underscores.
struct DecideCase {
  const char* name;
  IdleFacts facts;
  IdleStep expected;
};

// The defaults: decide 10 s before the end, idle after 30 s, warn 5 s ahead.
IdleFacts Facts(DateTime now, std::int32_t left, Duration quiet) {
  IdleFacts f;
  f.now = now;
  f.monitoring = true;
  f.countDown = true;
  f.nightBand = false;
  f.secondsLeft = left;
  f.linkPresent = true;
  // The idle time is `quiet` itself: with the default 30 s limit, 30 s of quiet is idle
  // (IdleJustLongEnough) and 29 s is not.
  f.lastTraffic = now - quiet;
  return f;
}

// Takes the facts by value and applies the lambda to that copy, so a case can change one field of
// Facts() inline; the `auto` parameter makes this a function template.
IdleFacts With(IdleFacts f, auto change) {
  change(f);
  return f;
}

// Durations are in milliseconds, so 40 * kS is forty seconds.
constexpr Duration kS = kMsPerSecond;
// Half past eleven at night, inside the night band.
const DateTime kNight = MakeDateTime(2024, 3, 10, 23, 30, 0);

class DecideIdleTable : public testing::TestWithParam<DecideCase> {};

TEST_P(DecideIdleTable, Decides) {
  // Every row is judged against the default IdleRule.
  EXPECT_EQ(DecideIdle(GetParam().facts, IdleRule{}), GetParam().expected);
}

// Worked numbers: the decision falls at 10 s left or fewer (10 and 1 hang up, 16 does not, 0 means
// the unit is over); the warning falls at 15 s, 10 plus the 5 s lead, and only if the quiet by the
// decision would reach 30 s (25 + 5 does, 24 + 5 does not); a unit whose end reaches 23:00
// (22:59:50 + 10 s) is left alone, one ending at 22:59:59 is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecideIdleTable,
    testing::Values(
        DecideCase{"IdleAtTheDecision", Facts(kDay, 10, 40 * kS), IdleStep::HangUp},
        DecideCase{"IdleJustLongEnough", Facts(kDay, 10, 30 * kS), IdleStep::HangUp},
        DecideCase{"LateTicksStillDecide", Facts(kDay, 1, 40 * kS), IdleStep::HangUp},
        DecideCase{"TrafficInTheLastSecond", Facts(kDay, 10, 1 * kS), IdleStep::None},
        DecideCase{"QuietButNotLongEnough", Facts(kDay, 10, 29 * kS), IdleStep::None},
        DecideCase{"TooEarlyInTheUnit", Facts(kDay, 16, 100 * kS), IdleStep::None},
        DecideCase{"WarnedAheadWhenItWouldBeIdle", Facts(kDay, 15, 25 * kS), IdleStep::Warn},
        DecideCase{"NoWarningWhenTrafficIsRecent", Facts(kDay, 15, 24 * kS), IdleStep::None},
        DecideCase{"TheUnitHasEnded", Facts(kDay, 0, 40 * kS), IdleStep::None},
        DecideCase{"NotWatching",
                   With(Facts(kDay, 10, 40 * kS), [](auto& f) { f.monitoring = false; }),
                   IdleStep::None},
        DecideCase{"TheFreeNightCountsUp",
                   With(Facts(kNight, 10, 40 * kS),
                        [](auto& f) {
                          // A count-up has no unit end to decide on, so the step is None even when
                          // the line is idle.
                          f.countDown = false;
                          f.nightBand = true;
                        }),
                   IdleStep::None},
        DecideCase{"ANightUnitThatIsCharged",
                   With(Facts(kNight, 10, 40 * kS), [](auto& f) { f.nightBand = true; }),
                   IdleStep::HangUp},
        DecideCase{"TheUnitEndsAtTheNightsStart",
                   Facts(MakeDateTime(2024, 3, 10, 22, 59, 50), 10, 40 * kS), IdleStep::None},
        DecideCase{"TheUnitEndsAfterTheNightsStart",
                   Facts(MakeDateTime(2024, 3, 10, 22, 59, 55), 10, 40 * kS), IdleStep::None},
        DecideCase{"TheNightHasBegunButIsNotAppliedYet",
                   Facts(MakeDateTime(2024, 3, 10, 23, 0, 20), 10, 40 * kS), IdleStep::None},
        DecideCase{"TheUnitEndsJustBeforeTheNight",
                   Facts(MakeDateTime(2024, 3, 10, 22, 59, 49), 10, 40 * kS), IdleStep::HangUp},
        DecideCase{"TheMorningKeepsTheUnitsEnd",
                   With(Facts(MakeDateTime(2024, 3, 11, 7, 59, 55), 10, 40 * kS),
                        [](auto& f) { f.nightBand = true; }),
                   IdleStep::HangUp},
        DecideCase{"ALinkThatWentAway",
                   With(Facts(kDay, 10, 40 * kS), [](auto& f) { f.linkPresent = false; }),
                   IdleStep::None}),
    [](const testing::TestParamInfo<DecideCase>& p) { return std::string(p.param.name); });

// The third argument of Observe names the unit; the warning and the try are each remembered only
// for the unit so named.
TEST(IdleHangup, WarnsOnceTriesOnceAndKeepsTheLineWhenAskedForOneUnit) {
  IdleHangup idle;
  const IdleRule rule;
  const DateTime unit1 = kDay, unit2 = kDay + 180 * kS;
  // At 15 s left with 60 s of quiet the warning comes; at 14 s it is not repeated.
  EXPECT_EQ(idle.Observe(Facts(kDay, 15, 60 * kS), rule, unit1), IdleStep::Warn);
  EXPECT_EQ(idle.Observe(Facts(kDay, 14, 60 * kS), rule, unit1), IdleStep::None);
  EXPECT_EQ(idle.Observe(Facts(kDay, 10, 60 * kS), rule, unit1), IdleStep::HangUp);
  // The try failed: not again in this unit.
  EXPECT_EQ(idle.Observe(Facts(kDay, 9, 60 * kS), rule, unit1), IdleStep::None);
  // The next unit may warn and try again, unless the user keeps it.
  EXPECT_EQ(idle.Observe(Facts(kDay, 15, 60 * kS), rule, unit2), IdleStep::Warn);
  // Keep holds only for the unit under way: the same facts under unit2 give None, while unit2 + 1,
  // another unit start, hangs up again.
  idle.Keep();
  EXPECT_EQ(idle.Observe(Facts(kDay, 10, 60 * kS), rule, unit2), IdleStep::None);
  EXPECT_EQ(idle.Observe(Facts(kDay, 10, 60 * kS), rule, unit2 + 1), IdleStep::HangUp);
}

TEST(IdleSettings, OffWithoutAnInterfaceAndStoredValuesTakenWithinRange) {
  Extra_Settei e;
  e.Idle_Hangup = true;
  // Idle_Hangup alone is not enough: with no Link_Interface the feature stays off.
  EXPECT_FALSE(IdleSettingsOf(e).enabled);  // nothing to watch
  e.Link_Interface = "ppp0";
  EXPECT_TRUE(IdleSettingsOf(e).enabled);
  // Stored values outside their range are clamped: lead 0 or -5 becomes kIdleLeadMin, quiet
  // 1000000 becomes kIdleQuietMax and -5 becomes kIdleQuietMin.
  e.Idle_Lead = 0;
  e.Idle_Quiet = 1000000;
  EXPECT_EQ(IdleSettingsOf(e).rule.leadSec, kIdleLeadMin);
  EXPECT_EQ(IdleSettingsOf(e).rule.quietSec, kIdleQuietMax);
  e.Idle_Lead = -5;
  e.Idle_Quiet = -5;
  EXPECT_EQ(IdleSettingsOf(e).rule.leadSec, kIdleLeadMin);
  EXPECT_EQ(IdleSettingsOf(e).rule.quietSec, kIdleQuietMin);
}

TEST(TrafficWatch, EitherCounterMovingIsTrafficAndAMissingInterfaceIsAbsent) {
  TrafficWatch watch;
  // Reset puts the last traffic at kDay, and the first sample only records the counters, so
  // lastTraffic stays at kDay.
  watch.Reset(kDay);
  watch.Sample(kDay + 5 * kS, TrafficCounters{100, 50});  // the baseline
  EXPECT_EQ(watch.lastTraffic(), kDay);
  EXPECT_TRUE(watch.present());
  watch.Sample(kDay + 6 * kS, TrafficCounters{100, 50});
  EXPECT_EQ(watch.lastTraffic(), kDay);
  // One byte more in the second counter is enough to count as traffic at the sample's time.
  watch.Sample(kDay + 7 * kS, TrafficCounters{100, 51});
  EXPECT_EQ(watch.lastTraffic(), kDay + 7 * kS);
  watch.Sample(kDay + 8 * kS, TrafficCounters{0, 0});  // made anew
  EXPECT_EQ(watch.lastTraffic(), kDay + 8 * kS);
  // An unreadable interface marks the link absent but keeps the last traffic time.
  watch.Sample(kDay + 9 * kS, std::nullopt);
  EXPECT_FALSE(watch.present());
  EXPECT_EQ(watch.lastTraffic(), kDay + 8 * kS);
}

TEST(InterfaceCounters, ReadFromTheKernelsTableByName) {
  test::TempDir dir;
  const std::string file = dir.File("dev");
  // A table in the kernel's layout: the name before the colon, received bytes in the first field
  // after it and sent bytes in the ninth; the ppp0 line carries the largest 64-bit value to show
  // it is read whole.
  test::WriteFile(file,
                  "Inter-|   Receive                            |  Transmit\n"
                  " face |bytes    packets errs drop fifo frame compressed multicast|bytes ...\n"
                  "    lo:     100       1    0    0    0     0          0         0      200 2 0\n"
                  "  ppp0:18446744073709551615 7 0 0 0 0 0 0 42 3 0 0 0 0 0 0\n"
                  " ppp10: 5 1 0 0 0 0 0 0 6 1 0 0 0 0 0 0\n"
                  "  bad0: 5 1 0 0 0 0 0 0 x6 1 0 0 0 0 0 0\n"
                  "short0: 5 1\n");
  EXPECT_EQ(ReadInterfaceCounters(file, "ppp0"), (TrafficCounters{18446744073709551615ull, 42}));
  EXPECT_EQ(ReadInterfaceCounters(file, "lo"), (TrafficCounters{100, 200}));
  // Names match only in full: ppp1 finds neither ppp10 nor ppp0, and pp finds nothing.
  EXPECT_EQ(ReadInterfaceCounters(file, "ppp1"), std::nullopt);  // not a prefix of ppp10
  EXPECT_EQ(ReadInterfaceCounters(file, "pp"), std::nullopt);
  // A non-numeric field (bad0) or a line with only two fields (short0) gives no counters.
  EXPECT_EQ(ReadInterfaceCounters(file, "bad0"), std::nullopt);
  EXPECT_EQ(ReadInterfaceCounters(file, "short0"), std::nullopt);
  EXPECT_EQ(ReadInterfaceCounters(file, ""), std::nullopt);
  EXPECT_EQ(ReadInterfaceCounters(dir.File("none"), "ppp0"), std::nullopt);
  // The last check reads the real table of the machine running the test.
  EXPECT_TRUE(ReadInterfaceCounters(kInterfaceCountersFile, "lo").has_value());
}

// The facts a real monitor gives: the first unit (with the connect time) is
// decided 10 s before its end on the count-down; the count-up never.
TEST(IdleFacts, TheMonitorsFirstUnitIsDecidedTenSecondsBeforeItsEnd) {
  // Connect_Time 10 and Yen10_Time 3 make a first unit of 190 s, so the decision should come 180
  // ticks in, with 10 s left.
  ManualClock clock{kDay};
  Kyoutuu_Settei settei;
  settei.Connect_Time = 10;
  settei.Yen10_Time = 3;
  test::FakeAlarmPlayer player;
  RecordingMessageService messages;
  Monitor monitor{clock, settei, player, messages};
  // Only the tick timer runs, so no re-sync changes the count-down while the clock stands still.
  test::MonitorTicks ticks{monitor, clock, test::MonitorTicks::Timers::Timer1Only};
  ticks.Start();
  IdleHangup idle;
  int tick = 0;
  IdleStep step = IdleStep::None;
  // The loop ends at the first HangUp; the 200-tick bound keeps a monitor that never decides from
  // looping forever.
  for (; tick < 200 && step != IdleStep::HangUp; ++tick) {
    ticks.Next();
    step = idle.Observe(IdleFactsOf(monitor, true, kDay), IdleRule{}, monitor.state().Unit_Start);
  }
  EXPECT_EQ(step, IdleStep::HangUp);
  EXPECT_EQ(monitor.state().Unit_Sec, 10);  // 190 s in the first unit
  // Still unit 1: the hang-up came within the first unit.
  EXPECT_EQ(monitor.view().Dosuu, 1);

  Monitor counting{clock, settei, player, messages};
  // Kansi_Choice 1 makes this monitor count up; it shares the clock, settings, player and message
  // service with the first one.
  counting.Kansi_Choice = 1;
  test::MonitorTicks upTicks{counting, clock, test::MonitorTicks::Timers::Timer1Only};
  upTicks.Start();
  for (int i = 0; i < 400; ++i) {
    upTicks.Next();
    // ASSERT stops at the first tick that gives a step other than None.
    ASSERT_EQ(DecideIdle(IdleFactsOf(counting, true, kDay), IdleRule{}), IdleStep::None);
  }
}

}  // namespace
}  // namespace lw
