#include "monitor/Unfinished.h"

#include "common/AppError.h"

namespace lw {
namespace {

std::string Slashed(DateTime t) {
  const std::string ymd = FormatYmdHms(t);  // "yyyymmdd hh:mm:ss"
  return ymd.substr(0, 4) + "/" + ymd.substr(4, 2) + "/" + ymd.substr(6);
}

std::string Question(const Log_Connection& row) {
  return "前回の通信が記録されないまま終わっています。\r\n" + Slashed(row.Start_Time) + " から " +
         Slashed(row.End_Time) + " まで（最後に確認した時刻）、" + row.Dosuu_Text +
         " 度数。\r\nこの通信を記録しますか？";
}

}  // namespace

Log_Connection Unfinished_Row(const Run_Mark& mark, std::int32_t connectTime) {
  const Duration connect = MakeDuration(0, 0, connectTime);
  if (mark.Start + connect >= mark.Seen) return {mark.Start, mark.Start, "0"};
  return {mark.Start + connect, mark.Seen, mark.Dosuu};
}

bool Offer_Unfinished(ConfigStore& config, MessageService& messages) {
  const std::optional<Run_Mark> mark = Run_Mark_Load(config.reg(), config.Reg_Base());
  if (!mark) return false;
  const Log_Connection row = Unfinished_Row(*mark, config.settei().Connect_Time);
  if (messages.MessageDlg(Question(row), MsgKind::Confirmation, MsgButtons::YesNo) ==
      MsgResult::Yes) {
    try {
      Log_Append(config.Data_Folder(), row, messages);
    } catch (const AppError& e) {
      messages.ShowError(e.what());
    }
  }
  // Cleared only now: a stop before this offers the row again rather than lose it.
  Run_Mark_Clear(config.reg(), config.Reg_Base());
  return true;
}

void RunMarkKeeper::Observe(const Monitor& monitor) {
  const bool monitoring = monitor.state().Monitoring;
  if (!monitoring) {
    if (watching_) Run_Mark_Clear(config_.reg(), config_.Reg_Base());
    watching_ = false;
    return;
  }
  const DateTime now = monitor.clock().Now();
  const std::string& dosuu = monitor.view().Lbl_Dosuu;
  if (watching_ && dosuu == dosuu_ && now - written_ < kRunMarkInterval) return;
  // A store that cannot be written now is tried again at the next change.
  if (Run_Mark_Save(config_.reg(), config_.Reg_Base(), {monitor.state().Start_Time, now, dosuu})) {
    written_ = now;
    dosuu_ = dosuu;
  }
  watching_ = true;
}

}  // namespace lw
