// The reading loop over any bytes, in blocks of every size, in both passes:
// the rows and lines must be those of the plain rule (ReferenceRule.h), with
// the same end at a byte 26. The period totals read as two halves on two
// threads (a threshold of one byte, over a file in memory) must give exactly
// what a read in order gives: the same sums and notice, or the same error.
// The hash kept by the reading pass is that of the bytes before the first
// byte 26, which the read reports where it stands. A row appended as every
// append writes it, after any bytes, is seen as an append: what a rewrite
// keeps from the log as read ends in exactly that row, and is that row when
// nothing stood behind a Ctrl-Z. Row accessors may only throw AppError.
//
// Input: the first byte chooses the block size, the rest is the file.

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "ReferenceRule.h"
#include "common/AppError.h"
#include "log/LogFile.h"
#include "log/LogHash.h"
#include "log/LogReader.h"
#include "log/LogRewrite.h"
#include "log/MRV_CSV.h"
#include "log/PeriodTotal.h"

namespace {

using lw::fuzz::ReferenceLine;

struct Read {
  std::vector<ReferenceLine> lines;
  std::vector<std::vector<std::string>> fields;
  lw::LogEnd end;
  std::uint64_t hash = 0;
};

Read ReadInBlocks(std::string_view file, std::size_t block, lw::LogPass pass) {
  Read read;
  std::size_t at = 0;
  lw::LogHash hash;
  read.end = lw::ReadLogBlocks(
      [&](char* dest, std::size_t max) {
        const std::size_t n = std::min({max, block, file.size() - at});
        std::memcpy(dest, file.data() + at, n);
        at += n;
        return n;
      },
      "fuzz",
      [&](const lw::LogRow& row) {
        read.lines.push_back({row.line(), std::string(row.text())});
        read.fields.emplace_back(row.fields().begin(), row.fields().end());
        try {
          (void)row.Field(6);
        } catch (const lw::AppError&) {
        }
      },
      block, pass, &hash);
  read.hash = hash.Digest();
  return read;
}

// The file behind a path, in memory.
const std::string& MemoryFile(std::string_view bytes) {
  static const int fd = ::memfd_create("fuzz_log", MFD_CLOEXEC);
  static const std::string path = "/proc/self/fd/" + std::to_string(fd);
  if (fd < 0 || ::ftruncate(fd, 0) != 0 ||
      ::pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
    std::abort();
  }
  return path;
}

std::string Totals(const lw::LogFile& log, std::uint64_t twoThreadsFrom) {
  try {
    const lw::Period_Total t = lw::Kikan_Total(log, 19000101, 29991231, twoThreadsFrom);
    return std::to_string(t.units) + " " + std::to_string(t.time) + " " + t.notice;
  } catch (const lw::AppError& e) {
    return std::string("error ") + e.what();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t block = data[0] == 0 ? 1 : data[0];
  const std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);

  const lw::fuzz::ReferenceRead rows = lw::fuzz::ReferenceLines(file, true);
  const Read read = ReadInBlocks(file, block, lw::LogPass::Rows);
  if (read.lines.size() != rows.lines.size()) std::abort();
  for (std::size_t i = 0; i < rows.lines.size(); ++i) {
    if (read.lines[i].line != rows.lines[i].line) std::abort();
    if (read.fields[i] != lw::fuzz::ReferenceSplit(rows.lines[i].text)) std::abort();
  }
  if (read.end.ctrlZ != rows.ctrlZ || read.end.rowsAfter != rows.rowsAfter) std::abort();
  if (rows.ctrlZ && read.end.ctrlZLine != rows.ctrlZLine) std::abort();
  const std::size_t firstZ = file.find('\x1a');
  if (rows.ctrlZ && read.end.ctrlZAt != firstZ) std::abort();
  if (read.hash != lw::LogHash::Of(file.substr(0, rows.ctrlZ ? firstZ : file.size()))) std::abort();

  const lw::fuzz::ReferenceRead lines = lw::fuzz::ReferenceLines(file, false);
  const Read unsplit = ReadInBlocks(file, block, lw::LogPass::Lines);
  if (unsplit.lines != lines.lines || unsplit.end.ctrlZ) std::abort();

  // A thread costs more than all the rest of a run under the sanitizers:
  // the halves are compared for every fourth length of file.
  if (file.size() % 4 == 0) {
    const lw::LogFile log(MemoryFile(file));
    if (Totals(log, 1) != Totals(log, UINT64_MAX)) std::abort();
  }

  const std::string& path = MemoryFile(file);
  const lw::LogSnapshot seen = lw::LogFile(path).Snapshot();
  lw::TMRV_CSV csv;
  lw::PrepareLogWriter(csv);
  csv.OpenAppend(path);
  if (csv.ErrorDetect) std::abort();
  for (int i = 1; i <= 6; ++i) csv.Item[i] = "x";
  csv.WriteLine();
  csv.Close();
  const std::string row = csv.text + "\r\n";
  const lw::LogFile now(path);
  const std::optional<std::uint64_t> from = lw::AppendedSince(now, seen);
  if (!from) std::abort();
  std::string kept;
  now.ReadBytes(*from, now.size(), [&](std::string_view bytes) { kept += bytes; });
  if (!kept.ends_with(row) || (!seen.end.rowsAfter && kept != row)) std::abort();
  return 0;
}
