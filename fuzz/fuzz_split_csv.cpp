// The reader's in-place splitter, and SplitCsvLine built on it, must give
// exactly the fields of the rule written out byte by byte, for any line.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ReferenceRule.h"
#include "log/LogReader.h"
#include "log/MRV_CSV.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> rule = lw::fuzz::ReferenceSplit(line);
  if (lw::SplitCsvLine(line) != rule) std::abort();

  // An exactly sized copy, so that any read past the line is caught.
  std::unique_ptr<char[]> copy(new char[size == 0 ? 1 : size]);
  if (size != 0) std::memcpy(copy.get(), data, size);
  std::vector<std::string_view> fast;
  lw::SplitCsvInPlace(copy.get(), copy.get() + size, fast);
  if (fast.size() != rule.size()) std::abort();
  for (std::size_t i = 0; i < rule.size(); ++i) {
    if (fast[i] != rule[i]) std::abort();
  }
  return 0;
}
