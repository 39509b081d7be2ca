#pragma once
// Log_Syuuyaku, the aggregation writer of the DataAccess unit: replaces the
// connection rows a billing fill totalled by aggregate rows, one for each
// billing period (under the closing day in force) that had rows folded, each
// dated "yyyymm00" with the month in which that period begins and holding the
// totals of that period's rows, oldest first; they stand where the first
// folded row would have been followed by a kept row (全て: at the end). The
// rewrite is the one crash-safe rewrite (backup LW10.OLD). So the figures of
// every period stay what they were.
//
//   Log_Syuuyaku(folder, {kZenbu, 0, 0, fill.periods}, fill.snapshot, messages)
//   // log "1" Feb, "9", "1" Mar, "1" Mar  -> "9" (the old one), "9" Feb, "9" Mar
//   // range over "1" out, "1" in, "9" in, "1" in, "1" out
//   //                          -> out, new "9", old "9", out
//
// Rows logged after the fill (the log grew beyond the fill's snapshot) were
// in no total: they are kept unchanged after the rewritten rows. A log that
// was rewritten or edited since the fill is not touched: the user is asked
// to fill again.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/DateTime.h"
#include "common/MessageService.h"
#include "log/ClosingDay.h"
#include "log/LogFile.h"
#include "log/PeriodCalendar.h"

namespace lw {

inline constexpr const char* kSyuuyakuBackupName = "LW10.OLD";

// The totals of the rows an aggregation folds, by billing period (numbered
// as PeriodCalendar numbers them, oldest first). The fill adds what it
// totals; the rewrite drops the same rows, reading no date of its own, and
// writes the aggregate rows of each period.
struct PeriodSum {
  std::int64_t units = 0;
  Duration time = 0;
  std::int64_t rows = 0;
  friend bool operator==(const PeriodSum&, const PeriodSum&) = default;
};

class AggregateSums {
 public:
  // simebi: the closing day in force (as ClosingDay takes it); AppError for
  // one outside the choices.
  explicit AggregateSums(int simebi = ClosingDay::kLastItem) : calendar_(simebi) {}

  // Adds a totalled row to the period that holds its start date. A row that
  // no period holds (an unreadable date, or one such as 20240231 under 末日)
  // is not folded: it is kept by its line, and stays where it is.
  void Add(const LogRow& row, std::int64_t units, Duration time);
  void Add(int period, std::int64_t units, Duration time);

  const PeriodCalendar& calendar() const { return calendar_; }
  const std::map<int, PeriodSum>& periods() const { return periods_; }
  // Lines in the log's order: the rewrite keeps them where they are.
  const std::vector<std::int64_t>& unfolded() const { return unfolded_; }

 private:
  PeriodCalendar calendar_;
  std::map<int, PeriodSum> periods_;
  std::vector<std::int64_t> unfolded_;
  // Rows come in time order: the last period's range and sum are kept (map
  // nodes stay where they are). A copy starts without: its pointer would be
  // into the other map.
  struct LastPeriod {
    PeriodSum* sum = nullptr;
    std::int32_t start = 0;
    std::int32_t end = -1;
    LastPeriod() = default;
    LastPeriod(const LastPeriod&) {}
    LastPeriod& operator=(const LastPeriod& other) {
      if (this != &other) {
        sum = nullptr;
        start = 0;
        end = -1;
      }
      return *this;
    }
  };
  LastPeriod last_;
};

// What the aggregation takes from the view: the fill's choice and what it
// totalled, by period.
struct Syuuyaku_Input {
  int selection = -1;  // 0 今月分, 1 全て, 2 範囲指定
  int startYmd = 0;    // the fill's range, not used for 全て
  int endYmd = 0;
  AggregateSums sums;
};

// The aggregate rows of one period, in the log's row form (six fields). The
// time is spread over more rows of the same date when it is longer than the
// day mark can tell (10 days 23:59:59), the units all in the first.
using RowFields = std::array<std::string, 6>;
std::vector<RowFields> AggregateRows(const PeriodCalendar& calendar, int period,
                                     const PeriodSum& sum);

// True when the new log is in place. False with a message box when the
// temporary log cannot be made or the log is no longer the one the fill
// read; nothing changed then. Other failures, an unusable row among them,
// rows that do not match the fill's sums, or an aggregate row whose start
// field would not begin with eight digits, throw AppError and change no file.
bool Log_Syuuyaku(const std::string& folder, const Syuuyaku_Input& input, const LogSnapshot& fill,
                  MessageService& messages);

}  // namespace lw
