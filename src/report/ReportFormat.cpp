/*
 * Renders a finished Report as a terminal table and as JSON. For the table, every cell is built as
 * a string first; DisplayWidth then measures each column so that Pad can align wide characters.
 * The current period's row gets CurrentMark appended. Report_Json writes the same figures by plain
 * string concatenation in a fixed key order, adding the current period's extra fields to its own
 * entry. Both outputs share Yen for money and IsoDate for dates.
 */
#include "report/ReportFormat.h"

#include <cstdio>
#include <vector>

#include "log/ClosingDay.h"

namespace lw {
namespace {

// Code point ranges that a terminal draws two cells wide; every other code point, combining marks
// included, counts as one cell.
bool IsWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
         (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
         (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

std::string PlanText(const Report& r) {
  if (r.allowance == 0) return "ｉ・アイプランなし";
  return "ｉ・アイプラン " + std::to_string(r.settings.II_Plan) + "（" +
         std::to_string(r.allowance) + " 度）";
}

// "1,500円": the cost of units, grouped by thousands as money is written.
std::string Yen(std::int64_t units) {
  // The sign is removed before grouping so that no comma lands after it. Example: 123456 units
  // make "1234560", which gets commas at 4 and then at 1, giving "1,234,560円".
  const std::int64_t yen = units * kYenPerUnit;
  std::string digits = std::to_string(yen < 0 ? -yen : yen);
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return (yen < 0 ? "-" : "") + digits + "円";
}

std::string CurrentMark(const CurrentFigures& c) {
  std::string mark = "← 今期: 残り " + std::to_string(c.daysLeft) + " 日、予測 " +
                     std::to_string(c.forecastUnits) + " 度（" + Yen(c.forecastUnits) + "）";
  // Over the plan, the overrun is shown as a positive number under a separate wording.
  if (c.allowanceLeft) {
    mark += *c.allowanceLeft >= 0
                ? "、ｉ・アイプラン残り " + std::to_string(*c.allowanceLeft) + " 度"
                : "、ｉ・アイプランを " + std::to_string(-*c.allowanceLeft) + " 度超過";
  }
  return mark;
}

// Measures display cells, not bytes, and never cuts: text already wider than width gets no fill.
std::string Pad(const std::string& text, std::size_t width, bool right) {
  const std::size_t w = DisplayWidth(text);
  const std::string fill(w < width ? width - w : 0, ' ');
  return right ? fill + text : text + fill;
}

}  // namespace

std::string IsoDate(CivilDate d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
  return buf;
}

// The lead byte gives the sequence length (below 0x80 one byte, below 0xE0 two, below 0xF0 three,
// otherwise four). The mask keeps its payload bits, and each continuation byte adds six more. A
// sequence cut short at the end of s stops at its end. For example, "円" is three bytes and counts
// 2.
std::size_t DisplayWidth(std::string_view s) {
  std::size_t width = 0;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const std::size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t c = len == 1 ? b : b & (0x3F >> (len - 1));
    for (std::size_t k = 1; k < len && i + k < s.size(); ++k) {
      c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    width += IsWide(c) ? 2 : 1;
    i += len;
  }
  return width;
}

namespace {

std::vector<std::string> Cells(const std::string& label, const PeriodFigures& f) {
  return {label,
          std::to_string(f.units),
          Yen(f.units),
          FormatLongTimeFull(f.time),
          std::to_string(f.connections),
          std::to_string(f.aggregates)};
}

// seconds is time divided by kMsPerSecond; yen uses the same kYenPerUnit as the table.
std::string FiguresJson(const PeriodFigures& f) {
  return "\"units\": " + std::to_string(f.units) +
         ", \"yen\": " + std::to_string(f.units * kYenPerUnit) +
         ", \"seconds\": " + std::to_string(f.time / kMsPerSecond) +
         ", \"connections\": " + std::to_string(f.connections) +
         ", \"aggregates\": " + std::to_string(f.aggregates);
}

}  // namespace

std::string Report_Table(const Report& r) {
  std::vector<std::vector<std::string>> cells = {
      {"期間", "度数", "料金", "通信時間", "接続", "集約"}};
  for (const ReportPeriod& p : r.periods) {
    cells.push_back(Cells(IsoDate(p.start) + "～" + IsoDate(p.end), p.figures));
  }
  cells.push_back(Cells("合計", r.totals));
  // Each column is as wide as its widest cell, the header and the totals row included.
  std::vector<std::size_t> widths(cells[0].size(), 0);
  for (const auto& row : cells) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      widths[i] = std::max(widths[i], DisplayWidth(row[i]));
    }
  }
  std::string out = IsoDate(r.today) + " 現在　締め日 " + ClosingDay(r.settings.Simebi).Text() +
                    "　" + PlanText(r) + "\n";
  for (std::size_t k = 0; k < cells.size(); ++k) {
    std::string line;
    for (std::size_t i = 0; i < cells[k].size(); ++i) {
      // Two spaces separate the columns; the label column is padded on the right, and the numbers
      // are aligned right.
      if (i > 0) line += "  ";
      line += Pad(cells[k][i], widths[i], i > 0);
    }
    // Row k shows periods[k-1]; the bounds leave out the header (k = 0) and the totals row (k =
    // periods.size() + 1).
    if (k > 0 && k <= r.periods.size() && r.periods[k - 1].current && r.current) {
      line += "  " + CurrentMark(*r.current);
    }
    out += line + "\n";
  }
  return out;
}

std::string Report_Json(const Report& r) {
  const auto orNull = [](std::optional<std::int64_t> v) {
    return v ? std::to_string(*v) : std::string("null");
  };
  std::string out = "{\n";
  out += "  \"format_version\": " + std::to_string(kReportFormatVersion) + ",\n";
  out += "  \"today\": \"" + IsoDate(r.today) + "\",\n";
  out += "  \"simebi\": " + std::to_string(r.settings.Simebi) + ",\n";
  out += "  \"closing_day\": " + std::to_string(ClosingDay(r.settings.Simebi).day()) + ",\n";
  out += "  \"ii_plan\": " + std::to_string(r.settings.II_Plan) + ",\n";
  // No plan, that is an allowance of 0, is written as null.
  out += "  \"allowance\": " +
         orNull(r.allowance != 0 ? std::optional<std::int64_t>(r.allowance) : std::nullopt) + ",\n";
  out += "  \"yen_per_unit\": " + std::to_string(kYenPerUnit) + ",\n";
  out += "  \"periods\": [";
  for (std::size_t i = 0; i < r.periods.size(); ++i) {
    const ReportPeriod& p = r.periods[i];
    out += i == 0 ? "\n" : ",\n";
    out += "    {\"start\": \"" + IsoDate(p.start) + "\", \"end\": \"" + IsoDate(p.end) + "\", " +
           FiguresJson(p.figures) + ", \"current\": " + (p.current ? "true" : "false");
    if (p.current && r.current) {
      out += ", \"days_left\": " + std::to_string(r.current->daysLeft) +
             ", \"allowance_left\": " + orNull(r.current->allowanceLeft) +
             ", \"forecast_units\": " + std::to_string(r.current->forecastUnits) +
             ", \"forecast_yen\": " + std::to_string(r.current->forecastUnits * kYenPerUnit);
    }
    out += "}";
  }
  // An empty list closes straight after its bracket, as "[]".
  out += r.periods.empty() ? "],\n" : "\n  ],\n";
  out += "  \"totals\": {" + FiguresJson(r.totals) + "}\n";
  out += "}\n";
  return out;
}

}  // namespace lw
