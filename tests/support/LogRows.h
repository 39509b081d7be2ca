#pragma once
// Log rows for tests, written as UTF-8 fields and turned into the log's own
// bytes: every field quoted, commas between, CP932, CR LF at the end. Tests
// that need damaged rows or other line ends write those bytes themselves.
//
// Each row below ends in CR LF.
// clang-format off
//   Line({"1", "x"})
//     -> "1","x"
//   ConnRow("20240305 21:03:15", "20240305 21:10:47", "00:07:32", 3)
//     -> "1","20240305 21:03:15","20240305 21:10:47","00:07:32","3","　"
//   RowAt("9", "20240200 00:00:00", "02:00:00", "50")
//     -> "9","20240200 00:00:00","20240200 00:00:00","02:00:00","50","　"
//   Conn("20240305", "3")
//     -> "1","20240305 10:00:00","20240305 10:05:00","00:05:00","3","　"
//   Aggr("202403", "01:00:00", "12")
//     -> "9","20240300 00:00:00","20240300 00:00:00","01:00:00","12","　"
//   Stamp(2024, 3, 5, 9, 4, 0) -> "20240305 09:04:00"    Hms(3725) -> "01:02:05"
// clang-format on

#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>

#include "common/Sjis.h"

namespace lw::test {

// One field's UTF-8 text; a number stands for its decimal digits, as the
// units field holds them.
struct Field {
  Field(const char* utf8) : text(utf8) {}              // NOLINT(google-explicit-constructor)
  Field(std::string utf8) : text(std::move(utf8)) {}   // NOLINT(google-explicit-constructor)
  Field(int number) : text(std::to_string(number)) {}  // NOLINT(google-explicit-constructor)
  std::string text;
};

// Appends one field's CP932 bytes. ASCII is the same in both; the last other
// text is kept, so that a log of 100 000 rows is not 100 000 iconv calls.
inline void AppendField(std::string& line, const std::string& utf8) {
  for (const char c : utf8) {
    if (static_cast<unsigned char>(c) < 0x80) continue;
    thread_local std::string lastUtf8;
    thread_local std::string lastBytes;
    if (utf8 != lastUtf8) {
      lastBytes = FromUtf8(utf8);
      lastUtf8 = utf8;
    }
    line += lastBytes;
    return;
  }
  line += utf8;
}

// Any row, from its fields in order.
inline std::string Line(std::initializer_list<Field> fields) {
  std::string line;
  line.reserve(80);
  for (const Field& f : fields) {
    line += line.empty() ? "\"" : ",\"";
    AppendField(line, f.text);
    line += '"';
  }
  return line + "\r\n";
}

// A connection row.
inline std::string ConnRow(const Field& start, const Field& end, const Field& tuusin,
                           const Field& units, const Field& mark = "　") {
  return Line({"1", start, end, tuusin, units, mark});
}

// A row of this kind that ends when it starts: for tests that read only the
// start, the time and the units.
inline std::string RowAt(const Field& kind, const Field& start, const Field& tuusin,
                         const Field& units, const Field& mark = "　") {
  return Line({kind, start, start, tuusin, units, mark});
}

// A connection row from 10:00:00 to 10:05:00 on ymd.
inline std::string Conn(const std::string& ymd, const Field& units,
                        const Field& tuusin = "00:05:00", const Field& mark = "　") {
  return ConnRow(ymd + " 10:00:00", ymd + " 10:05:00", tuusin, units, mark);
}

// An aggregate row of the month ym.
inline std::string Aggr(const std::string& ym, const Field& tuusin, const Field& units,
                        const Field& mark = "　") {
  return RowAt("9", ym + "00 00:00:00", tuusin, units, mark);
}

// "yyyymmdd hh:mm:ss", for rows numbered in a loop.
inline std::string Stamp(int y, int m, int d, int h, int mi, int s) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d %02d:%02d:%02d", y, m, d, h, mi, s);
  return buf;
}

// "hh:mm:ss" of a number of seconds.
inline std::string Hms(int seconds) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return buf;
}

}  // namespace lw::test
