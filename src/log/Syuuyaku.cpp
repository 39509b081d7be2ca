/*
 * Folds the rows a fill totalled into aggregate rows. During the fill, AggregateSums::Add sums
 * each row into its billing period, or records the row's line as unfolded. AggregateRows turns one
 * period's sum into rows. Log_Syuuyaku first checks that the log has only grown since the fill. It
 * then rewrites the log through RewriteLog, dropping totalled rows, copying the rest and inserting
 * the aggregates once. The count of dropped rows must match the sums.
 */
#include "log/Syuuyaku.h"

#include <algorithm>

#include "common/AppError.h"
#include "log/DataAccess.h"
#include "log/KakinKikan.h"
#include "log/LogRewrite.h"
#include "log/PeriodTotal.h"

namespace lw {
namespace {

constexpr int kZenbuSelection = 1;
// The longest time one aggregate row can hold: the day mark tells 10 whole
// days at most ("⑩"), the time field the rest of a day.
constexpr Duration kRowTimeLimit = MakeDuration(10 * 24 + 23, 59, 59);

// Kept rows are written back field by field, so their quoting follows the writer, not the old
// bytes.
void CopyRow(const LogRow& row, TMRV_CSV& out) {
  for (int i = 1; i <= 6; ++i) out.Item[i].assign(row.Field(i));
  out.WriteLine();
}

bool StartsWithEightDigits(std::string_view field) {
  return field.size() >= 8 &&
         std::all_of(field.begin(), field.begin() + 8, [](char c) { return c >= '0' && c <= '9'; });
}

// The map is ordered by period index, so periods come out oldest first.
void WriteAggregates(const AggregateSums& sums, TMRV_CSV& out) {
  for (const auto& [period, sum] : sums.periods()) {
    for (const RowFields& fields : AggregateRows(sums.calendar(), period, sum)) {
      // Every reader takes a row's first eight characters as its date.
      if (!StartsWithEightDigits(fields[1]))
        throw AppError("集約行の日付「" + fields[1] + "」が正しくないため、集約を取りやめました。");
      for (int i = 1; i <= 6; ++i) out.Item[i] = fields[static_cast<std::size_t>(i - 1)];
      out.WriteLine();
    }
  }
}

// The rows the rewrite folds must be the rows the fill totalled; the log's
// bytes are the same, so a difference is a fault here.
void CheckFolded(std::int64_t folded, const AggregateSums& sums) {
  std::int64_t totalled = 0;
  for (const auto& [period, sum] : sums.periods()) totalled += sum.rows;
  if (folded != totalled)
    throw AppError("集約する行が表示の合計と合わないため、集約を取りやめました。");
}

}  // namespace

void AggregateSums::Add(const LogRow& row, std::int64_t units, Duration time) {
  const std::string_view date = row.Field(2).substr(0, 8);
  std::int32_t ymd = 0;
  // Eight digits are read directly, and any other date goes through ParseLogInt. A date inside the
  // last period's range reuses that period's sum without calling IndexOfDay. Example with closing
  // day 5: 20240305 falls in the period 20240206..20240305, numbered 2024 * 12 + 1.
  bool read = (date.size() == 8 && ParseEightDigits(date.data(), ymd)) || ParseLogInt(date, ymd);
  if (read && !(last_.sum != nullptr && last_.start <= ymd && ymd <= last_.end)) {
    const std::optional<int> period = calendar_.IndexOfDay(ymd);
    if (period) {
      last_.sum = &periods_[*period];
      last_.start = calendar_.StartYmd(*period);
      last_.end = calendar_.EndYmd(*period);
    } else {
      read = false;
    }
  }
  if (!read) {
    unfolded_.push_back(row.line());
    return;
  }
  last_.sum->units += units;
  last_.sum->time += time;
  ++last_.sum->rows;
}

void AggregateSums::Add(int period, std::int64_t units, Duration time) {
  PeriodSum& sum = periods_[period];
  sum.units += units;
  sum.time += time;
  ++sum.rows;
}

std::vector<RowFields> AggregateRows(const PeriodCalendar& calendar, int period,
                                     const PeriodSum& sum) {
  const CivilDate begins = calendar.Start(period);
  const std::string date = PaddedTail(begins.year, 4) + PaddedTail(begins.month, 2) + "00 00:00:00";
  std::vector<RowFields> rows;
  std::int64_t units = sum.units;
  Duration left = sum.time;
  // The do-while gives a period with no time one row for its units. Example, 25 days: rows of 10d
  // 23:59:59, 10d 23:59:59 and 3d 00:00:02, with the units only in the first.
  do {
    const Duration time = std::min(left, kRowTimeLimit);
    rows.push_back(
        {"9", date, date, FormatHms(time), std::to_string(units), Nisuu_Text(time).mark});
    units = 0;
    left -= time;
  } while (left > 0);
  return rows;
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
        const bool zenbu = input.selection == kZenbuSelection;
        const std::vector<std::int64_t>& unfolded = input.sums.unfolded();
        auto nextUnfolded = unfolded.begin();
        std::int64_t folded = 0;
        bool due = false;
        bool written = false;
        source.ReadRows(0, fill.read, [&](const LogRow& row) {
          // This must pick the rows the fill totalled: 全て takes every row not of kind "9", and a
          // range takes only kind "1" rows inside it.
          const bool totalled = zenbu
                                    ? row.Field(1) != "9"
                                    : In_Kikan(row.StartYmd(), input.startYmd, input.endYmd) == 1 &&
                                          row.Field(1) == "1";
          // Unfolded lines and rows both come in log order, so one forward iterator finds each
          // kept line.
          if (totalled && nextUnfolded != unfolded.end() && *nextUnfolded == row.line()) {
            ++nextUnfolded;
          } else if (totalled) {
            ++folded;
            due = true;
            return;
          }
          // For a range, the aggregates go before the first row kept after a folded one; 全て writes
          // them at the end.
          if (due && !written && !zenbu) {
            WriteAggregates(input.sums, out);
            written = true;
          }
          CopyRow(row, out);
        });
        // Checked before the final aggregates are written.
        CheckFolded(folded, input.sums);
        if (due && !written) WriteAggregates(input.sums, out);
      },
      messages);
}

}  // namespace lw
