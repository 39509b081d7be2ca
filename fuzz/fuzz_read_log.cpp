// The reading loop over any bytes, in memory and in blocks of every size: the
// rows must be those of the plain loop (skip codes 0-32, stop at byte 26, line
// to LF without its CR, SplitCsvLine), and the row accessors may only throw
// AppError.
//
// Input: the first byte chooses the block size, the rest is the file.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/AppError.h"
#include "log/KakinKikan.h"
#include "log/LogReader.h"
#include "log/MRV_CSV.h"

namespace {

struct Row {
  std::int64_t line;
  std::vector<std::string> fields;
  bool operator==(const Row&) const = default;
};

std::vector<Row> PlainLoop(std::string_view file) {
  const std::size_t z = file.find('\x1a');
  if (z != std::string_view::npos) file = file.substr(0, z);
  std::vector<Row> rows;
  std::int64_t line = 1;
  std::size_t i = 0;
  while (true) {
    while (i < file.size() && static_cast<unsigned char>(file[i]) <= 32) {
      if (file[i] == '\n') ++line;
      ++i;
    }
    if (i == file.size()) break;
    std::size_t lf = file.find('\n', i);
    if (lf == std::string_view::npos) lf = file.size();
    std::string_view text = file.substr(i, lf - i);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    rows.push_back({line, lw::SplitCsvLine(text)});
    i = lf;
  }
  return rows;
}

// What Kikan_Total and the history view do with a row; only AppError may leave.
void UseRow(const lw::LogRow& row) {
  try {
    if (lw::In_Kikan(row.StartYmd(), 19000101, 29991231) == 1 && row.Field(1) == "1") {
      volatile std::int64_t units = row.IntField(5);
      volatile lw::Duration time = row.TuusinLength();
      (void)units;
      (void)time;
    }
    (void)row.Field(6);
  } catch (const lw::AppError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t block = data[0] == 0 ? 1 : data[0];
  const std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::vector<Row> expected = PlainLoop(file);

  std::unique_ptr<char[]> copy(new char[file.empty() ? 1 : file.size()]);
  std::memcpy(copy.get(), file.data(), file.size());
  std::vector<Row> rows;
  lw::ReadLogMemory(std::span<char>(copy.get(), file.size()), "fuzz", [&](const lw::LogRow& row) {
    rows.push_back({row.line(), {row.fields().begin(), row.fields().end()}});
    UseRow(row);
  });
  if (rows != expected) std::abort();

  rows.clear();
  std::size_t at = 0;
  lw::ReadLogBlocks(
      [&](char* dest, std::size_t max) {
        const std::size_t n = std::min({max, block, file.size() - at});
        std::memcpy(dest, file.data() + at, n);
        at += n;
        return n;
      },
      "fuzz",
      [&](const lw::LogRow& row) {
        rows.push_back({row.line(), {row.fields().begin(), row.fields().end()}});
      },
      block);
  if (rows != expected) std::abort();
  return 0;
}
