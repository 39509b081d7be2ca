#include "support/KillTrials.h"

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <stdexcept>

namespace lw::test {
namespace {

pid_t Spawn(const std::function<void()>& operation) {
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int code = 0;
    try {
      operation();
    } catch (...) {
      code = 1;
    }
    ::_exit(code);  // no atexit handlers, no sanitizer leak pass in the child
  }
  return pid;
}

// True when the child had already ended by itself.
bool Reap(pid_t pid, bool kill) {
  int status = 0;
  if (kill) ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status);
}

std::chrono::nanoseconds TimeOneRun(const std::function<void()>& prepare,
                                    const std::function<void()>& operation) {
  prepare();
  const auto start = std::chrono::steady_clock::now();
  Reap(Spawn(operation), false);
  return std::chrono::steady_clock::now() - start;
}

}  // namespace

KillTrialStats KillTrials(int trials, const std::function<void()>& prepare,
                          const std::function<void()>& operation,
                          const std::function<void(int trial)>& check) {
  // Kill moments spread evenly over a whole run and a little beyond, each
  // shifted at random within its slot, so every phase of the run is hit.
  // The quickest of three runs: a busy machine must not stretch the spread
  // past the run's end.
  auto quickest = TimeOneRun(prepare, operation);
  for (int i = 0; i < 2; ++i) quickest = std::min(quickest, TimeOneRun(prepare, operation));
  const auto whole = quickest * 11 / 10;
  std::mt19937_64 random(12345);
  KillTrialStats stats;
  for (int trial = 0; trial < trials; ++trial) {
    prepare();
    const auto slot = whole / trials;
    const auto at =
        slot * trial + std::chrono::nanoseconds(std::uniform_int_distribution<std::int64_t>(
                           0, std::max<std::int64_t>(slot.count(), 1))(random));
    const pid_t pid = Spawn(operation);
    const timespec pause{static_cast<time_t>(at.count() / 1000000000),
                         static_cast<long>(at.count() % 1000000000)};
    ::nanosleep(&pause, nullptr);  // places the kill; no result depends on the clock
    if (Reap(pid, true)) {
      ++stats.finished;
    } else {
      ++stats.killedMidway;
    }
    check(trial);
  }
  return stats;
}

}  // namespace lw::test
