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

// Where the rows appended after the fill begin, or npos when the log no longer
// holds the fill's rows unchanged: the fill's last line, read to the end of
// the file, would now be continued by the appended bytes.
constexpr std::uint64_t kRefused = ~std::uint64_t{0};

std::uint64_t AppendedFrom(const LogFile& source, const LogSnapshot& fill) {
  const LogChange change = source.Since(fill);
  if (change == LogChange::Replaced) return kRefused;
  if (change == LogChange::Same || fill.tail.empty() || fill.tail.back() == '\n') return fill.size;
  char next[2] = {0, 0};
  source.ReadBytes(fill.size, std::min(fill.size + 2, source.size()), [&](std::string_view b) {
    for (std::size_t i = 0; i < b.size() && i < 2; ++i) next[i] = b[i];
  });
  if (next[0] == '\n') return fill.size + 1;
  if (next[0] == '\r' && next[1] == '\n') return fill.size + 2;
  return kRefused;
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

// The bytes of [from, to) as they are; last: the last byte written so far.
void CopyRaw(const LogFile& source, std::uint64_t from, std::uint64_t to, TMRV_CSV& out,
             char& last) {
  source.ReadBytes(from, to, [&](std::string_view bytes) {
    out.WriteRaw(bytes);
    if (!bytes.empty()) last = bytes.back();
  });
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
  const std::uint64_t appended = AppendedFrom(source, fill);
  if (appended == kRefused) {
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
        char last = '\n';
        if (stopped) CopyRaw(source, EndMarkAt(source, fill.size), fill.size, out, last);
        last = '\n';
        CopyRaw(source, appended, source.size(), out, last);
        if (last != '\n') out.WriteRaw("\r\n");  // a row cut short still ends its line
      },
      messages);
}

}  // namespace lw
