#pragma once
// Crash trials: a forked child runs an operation on files and is killed with
// SIGKILL at a different moment in each trial; the caller then checks what
// the files hold. The moments spread over the time one whole run takes.
//
//   KillTrials(200, [&] { prepare(); }, [&] { RewriteSomething(); },
//              [&](int trial) { EXPECT_TRUE(old or new); });

#include <functional>

namespace lw::test {

struct KillTrialStats {
  int killedMidway = 0;  // trials where the child was still running when killed
  int finished = 0;      // trials where it had ended before the kill
};

// prepare() runs in the parent before each trial; operation() in the child,
// which exits 0 when it returns and 1 when it throws; check(trial) in the
// parent after the child is gone.
KillTrialStats KillTrials(int trials, const std::function<void()>& prepare,
                          const std::function<void()>& operation,
                          const std::function<void(int trial)>& check);

// Two writers at once: operation() in one child and other() in a second,
// started at a moment spread over operation's run as the kill moments are.
// check(trial) runs once both, and every process they forked, are gone.
// Returns how many operations exited 0.
int RaceTrials(int trials, const std::function<void()>& prepare,
               const std::function<void(int trial)>& operation, const std::function<void()>& other,
               const std::function<void(int trial)>& check);

}  // namespace lw::test
