#pragma once
// The rows a view shows, to a UTF-8 CSV file for spreadsheets. The log itself
// stays as it is; this writes only the file asked for.
//
//   Export_Csv("/home/u/rireki.csv", gridHeader, gridRows);
// with cells as a grid holds them (CP932, padded for the grid):
//   {"　　区分", "　　開始-日付-時間", ...}, {{"　  ログ", "    20240305 21:03:15", ...}}
// writes a byte-order mark, then
//   区分,開始-日付-時間,...\r\n
//   ログ,20240305 21:03:15,...\r\n
// Cells lose the blanks and ideographic spaces around them (they only align the
// grid); a cell holding a comma, a double quote or a line end is quoted, its
// quotes doubled. The byte-order mark lets spreadsheets that guess Shift-JIS
// otherwise read UTF-8.
//
// The file is written beside its final name, synced and renamed over it, so an
// earlier file of that name stays whole until the new one is complete.

#include <string>
#include <vector>

namespace lw {

using CsvRow = std::vector<std::string>;

// AppError when a cell is not CP932 (naming its row and column, the header
// being row 0) or the file cannot be written; then nothing changes at path.
void Export_Csv(const std::string& path, const CsvRow& header, const std::vector<CsvRow>& rows);

// The name the user chose, with ".csv" added when its file name has no
// suffix: "/home/u/rireki" -> "/home/u/rireki.csv"; "rireki.txt" stays.
std::string WithCsvSuffix(const std::string& path);

// The CSV text itself, as Export_Csv writes it.
std::string Csv_Text(const CsvRow& header, const std::vector<CsvRow>& rows);

}  // namespace lw
