#pragma once
// The report as text for a terminal (UTF-8, columns aligned for East Asian
// wide characters) and as JSON for scripts.
//
// Report_Table, closing day 5, plan 1200, on 2024-03-10:
//   2024-03-10 現在　締め日 5 日　ｉ・アイプラン 1200（300 度）
//   期間                    度数   料金  通信時間  接続  集約
//   2024-02-06～2024-03-05    12  120円   1:02:03     4     0
//   2024-03-06～2024-04-05     5   50円   0:10:00     2     0  ← 今期: 残り 27 日、...
//   合計                      17  170円   1:12:03     6     0
// (the mark goes on: "予測 10 度（100円）、ｉ・アイプラン残り 295 度")
//
// Report_Json, the same report:
//   {
//     "format_version": 1,
//     "today": "2024-03-10",
//     "simebi": 0,
//     "closing_day": 5,
//     "ii_plan": 1200,
//     "allowance": 300,
//     "yen_per_unit": 10,
//     "periods": [
//       {"start": "2024-02-06", "end": "2024-03-05", "units": 12, "yen": 120,
//        "seconds": 3723, "connections": 4, "aggregates": 0, "current": false},
//       {..., "current": true, "days_left": 27, "allowance_left": 295,
//        "forecast_units": 10, "forecast_yen": 100}
//     ],
//     "totals": {"units": 17, "yen": 170, "seconds": 4323, "connections": 6, "aggregates": 0}
//   }
// (each period on one line). "closing_day" is 5..25, or 0 for the last day
// of the month; "allowance" and "allowance_left" are null without a plan;
// "seconds" is the connection time as the period totals sum it; the cost is
// 10 yen a unit. "format_version" goes up when a field changes its meaning
// or goes away; fields may be added without it.

#include <string>

#include "report/Report.h"

namespace lw {

inline constexpr int kReportFormatVersion = 1;

std::string Report_Table(const Report& report);
std::string Report_Json(const Report& report);

// "YYYY-MM-DD".
std::string IsoDate(CivilDate d);
// Terminal cells of a UTF-8 text: 2 for East Asian wide and full-width
// characters, 1 for the rest.
std::size_t DisplayWidth(std::string_view utf8);

}  // namespace lw
