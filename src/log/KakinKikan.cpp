/*
 * Works out the billing period that contains a given day for a closing-day setting, stores its
 * bounds as zero-padded text parts and as yyyymmdd numbers, and tests row dates against that
 * range. BillingPeriod holds the current period, recomputes it from the clock and passes each new
 * value to its listeners in the order they subscribed.
 */
#include "log/KakinKikan.h"

#include "common/AppError.h"
#include "log/ClosingDay.h"
#include "log/LogReader.h"

namespace lw {
namespace {

// The three parts are joined and read as one number: "2024","03","06" gives "20240306" and then
// 20240306; a text that is not a number throws.
int YmdOf(const std::string& nen, const std::string& tuki, const std::string& hi) {
  const std::string joined = nen + tuki + hi;
  std::int32_t value = 0;
  if (!ReadDateNumber(joined, value))
    throw AppError("日付「" + joined + "」は数値ではありません。");
  return value;
}

}  // namespace

bool ReadDateNumber(std::string_view text, std::int32_t& value) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return ParseLogInt(text, value);
}

void Set_Kikan_YMD(Kakin_Kikan& kikan) {
  kikan.Start_YMD = YmdOf(kikan.Start_Nen, kikan.Start_Tuki, kikan.Start_Hi);
  kikan.End_YMD = YmdOf(kikan.End_Nen, kikan.End_Tuki, kikan.End_Hi);
}

Kakin_Kikan Compute_Kakin_Kikan(CivilDate today, int simebi) {
  if (!ClosingDay::Valid(simebi)) {
    throw AppError("締め日の設定（" + std::to_string(simebi) + "）が正しくありません。");
  }
  const int y = today.year;
  const int m = today.month;
  CivilDate first;
  CivilDate last;
  const ClosingDay closing(simebi);
  if (closing.lastOfMonth()) {
    first = {y, m, 1};
    last = {y, m, DaysInMonth(y, m)};
  } else {
    const int k = closing.day();
    // The closing day ends its own period. With closing day 10, 2024-12-15 gives 2024-12-11 to
    // 2025-01-10 (the year wraps), and 2024-01-10 gives 2023-12-11 to 2024-01-10.
    if (today.day > k) {
      first = {y, m, k + 1};
      last = m == 12 ? CivilDate{y + 1, 1, k} : CivilDate{y, m + 1, k};
    } else {
      first = m == 1 ? CivilDate{y - 1, 12, k + 1} : CivilDate{y, m - 1, k + 1};
      last = {y, m, k};
    }
  }
  Kakin_Kikan kikan;
  kikan.Start_Nen = PaddedTail(first.year, 4);
  kikan.Start_Tuki = PaddedTail(first.month, 2);
  kikan.Start_Hi = PaddedTail(first.day, 2);
  kikan.End_Nen = PaddedTail(last.year, 4);
  kikan.End_Tuki = PaddedTail(last.month, 2);
  kikan.End_Hi = PaddedTail(last.day, 2);
  Set_Kikan_YMD(kikan);  // always digits: formed by PaddedTail
  return kikan;
}

void BillingPeriod::Set_Kakin_Kikan(const Clock& clock, int simebi) {
  kikan_ = Compute_Kakin_Kikan(DateOf(clock.Now()), simebi);
  // Listeners are called after kikan_ has been set, so each one reads the new period.
  for (const Listener& listener : listeners_) listener(kikan_);
}

int BillingPeriod::In_Kikan(std::string_view dateText) const {
  std::int32_t v = 0;
  // Unlike ReadDateNumber, no leading blanks are skipped here.
  if (!ParseLogInt(dateText, v)) {
    throw AppError("日付「" + std::string(dateText) + "」は数値ではありません。");
  }
  return lw::In_Kikan(v, kikan_.Start_YMD, kikan_.End_YMD);
}

}  // namespace lw
