#pragma once
// Log rows for tests, written in UTF-8 and turned into the log's CP932 bytes.
//
//   Conn("20240305", "3")                      -> "1","20240305 10:00:00","20240305
//   10:05:00","00:05:00","3","　" Aggr("202403", "01:00:00", "12")           -> "9","20240300
//   00:00:00",...,"01:00:00","12","　" Line({"1", "x"})                           -> "1","x" with
//   CR LF

#include <initializer_list>
#include <string>

#include "common/Sjis.h"

namespace lw::test {

inline std::string Line(std::initializer_list<const char*> fields) {
  std::string line;
  for (const char* f : fields) line += (line.empty() ? "\"" : ",\"") + std::string(f) + "\"";
  return FromUtf8(line) + "\r\n";
}

// A connection row started at 10:00:00 on ymd.
inline std::string Conn(const std::string& ymd, const char* units, const char* tuusin = "00:05:00",
                        const char* mark = "　") {
  const std::string start = ymd + " 10:00:00";
  const std::string end = ymd + " 10:05:00";
  return Line({"1", start.c_str(), end.c_str(), tuusin, units, mark});
}

// An aggregate row of the month ym.
inline std::string Aggr(const std::string& ym, const char* tuusin, const char* units,
                        const char* mark = "　") {
  const std::string date = ym + "00 00:00:00";
  return Line({"9", date.c_str(), date.c_str(), tuusin, units, mark});
}

}  // namespace lw::test
