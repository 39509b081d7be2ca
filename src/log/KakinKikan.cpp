#include "log/KakinKikan.h"

#include "common/AppError.h"
#include "log/LogReader.h"

namespace lw {
namespace {

// The last `width` characters of `width` zeros followed by n in decimal.
std::string Padded(int n, std::size_t width) {
  const std::string s = std::string(width, '0') + std::to_string(n);
  return s.substr(s.size() - width);
}

int YmdOf(const std::string& nen, const std::string& tuki, const std::string& hi) {
  std::int32_t v = 0;
  ParseLogInt(nen + tuki + hi, v);  // always digits: formed by Padded
  return v;
}

}  // namespace

Kakin_Kikan Compute_Kakin_Kikan(CivilDate today, int simebi) {
  if (simebi < 0 || simebi > 5) {
    throw AppError("締め日の設定（" + std::to_string(simebi) + "）が正しくありません。");
  }
  const int y = today.year;
  const int m = today.month;
  CivilDate first;
  CivilDate last;
  if (simebi == 5) {
    first = {y, m, 1};
    last = {y, m, DaysInMonth(y, m)};
  } else {
    const int k = 5 * simebi + 5;
    if (today.day > k) {
      first = {y, m, k + 1};
      last = m == 12 ? CivilDate{y + 1, 1, k} : CivilDate{y, m + 1, k};
    } else {
      first = m == 1 ? CivilDate{y - 1, 12, k + 1} : CivilDate{y, m - 1, k + 1};
      last = {y, m, k};
    }
  }
  Kakin_Kikan kikan;
  kikan.Start_Nen = Padded(first.year, 4);
  kikan.Start_Tuki = Padded(first.month, 2);
  kikan.Start_Hi = Padded(first.day, 2);
  kikan.End_Nen = Padded(last.year, 4);
  kikan.End_Tuki = Padded(last.month, 2);
  kikan.End_Hi = Padded(last.day, 2);
  kikan.Start_YMD = YmdOf(kikan.Start_Nen, kikan.Start_Tuki, kikan.Start_Hi);
  kikan.End_YMD = YmdOf(kikan.End_Nen, kikan.End_Tuki, kikan.End_Hi);
  return kikan;
}

void BillingPeriod::Set_Kakin_Kikan(const Clock& clock, int simebi) {
  kikan_ = Compute_Kakin_Kikan(DateOf(clock.Now()), simebi);
  for (const Listener& listener : listeners_) listener(kikan_);
}

int BillingPeriod::In_Kikan(std::string_view dateText) const {
  std::int32_t v = 0;
  if (!ParseLogInt(dateText, v)) {
    throw AppError("日付「" + std::string(dateText) + "」は数値ではありません。");
  }
  return lw::In_Kikan(v, kikan_.Start_YMD, kikan_.End_YMD);
}

}  // namespace lw
