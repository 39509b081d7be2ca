#include "monitor/TrafficWatch.h"

#include <algorithm>
#include <charconv>
#include <fstream>

namespace lw {
namespace {

std::optional<std::uint64_t> ReadCounter(const std::string& path) {
  std::ifstream in(path);
  std::string text;
  if (!in || !std::getline(in, text)) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end == text.data()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<TrafficCounters> ReadInterfaceCounters(const std::string& root,
                                                     const std::string& name) {
  // The name comes from the store: never let it leave the folder.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
    return std::nullopt;
  const std::string dir = root + "/" + name + "/statistics/";
  const auto received = ReadCounter(dir + "rx_bytes");
  const auto sent = ReadCounter(dir + "tx_bytes");
  if (!received || !sent) return std::nullopt;
  return TrafficCounters{*received, *sent};
}

void TrafficWatch::Reset(DateTime start) {
  lastTraffic_ = start;
  last_.reset();
  present_ = false;
}

void TrafficWatch::Sample(DateTime now, std::optional<TrafficCounters> counters) {
  present_ = counters.has_value();
  if (!counters) return;
  // A counter that went back (the interface was made anew) moved too.
  if (last_ && *last_ != *counters) lastTraffic_ = std::max(lastTraffic_, now);
  last_ = counters;
}

}  // namespace lw
