// Automatic start and stop on a network interface: the follower on a fake
// source, and the kernel's link notifications on a dummy interface in a
// private network namespace.
#include <errno.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <string>

#include "monitor/LinkWatch.h"
#include "monitor/NetlinkLinkSource.h"

namespace lw {
namespace {

class FakeLinkSource final : public LinkSource {
 public:
  int Fd() const override { return -1; }
  bool IsUp(const std::string& name) override { return state[name]; }
  std::vector<LinkEvent> Read(bool& lost) override {
    lost = dropped;
    dropped = false;
    std::vector<LinkEvent> out(pending.begin(), pending.end());
    pending.clear();
    return out;
  }
  void Change(const std::string& name, bool up) {
    state[name] = up;
    pending.push_back({name, up});
  }
  std::map<std::string, bool> state;
  std::deque<LinkEvent> pending;
  bool dropped = false;
};

using Actions = std::vector<LinkAction>;

TEST(LinkFollower, StartsWhenTheLinkComesUpStopsWhenItGoes) {
  FakeLinkSource source;
  LinkFollower follower(source, "ppp0");
  EXPECT_EQ(follower.Pump(false), Actions{});

  source.Change("eth0", true);  // another interface
  EXPECT_EQ(follower.Pump(false), Actions{});
  source.Change("ppp0", true);
  EXPECT_EQ(follower.Pump(false), Actions{LinkAction::Start});
  source.Change("ppp0", true);  // a change of other flags: still up
  EXPECT_EQ(follower.Pump(true), Actions{});
  source.Change("ppp0", false);
  EXPECT_EQ(follower.Pump(true), Actions{LinkAction::Stop});

  // Stopped by hand before the link went: nothing more to close.
  source.Change("ppp0", true);
  EXPECT_EQ(follower.Pump(false), Actions{LinkAction::Start});
  source.Change("ppp0", false);
  EXPECT_EQ(follower.Pump(false), Actions{});
  // Started by hand while the link was down: the link coming up starts nothing.
  source.Change("ppp0", true);
  EXPECT_EQ(follower.Pump(true), Actions{});

  // A short drop and return between two reads: a close and a new start.
  source.Change("ppp0", false);
  source.Change("ppp0", true);
  EXPECT_EQ(follower.Pump(true), (Actions{LinkAction::Stop, LinkAction::Start}));
}

TEST(LinkFollower, AlreadyUpAtStartIsNoNewConnection) {
  FakeLinkSource source;
  source.state["ppp0"] = true;
  LinkFollower follower(source, "ppp0");
  EXPECT_TRUE(follower.up());
  EXPECT_EQ(follower.Pump(false), Actions{});
  source.Change("ppp0", false);
  EXPECT_EQ(follower.Pump(false), Actions{});
}

TEST(LinkFollower, LostNotificationsAreMadeUpByAskingAgain) {
  FakeLinkSource source;
  LinkFollower follower(source, "ppp0");
  source.state["ppp0"] = true;  // the notification was dropped
  source.dropped = true;
  EXPECT_EQ(follower.Pump(false), Actions{LinkAction::Start});
}

// In a forked child with its own network namespace: a virtual interface is
// added, brought up, down, and removed; the child reports what the follower
// did. The parent's network is never touched.
std::string RunInPrivateNetwork() {
  int out[2];
  if (pipe(out) != 0) return "SKIP pipe failed";
  const pid_t child = fork();
  if (child < 0) return "SKIP fork failed";
  if (child == 0) {
    close(out[0]);
    std::string transcript;
    auto report = [&](const std::string& text) {
      transcript += text;
      (void)!write(out[1], transcript.data(), transcript.size());
      _exit(0);
    };
    if (unshare(CLONE_NEWNET) != 0)
      report(std::string("SKIP unshare(CLONE_NEWNET): ") + strerror(errno));
    NetlinkLinkSource source;
    if (!source.ok()) report("SKIP no netlink socket");
    // A dummy interface; where the kernel has no dummy driver, an ifb one,
    // which behaves the same here (virtual, carrier on while up).
    if (std::system("ip link add lwdummy0 type dummy 2>/dev/null") != 0 &&
        std::system("ip link add lwdummy0 type ifb 2>/dev/null") != 0) {
      report("SKIP cannot add a dummy or ifb interface (no driver, or no iproute2)");
    }
    LinkFollower follower(source, "lwdummy0");
    bool monitoring = false;
    // Waits (bounded) for the kernel's notification of the step, then pumps.
    auto step = [&](const char* command, const char* name) {
      if (std::system(command) != 0) report(std::string(name) + ": command failed\n");
      pollfd p{source.Fd(), POLLIN, 0};
      if (poll(&p, 1, 5000) != 1) report(std::string(name) + ": no notification\n");
      transcript += name;
      for (LinkAction a : follower.Pump(monitoring)) {
        transcript += a == LinkAction::Start ? " Start" : " Stop";
        monitoring = a == LinkAction::Start;
      }
      transcript += follower.up() ? " (up)\n" : " (down)\n";
    };
    step("ip link set lwdummy0 up", "up");
    step("ip link set lwdummy0 down", "down");
    step("ip link set lwdummy0 up", "up again");
    step("ip link del lwdummy0", "removed");
    report("");
  }
  close(out[1]);
  std::string text;
  char buffer[512];
  ssize_t n;
  while ((n = read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, n);
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return text;
}

TEST(NetlinkLinkSource, DummyInterfaceUpAndDownInAPrivateNetworkNamespace) {
  const std::string transcript = RunInPrivateNetwork();
  if (transcript.rfind("SKIP ", 0) == 0) GTEST_SKIP() << transcript.substr(5);
  EXPECT_EQ(transcript,
            "up Start (up)\n"
            "down Stop (down)\n"
            "up again Start (up)\n"
            "removed Stop (down)\n");
}

TEST(NetlinkLinkSource, AMissingInterfaceIsDown) {
  NetlinkLinkSource source;
  EXPECT_FALSE(source.IsUp("lw-no-such0"));
  EXPECT_FALSE(source.IsUp(""));
  EXPECT_TRUE(source.IsUp("lo"));  // the loopback is up wherever tests run
}

}  // namespace
}  // namespace lw
