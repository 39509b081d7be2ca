#include "log/Syuuyaku.h"

#include <algorithm>

#include "log/DataAccess.h"
#include "log/KakinKikan.h"
#include "log/LogRewrite.h"

namespace lw {
namespace {

constexpr int kZenbuSelection = 1;

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

void CopyRow(const LogRow& row, TMRV_CSV& out) {
  for (int i = 1; i <= 6; ++i) out.Item[i].assign(row.Field(i));
  out.WriteLine();
}

void WriteAggregate(const Syuuyaku_Input& input, TMRV_CSV& out) {
  out.Item[1] = "9";
  for (int i = 0; i < 5; ++i) out.Item[i + 2] = std::string(TrimCell(input.totalsCells[i]));
  out.WriteLine();
}

}  // namespace

std::string_view TrimCell(std::string_view cell) {
  while (!cell.empty() && IsBlank(cell.front())) cell.remove_prefix(1);
  while (!cell.empty() && IsBlank(cell.back())) cell.remove_suffix(1);
  return cell;
}

bool Log_Syuuyaku(const std::string& folder, const Syuuyaku_Input& input, const LogSnapshot& fill,
                  MessageService& messages) {
  const LogFile source(LogPath(folder));
  const std::optional<std::uint64_t> appended = AppendedSince(source, fill);
  if (!appended) {
    messages.ShowMessage(source.path() +
                         "ファイルが表示の後に書き換えられたため、集約を取りやめました。\r\n"
                         "クリアーと実行で表示し直してから、もう一度集約して下さい。");
    return false;
  }
  // Rows logged since the fill, and what stood behind an end mark, are kept
  // as they are after the rewritten rows.
  return RewriteLog(
      folder, kSyuuyakuBackupName, source, *appended,
      [&](TMRV_CSV& out) {
        bool due = false;
        bool written = false;
        if (input.selection == kZenbuSelection) {
          source.ReadRows(0, fill.read, [&](const LogRow& row) {
            if (row.Field(1) == "9") {
              CopyRow(row, out);
            } else {
              due = true;
            }
          });
        } else {
          source.ReadRows(0, fill.read, [&](const LogRow& row) {
            if (In_Kikan(row.StartYmd(), input.startYmd, input.endYmd) == 1 &&
                row.Field(1) == "1") {
              due = true;
              return;
            }
            if (due && !written) {
              WriteAggregate(input, out);
              written = true;
            }
            CopyRow(row, out);
          });
        }
        if (due && !written) WriteAggregate(input, out);
      },
      messages);
}

}  // namespace lw
