#pragma once
// The traffic of the watched interface, from the kernel's byte counters in
// /proc/net/dev (the process's own network namespace, unlike /sys), sampled
// at every tick: the last moment either counter moved is the last traffic.
//
//   watch.Reset(start);                       // the connection's start counts as traffic
//   watch.Sample(start + 5 s, {{100, 50}});   // first sample: the baseline
//   watch.Sample(start + 6 s, {{100, 50}});   // no change: lastTraffic() == start
//   watch.Sample(start + 7 s, {{180, 50}});   // received: lastTraffic() == start + 7 s
//   watch.Sample(start + 8 s, std::nullopt);  // the interface went away: present() false

#include <cstdint>
#include <optional>
#include <string>

#include "common/DateTime.h"

namespace lw {

struct TrafficCounters {
  std::uint64_t received = 0;
  std::uint64_t sent = 0;
  friend bool operator==(const TrafficCounters&, const TrafficCounters&) = default;
};

inline constexpr const char* kInterfaceCountersFile = "/proc/net/dev";

// The counters of name in a file laid out as /proc/net/dev:
//   "  ppp0:  123456     789    0    0    0     0          0         0    65432 ..."
//   received bytes first, sent bytes ninth
// nullopt when the interface is not listed or the file cannot be read.
std::optional<TrafficCounters> ReadInterfaceCounters(const std::string& file,
                                                     const std::string& name);

class TrafficWatch {
 public:
  void Reset(DateTime start);
  void Sample(DateTime now, std::optional<TrafficCounters> counters);

  DateTime lastTraffic() const { return lastTraffic_; }
  bool present() const { return present_; }

 private:
  DateTime lastTraffic_ = 0;
  std::optional<TrafficCounters> last_;
  bool present_ = false;
};

}  // namespace lw
