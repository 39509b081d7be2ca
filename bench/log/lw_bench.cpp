// Speed probe for the log reader.
//
//   lw_bench totals FILE START_YMD END_YMD
// prints "<units> <seconds>": what Kikan_Total gives for the period over FILE,
// the connection time in whole seconds. Errors go to stderr with exit code 1.
// A large FILE: python3 bench/make_log.py 1000000 > big.csv

#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

#include "log/PeriodTotal.h"

namespace {

bool ParseYmd(std::string_view text, int& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc{} && end == text.data() + text.size();
}

int Usage() {
  std::fputs("usage: lw_bench totals FILE START_YMD END_YMD\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 || std::strcmp(argv[1], "totals") != 0) return Usage();
  int start = 0;
  int end = 0;
  if (!ParseYmd(argv[3], start) || !ParseYmd(argv[4], end)) return Usage();
  try {
    const lw::Period_Total total = lw::Kikan_Total(argv[2], start, end);
    std::printf("%lld %lld\n", static_cast<long long>(total.units),
                static_cast<long long>(total.time / lw::kMsPerSecond));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
