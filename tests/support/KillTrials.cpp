#include "support/KillTrials.h"

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <random>
#include <stdexcept>

namespace lw::test {
namespace {

// closeInChild: a pipe's read end the child must not hold; the write end it
// inherits stays open until it (and whatever it forks) ends.
pid_t Spawn(const std::function<void()>& operation, int closeInChild = -1) {
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (closeInChild >= 0) ::close(closeInChild);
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

int RaceTrials(int trials, const std::function<void()>& prepare,
               const std::function<void(int trial)>& operation, const std::function<void()>& other,
               const std::function<void(int trial)>& check) {
  const auto first = [&] { operation(-1); };
  auto quickest = TimeOneRun(prepare, first);
  for (int i = 0; i < 2; ++i) quickest = std::min(quickest, TimeOneRun(prepare, first));
  const auto whole = quickest * 11 / 10;
  std::mt19937_64 random(54321);
  int done = 0;
  for (int trial = 0; trial < trials; ++trial) {
    prepare();
    int ends[2];
    if (::pipe(ends) != 0) throw std::runtime_error("pipe failed");
    const auto at = std::chrono::nanoseconds(
        std::uniform_int_distribution<std::int64_t>(0, whole.count())(random));
    const pid_t a = Spawn([&] { operation(trial); }, ends[0]);
    const timespec pause{static_cast<time_t>(at.count() / 1000000000),
                         static_cast<long>(at.count() % 1000000000)};
    ::nanosleep(&pause, nullptr);  // places the second writer; no result depends on the clock
    const pid_t b = Spawn(other, ends[0]);
    ::close(ends[1]);
    for (char byte;;) {  // EOF: the last holder of the write end is gone
      const ssize_t n = ::read(ends[0], &byte, 1);
      if (n == 0 || (n < 0 && errno != EINTR)) break;
    }
    ::close(ends[0]);
    int status = 0;
    ::waitpid(a, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) ++done;
    ::waitpid(b, &status, 0);
    check(trial);
  }
  return done;
}

}  // namespace lw::test
