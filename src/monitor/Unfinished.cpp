#include "monitor/Unfinished.h"

#include <charconv>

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

// The first unit counts from the press, each later one from a minute at least.
bool TooManyUnits(const Run_Mark& mark) {
  std::int64_t units = 0;
  const char* end = mark.Dosuu.data() + mark.Dosuu.size();
  if (std::from_chars(mark.Dosuu.data(), end, units).ptr != end) return true;
  return units > (mark.Seen - mark.Start) / kMsPerMinute + 2;
}

}  // namespace

std::string Mark_Damage(const Run_Mark& mark, DateTime now) {
  // In this order, so that each difference below is of two sane times.
  if (mark.Start < MakeDateTime(1900, 1, 1)) return "開始が 1900 年より前です";
  if (mark.Start > now + kMarkClockSlack) return "開始が今より後です";
  if (mark.Seen < mark.Start) return "最後に確認した時刻が開始より前です";
  if (mark.Seen > now + kMarkClockSlack) return "最後に確認した時刻が今より後です";
  if (mark.Seen - mark.Start > kLongestMarked) return "通信が 7 日を超えています";
  if (TooManyUnits(mark)) return "度数が通信時間に比べて多すぎます";
  return {};
}

Log_Connection Unfinished_Row(const Run_Mark& mark, std::int32_t connectTime) {
  const Duration connect = MakeDuration(0, 0, connectTime);
  if (mark.Start + connect >= mark.Seen) return {mark.Start, mark.Start, "0"};
  return {mark.Start + connect, mark.Seen, mark.Dosuu};
}

bool Offer_Unfinished(ConfigStore& config, MessageService& messages, const Clock& clock) {
  const std::optional<Run_Mark> mark = Run_Mark_Load(config.reg(), config.Reg_Base());
  if (!mark) return false;
  if (const std::string damage = Mark_Damage(*mark, clock.Now()); !damage.empty()) {
    messages.ShowMessage("前回の通信の記録が壊れているため（" + damage +
                         "）、記録せずに消去しました。");
    Run_Mark_Clear(config.reg(), config.Reg_Base());
    return true;
  }
  const Log_Connection row = Unfinished_Row(*mark, config.settei().Connect_Time);
  if (messages.MessageDlg(Question(row), MsgKind::Confirmation, MsgButtons::YesNo) ==
      MsgResult::Yes) {
    bool logged = false;
    try {
      logged = Log_Append(config.Data_Folder(), row, messages);
    } catch (const AppError& e) {
      messages.ShowError(e.what());
    }
    // Kept until the row is in the log: the next start offers it again.
    if (!logged) {
      messages.ShowMessage("この通信は次回の起動時にもう一度お尋ねします。");
      return true;
    }
  }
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
