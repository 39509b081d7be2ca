#include "log/Syuuyaku.h"

#include <algorithm>
#include <cstring>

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

// Where the first byte 26 stands before end: the reading loop stopped there.
std::uint64_t EndMarkAt(const LogFile& source, std::uint64_t end) {
  std::uint64_t at = 0;
  std::uint64_t found = end;
  source.ReadBytes(0, end, [&](std::string_view bytes) {
    const void* mark = found == end ? std::memchr(bytes.data(), 26, bytes.size()) : nullptr;
    if (mark != nullptr)
      found = at + static_cast<std::uint64_t>(static_cast<const char*>(mark) - bytes.data());
    at += bytes.size();
  });
  return found;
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
  return RewriteLog(
      folder, kSyuuyakuBackupName, source,
      [&](TMRV_CSV& out) {
        bool due = false;
        bool written = false;
        bool stopped = false;
        if (input.selection == kZenbuSelection) {
          stopped = source.ReadRows(0, fill.size, [&](const LogRow& row) {
            if (row.Field(1) == "9") {
              CopyRow(row, out);
            } else {
              due = true;
            }
          });
        } else {
          stopped = source.ReadRows(0, fill.size, [&](const LogRow& row) {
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
        // What an end mark hid from the fill stays behind it, and rows logged
        // since the fill follow unchanged.
        if (stopped) {
          source.ReadBytes(EndMarkAt(source, fill.size), fill.size,
                           [&](std::string_view bytes) { out.WriteRaw(bytes); });
        }
        CopyTail(source, *appended, out);
      },
      messages);
}

}  // namespace lw
