#include "config/SetteiUpdate.h"

#include <algorithm>
#include <cstdint>
#include <exception>

#include "common/Sjis.h"
#include "log/ClosingDay.h"
#include "log/DataAccess.h"
#include "log/PeriodTotal.h"

namespace lw {
namespace {

constexpr const char* kSoundNameNotStorable =
    "サウンドファイル名に保存できない文字が含まれています。\r\n"
    "設定は保存されませんでした。別のファイルを指定して下さい。";

enum class Reading { Number, NotDigits, OutOfRange };

// Left to right up to the first non-digit; the empty text reads as 0. Every
// byte of a UTF-8 character beyond ASCII is a non-digit, as the character is.
Reading ReadNumber(std::string_view text, const EditRule& rule, int& value) {
  std::int64_t number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return Reading::NotDigits;
    // Anything this large is out of range already; stop it from overflowing.
    number = std::min<std::int64_t>(number * 10 + (c - '0'), 1'000'000);
  }
  value = static_cast<int>(number);
  return number < rule.min || number > rule.max ? Reading::OutOfRange : Reading::Number;
}

// The number of a text as 設定保存 takes it, or the message that refuses it.
std::string ReadForSaving(std::string_view text, const EditRule& rule, std::int32_t& value) {
  int number = 0;
  const Reading reading = ReadNumber(text, rule, number);
  if (text.empty() || reading == Reading::NotDigits) return rule.notDigits;
  if (reading == Reading::OutOfRange) return rule.outOfRange;
  value = number;
  return {};
}

// Totals the new period into the record; a log that cannot be totalled
// leaves the old totals and says why.
void StoreTotals(ConfigStore& config, BillingPeriod& period, const Clock& clock,
                 SetteiSaved& saved) {
  Kyoutuu_Settei& s = config.settei();
  try {
    period.Set_Kakin_Kikan(clock, s.Simebi);
    const Period_Total total = Kikan_Total(LogPath(config.Data_Folder()), period.kikan().Start_YMD,
                                           period.kikan().End_YMD);
    const Stored_Totals stored = To_Stored_Totals(total);
    s.Total_Dosuu = stored.Total_Dosuu;
    s.Total_Time = stored.Total_Time;
    saved.notice = total.notice;
  } catch (const std::exception& e) {
    saved.error = e.what();
  }
}

}  // namespace

SetteiCheckResult SetteiCheck(SetteiField field, std::string_view text) {
  const EditRule& rule = RuleOf(field);
  int value = 0;
  switch (ReadNumber(text, rule, value)) {
    case Reading::NotDigits:
      return {rule.notDigits, std::nullopt};
    case Reading::OutOfRange:
      return {rule.outOfRange, rule.reset};
    case Reading::Number:
      break;
  }
  return {};
}

static_assert(SimebiItems.size() == ClosingDay::kLastItem + 1);

int SimebiIndex(int simebi) { return ClosingDay::Valid(simebi) ? simebi : -1; }

std::int32_t IiPlanChoice(bool planBox, bool rb1200) {
  if (!planBox) return 0;
  return rb1200 ? 1200 : 3000;
}

SetteiShown SetteiShow(const Kyoutuu_Settei& s) {
  SetteiShown shown;
  shown.Setuzoku_Kansi = s.Setuzoku_Kansi == -1 ? -1 : s.Setuzoku_Kansi == 0 ? 0 : 1;
  shown.Connect_Time = std::to_string(s.Connect_Time);
  shown.Disconnect_Time = std::to_string(s.Disconnect_Time);
  shown.Yen10_Time = std::to_string(s.Yen10_Time);
  shown.Simebi = SimebiIndex(s.Simebi);
  shown.Sound = s.Sound == -1 ? -1 : s.Sound == 0 ? 0 : 1;
  try {
    shown.Sound_FileName = ToUtf8(s.Sound_FileName);
  } catch (const EncodingError& e) {
    shown.SoundFileNameError = e.what();
  }
  shown.Tel_Free = s.Tel_Free;
  shown.Tel_Time = s.Tel_Time;
  shown.Total_Disp = s.Total_Disp;
  shown.II_Plan = s.II_Plan == 0 ? 0 : s.II_Plan == 1200 ? 1200 : 3000;
  return shown;
}

SetteiSaved SetteiHozon(const SetteiControls& c, ConfigStore& config, BillingPeriod& period,
                        const Clock& clock) {
  SetteiSaved saved;
  // Nothing is taken unless every number is one the store accepts.
  std::int32_t numbers[3] = {0, 0, 0};
  const std::pair<const std::string*, SetteiField> edits[3] = {
      {&c.Connect_Time, SetteiField::Connect_Time},
      {&c.Disconnect_Time, SetteiField::Disconnect_Time},
      {&c.Yen10_Time, SetteiField::Yen10_Time}};
  for (int i = 0; i < 3; ++i) {
    saved.refusal = ReadForSaving(*edits[i].first, RuleOf(edits[i].second), numbers[i]);
    if (!saved.refusal.empty()) return saved;
  }
  std::string soundName;
  try {
    soundName = FromUtf8(c.Sound_FileName);
  } catch (const EncodingError&) {
    saved.refusal = kSoundNameNotStorable;
    return saved;
  }

  Kyoutuu_Settei& s = config.settei();
  s.Setuzoku_Kansi = c.Setuzoku_Kansi;
  s.Connect_Time = numbers[0];
  s.Disconnect_Time = numbers[1];
  s.Yen10_Time = numbers[2];
  s.Simebi = c.Simebi;
  s.Sound = c.Sound;
  if (soundName != s.Sound_FileName) saved.playerFileName = ToUtf8(soundName);
  s.Sound_FileName = soundName;
  s.Tel_Free = c.Tel_Free;
  s.Tel_Time = c.Tel_Time;
  s.II_Plan = IiPlanChoice(c.II_Plan, c.RB_1200);
  s.Total_Disp = c.Total_Disp;

  // The settings are worth keeping even when the log cannot be totalled.
  StoreTotals(config, period, clock, saved);
  config.Settei_Save(SaveNotice::Always);
  saved.taken = true;
  saved.stored = !config.saveFailed();
  return saved;
}

}  // namespace lw
