#pragma once
// The settings dialog's decisions, apart from its controls: the check of a
// number edit at each change of its text, what the controls show for the
// stored record, and 設定保存, which takes the controls' texts into
// Kyoutuu_Settei, moves the billing period to the new closing day, totals it
// and saves. Texts are UTF-8, as the controls hold them and the message
// boxes take them.
//
//   SetteiCheck(SetteiField::Connect_Time, "60")
//     -> {"接続ディレイタイムは\r\n最大５９秒までです。", reset "10"}
//   SetteiCheck(SetteiField::Disconnect_Time, "5a") -> {its digits message, no reset}
//   SetteiCheck(SetteiField::Connect_Time, "")      -> passes (read as 0)
//
//   SetteiSaved r = SetteiHozon(controls, config, period, clock);
//   // r.refusal: shown, nothing taken. Else the record holds the controls;
//   // r.playerFileName for the alarm player, r.error, r.notice to show.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/Clock.h"
#include "config/ConfigStore.h"
#include "config/Kyoutuu_Settei.h"
#include "config/SetteiRules.h"
#include "log/KakinKikan.h"

namespace lw {

struct SetteiCheckResult {
  std::string message;               // "" when the text passes
  std::optional<std::string> reset;  // out of range: the text the edit takes instead
  bool passes() const { return message.empty(); }
};

// Only the digits 0-9 pass, read as a decimal number (the empty text as 0)
// within the field's range: seconds 0-59, minutes 1-10. A text with
// anything else stays as typed; a number out of range is reset.
SetteiCheckResult SetteiCheck(SetteiField field, std::string_view text);

// The items of the closing-day list, in the order of Simebi 0..5.
inline constexpr std::array<std::string_view, 6> SimebiItems = {"5",  "10", "15",
                                                                "20", "25", "末日"};
// The item a stored Simebi selects; -1 (none) outside 0..5.
int SimebiIndex(int simebi);

// II_Plan of the plan box and its buttons: 0 with the box unchecked, else
// 1200 when 1200 is selected, otherwise 3000.
std::int32_t IiPlanChoice(bool planBox, bool rb1200);

// What the controls show for the stored record.
struct SetteiShown {
  int Setuzoku_Kansi = -1;  // item: 0 する, 1 しない, -1 none (visibility unchanged)
  std::string Connect_Time, Disconnect_Time, Yen10_Time;
  int Simebi = -1;  // item of SimebiItems
  int Sound = -1;   // item: 0 する, 1 しない, -1 none
  std::string Sound_FileName;
  // The stored name has no UTF-8 form: for the error box; the edit is left alone.
  std::string SoundFileNameError;
  bool Tel_Free = false, Tel_Time = false, Total_Disp = false;
  int II_Plan = 0;  // 0 no plan, 1200, or 3000 for any other plan
};
SetteiShown SetteiShow(const Kyoutuu_Settei& s);

// What 設定保存 reads from the controls.
struct SetteiControls {
  int Setuzoku_Kansi = -1;
  std::string Connect_Time, Disconnect_Time, Yen10_Time;
  int Simebi = -1;
  int Sound = -1;
  std::string Sound_FileName;
  bool Tel_Free = false, Tel_Time = false, Total_Disp = false;
  bool II_Plan = false, RB_1200 = false;
};

struct SetteiSaved {
  // A text that cannot be stored: for the plain box. Nothing was taken.
  std::string refusal;
  // The record took the controls and Settei_Save ran.
  bool taken = false;
  // Settei_Save stored them (it has already said so when not).
  bool stored = false;
  // The sound file name changed: for the alarm player.
  std::optional<std::string> playerFileName;
  // The totals could not be computed (the old totals stay): for the error box.
  std::string error;
  // Rows the totals did not see: for the plain box, after any error.
  std::string notice;
};

// 設定保存: the numbers must pass as for saving (an empty text does not) and
// the file name must have a CP932 form; then the record takes the controls,
// the period follows the closing day, its totals are stored, and the record
// is saved even when the log cannot be totalled.
SetteiSaved SetteiHozon(const SetteiControls& controls, ConfigStore& config, BillingPeriod& period,
                        const Clock& clock);

}  // namespace lw
