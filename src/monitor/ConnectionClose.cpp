#include "monitor/ConnectionClose.h"

#include "common/AppError.h"
#include "common/Sjis.h"
#include "log/DataAccess.h"
#include "log/PeriodTotal.h"

namespace lw {

std::string Summary_Text(const Kyoutuu_Settei& settei, const std::string& dayMark, Duration total,
                         MsgKind& kind) {
  const std::string head =
      "今月分の通信時間は " + ToUtf8(dayMark) + " " + FormatHmsSpaced(total) + " です。\r\n";
  const std::string units = std::to_string(settei.Total_Dosuu);
  kind = MsgKind::Information;
  if (settei.II_Plan == 0) {
    return settei.Total_Disp ? head + "累計度数は " + units + " 度数です。" : "";
  }
  const std::int32_t allowance = Ii_Plan_Allowance(settei.II_Plan);
  const std::int64_t rest = std::int64_t{allowance} - settei.Total_Dosuu;
  if (rest < 0) {
    kind = MsgKind::Warning;
    return head + "ｉ・アイプラン適用度数を越えました。\r\n" + "累計度数は" + units + " 度数です。";
  }
  return settei.Total_Disp ? head + "残り度数は " + std::to_string(rest) + " 度数です。" : "";
}

void Close_Connection(Monitor& monitor, ConfigStore& config, BillingPeriod& period,
                      const Clock& clock, MessageService& messages) {
  Kansi_Joutai& s = monitor.state();
  MonitorView& view = monitor.view();
  Kyoutuu_Settei& settei = config.settei();

  s.End_Time = clock.Now();
  // Timers first, so nothing moves the state while boxes are open.
  view.Timer1_Enabled = false;
  view.Timer2_Enabled = false;
  s.Monitoring = false;
  if (s.Alarm_On) monitor.Alarm_Stop();
  view.Menus_Enabled = true;

  const Duration connect = MakeDuration(0, 0, settei.Connect_Time);
  if (s.Start_Time + connect >= s.End_Time) {
    // The line never charged.
    s.Dosuu_Text = "0";
    s.End_Time = s.Start_Time;
  } else {
    s.Dosuu_Text = std::to_string(view.Dosuu);
    s.Start_Time += connect;  // the logged connection begins when the line did
  }

  try {
    Log_Append(config.Data_Folder(), {s.Start_Time, s.End_Time, s.Dosuu_Text}, messages);
  } catch (const AppError& e) {
    // A write that failed after the open: report it like a failed open and
    // finish the close, so the window is not left half stopped.
    messages.ShowError(e.what());
  }

  view.Button_Caption = kStartCaption;
  view.Set_Dosuu(0);

  period.Set_Kakin_Kikan(clock, settei.Simebi);
  Period_Total total;
  try {
    total = Kikan_Total(LogPath(config.Data_Folder()), period.kikan().Start_YMD,
                        period.kikan().End_YMD);
  } catch (const AppError& e) {
    messages.ShowError(e.what());
    return;
  }
  if (!total.notice.empty()) messages.ShowMessage(total.notice);  // rows no total can see

  const Nisuu days = Nisuu_Text(total.time);
  const Stored_Totals stored = To_Stored_Totals(total);
  settei.Total_Time = stored.Total_Time;
  settei.Total_Dosuu = stored.Total_Dosuu;
  config.Settei_Save();

  MsgKind kind = MsgKind::Information;
  const std::string text = Summary_Text(settei, days.mark, total.time, kind);
  if (!text.empty()) messages.MessageDlg(text, kind, MsgButtons::Ok);
}

}  // namespace lw
