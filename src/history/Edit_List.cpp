/*
 * Drives the maintenance list: clicks move the button states, and deletions and corrections go
 * into Edit_Data. 登録(更新) rewrites the log from the kept rows. Write_Back first compares the log
 * with the snapshot the last Load took and refuses a log that was replaced since then.
 */
#include "history/Edit_List.h"

#include "log/DataAccess.h"
#include "log/LogFile.h"
#include "log/LogHalves.h"
#include "log/LogRewrite.h"

namespace lw {

std::string Edit_Replaced_Message(const std::string& folder) {
  return LogPath(folder) +
         "ファイルが一覧を読み込んだ後に他で書き換えられたため、登録(更新)を取りやめました。\r\n"
         "一覧を読み込み直します。修正・削除はもう一度行って下さい。";
}

void Edit_List::Load_List() {
  Clear();
  data_.Load(LogFile(LogPath(folder_)));
}

std::string Edit_List::Hidden_Rows_Notice() const {
  const LogEnd& end = data_.snapshot().end;
  if (!end.rowsAfter) return {};
  return HiddenRowsNotice(LogPath(folder_), end.ctrlZLine, "一覧") +
         "\r\n登録(更新)ではそれらの行を一覧の行の後にそのまま残します。";
}

void Edit_List::Clear() {
  data_.Clear();
  buttons_ = Edit_Buttons();
}

void Edit_List::Lst_DataClick() {
  // An empty list has nothing to correct or delete, so the buttons stay off.
  if (data_.size() == 0) return;
  buttons_.Cmd_Syuusei = true;
  buttons_.Cmd_Sakujyo = true;
}

bool Edit_List::Cmd_SakujyoClick(int selected) {
  if (!IsRow(selected)) return false;
  data_.Mark_Sakujyo(static_cast<std::size_t>(selected));
  buttons_.Cmd_Touroku = true;
  buttons_.Cmd_Cancel = true;
  return true;
}

bool Edit_List::Cmd_SyuuseiClick(int selected) {
  if (!IsRow(selected)) return false;
  const auto row = static_cast<std::size_t>(selected);
  update_.Kubun = data_.Entry(row, 0);
  update_.S_Date_Time = data_.Entry(row, 1);
  update_.E_Date_Time = data_.Entry(row, 2);
  update_.Tuusin = data_.Entry(row, 3);
  update_.Dosuu = data_.Entry(row, 4);
  update_.Nisuu = data_.Entry(row, 5);
  update_.Keep_Flag = data_.Keep_Flag(row);
  // A decimal row number, read back by Update_Commit, which rejects any number outside the list.
  update_.Index = std::to_string(row);
  return true;
}

std::size_t Edit_List::Update_Commit(const Update_Texts& texts, std::string_view nisuu) {
  const std::size_t row = lw::Update_Commit(update_, texts, nisuu, data_);
  buttons_.Cmd_Touroku = true;
  buttons_.Cmd_Cancel = true;
  return row;
}

Touroku_Result Edit_List::Cmd_TourokuClick(MessageService& messages) {
  const Touroku_Result result = Write_Back(messages);
  // Runs only when Write_Back returns; an AppError from it skips the reload and keeps the marks.
  Load_List();
  return result;
}

Touroku_Result Edit_List::Write_Back(MessageService& messages) {
  const LogFile now(LogPath(folder_));
  // Empty when the log no longer continues the bytes the list was read from; otherwise it says
  // where the rows logged since then begin, for Log_Rewrite.
  const std::optional<std::uint64_t> keepFrom = AppendedSince(now, data_.snapshot());
  if (!keepFrom) {
    messages.ShowMessage(Edit_Replaced_Message(folder_));
    return Touroku_Result::Replaced;
  }
  const bool written = Log_Rewrite(
      folder_, now, *keepFrom,
      [&](TMRV_CSV& out) {
        for (std::size_t row = 0; row < data_.size(); ++row) {
          if (!data_.Keep(row)) continue;
          // List entries 0 to 5 go to Item[1] to Item[6]; deleted rows were skipped above.
          for (int k = 0; k < kEditEntries; ++k) out.Item[k + 1] = data_.Entry(row, k);
          out.WriteLine();
        }
      },
      messages);
  return written ? Touroku_Result::Written : Touroku_Result::NotWritten;
}

}  // namespace lw
