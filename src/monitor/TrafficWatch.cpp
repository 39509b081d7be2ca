/*
 * Reads an interface's byte counters from a file laid out like /proc/net/dev. TrafficWatch keeps
 * the last moment either counter changed between samples. Reset starts a connection: it sets the
 * traffic time to the start and drops the baseline, so the next Sample only records counters.
 */
#include "monitor/TrafficWatch.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace lw {
namespace {

// Skips skip words, then parses the next one whole, so a word such as "12x" or a negative number
// gives nullopt, as does a missing word.
std::optional<std::uint64_t> NumberAt(std::istringstream& fields, int skip) {
  std::string word;
  for (int i = 0; i < skip; ++i) fields >> word;
  std::uint64_t value = 0;
  if (!(fields >> word)) return std::nullopt;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<TrafficCounters> ReadInterfaceCounters(const std::string& file,
                                                     const std::string& name) {
  if (name.empty()) return std::nullopt;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    const auto first = line.find_first_not_of(' ');
    // The text between the leading spaces and the colon must equal name exactly, so "ppp1" never
    // matches the line for "ppp10".
    if (line.compare(first, colon - first, name) != 0 || colon - first != name.size()) continue;
    std::istringstream fields(line.substr(colon + 1));
    const auto received = NumberAt(fields, 0);
    // Counting starts from the stream position after the received bytes, so skipping seven words
    // lands on the ninth field.
    const auto sent = NumberAt(fields, 7);
    if (!received || !sent) return std::nullopt;
    return TrafficCounters{*received, *sent};
  }
  return std::nullopt;
}

void TrafficWatch::Reset(DateTime start) {
  lastTraffic_ = start;
  last_.reset();
  present_ = false;
}

void TrafficWatch::Sample(DateTime now, std::optional<TrafficCounters> counters) {
  present_ = counters.has_value();
  // A missing reading keeps the baseline, so counters that come back unchanged are not counted as
  // traffic.
  if (!counters) return;
  // A counter that went back (the interface was made anew) moved too.
  if (last_ && *last_ != *counters) lastTraffic_ = std::max(lastTraffic_, now);
  last_ = counters;
}

}  // namespace lw
