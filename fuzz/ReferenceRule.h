#pragma once
// The log's reading rule written out the plain way, byte by byte, as the
// fuzzers' reference for the fast reader.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lw::fuzz {

inline bool IsBlank(unsigned char c) { return c >= 1 && c <= 32; }

// SplitCsvLine's rule on one line without its line end.
inline std::vector<std::string> ReferenceSplit(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t i = 0;
  const std::size_t n = line.size();
  auto skipBlanks = [&] {
    while (i < n && IsBlank(static_cast<unsigned char>(line[i]))) ++i;
  };
  skipBlanks();
  while (i < n) {
    std::string field;
    if (line[i] == '"') {
      ++i;
      while (i < n) {
        if (line[i] == '"') {
          if (i + 1 < n && line[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += line[i++];
      }
    } else {
      while (i < n && line[i] != ',' && !IsBlank(static_cast<unsigned char>(line[i]))) {
        field += line[i++];
      }
    }
    fields.push_back(std::move(field));
    skipBlanks();
    if (i < n && line[i] == ',') {
      ++i;
      skipBlanks();
    }
  }
  return fields;
}

struct ReferenceLine {
  std::int64_t line;
  std::string text;  // without its line end, leading blanks dropped
  bool operator==(const ReferenceLine&) const = default;
};

struct ReferenceRead {
  std::vector<ReferenceLine> lines;
  bool ctrlZ = false;
  std::int64_t ctrlZLine = 0;
  bool rowsAfter = false;
};

// rows: the readers' rule (a byte 26 ends the data); otherwise the upgrade's
// (a byte 26 is a blank and ends a line's text). CR LF, LF and a lone CR each
// end a line and count one.
inline ReferenceRead ReferenceLines(std::string_view file, bool rows) {
  ReferenceRead read;
  if (rows) {
    const std::size_t z = file.find('\x1a');
    if (z != std::string_view::npos) {
      read.ctrlZ = true;
      for (std::size_t i = z + 1; i < file.size(); ++i) {
        const auto c = static_cast<unsigned char>(file[i]);
        if (c > 32 && c != 26) read.rowsAfter = true;
      }
      file = file.substr(0, z);
    }
  }
  std::int64_t line = 1;
  std::size_t i = 0;
  for (;;) {
    while (i < file.size() && static_cast<unsigned char>(file[i]) <= 32) {
      if (file[i] == '\n' || (file[i] == '\r' && (i + 1 == file.size() || file[i + 1] != '\n'))) {
        ++line;
      }
      ++i;
    }
    if (i == file.size()) break;
    std::size_t end = i;
    while (end < file.size() && file[end] != '\r' && file[end] != '\n' &&
           (rows || file[end] != '\x1a')) {
      ++end;
    }
    read.lines.push_back({line, std::string(file.substr(i, end - i))});
    i = end;
  }
  read.ctrlZLine = line;
  return read;
}

}  // namespace lw::fuzz
