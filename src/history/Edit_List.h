#pragma once
// The maintenance list apart from its window: Edit_Data, the enabled state of
// its four buttons, the hand-over to the correction dialog and the decision
// of 登録(更新).
//
//   Edit_List list(folder);
//   list.Load_List();                  // every button disabled
//   list.Lst_DataClick();              // a line selected: 修正, 削除 enabled
//   list.Cmd_SakujyoClick(3);          // row 3 marked 削除: 登録(更新), cancel enabled
//   list.Cmd_TourokuClick(messages);   // LW10.CSV without row 3, LW10.UPD the log before;
//                                      // rows logged meanwhile follow the listed ones
//
// If the log was rewritten by something else since the list was loaded (an
// aggregation), 登録(更新) writes nothing, says so and reloads the list.

#include <cstddef>
#include <string>

#include "common/MessageService.h"
#include "history/Edit_Data.h"
#include "history/Update_Data.h"

namespace lw {

struct Edit_Buttons {
  bool Cmd_Syuusei = false;
  bool Cmd_Sakujyo = false;
  bool Cmd_Touroku = false;
  bool Cmd_Cancel = false;
  friend bool operator==(const Edit_Buttons&, const Edit_Buttons&) = default;
};

enum class Touroku_Result {
  Written,     // the new log is in place, the list reloaded
  NotWritten,  // the rewrite could not begin (message shown), the list reloaded
  Replaced,    // the log was rewritten elsewhere: nothing written, message shown, reloaded
};

class Edit_List {
 public:
  explicit Edit_List(std::string folder) : folder_(std::move(folder)) {}

  const Edit_Data& data() const { return data_; }
  Edit_Data& data() { return data_; }
  const Edit_Buttons& buttons() const { return buttons_; }
  Update_Data& update() { return update_; }
  const std::string& folder() const { return folder_; }

  // Empties the list and disables the buttons, then reads LW10.CSV; on an
  // AppError the list stays empty.
  void Load_List();
  // The window was closed: the list and its unwritten marks go.
  void Clear();
  // "" or, when rows stand behind a Ctrl-Z that ended the list, the words
  // that say so (登録(更新) keeps them as they are, behind the listed rows).
  std::string Hidden_Rows_Notice() const;

  // A line became the selected one.
  void Lst_DataClick();
  // selected: the selected row or -1. False when there is none.
  bool Cmd_SakujyoClick(int selected);
  // Fills Update_Data from the selected row; false when there is none.
  bool Cmd_SyuuseiClick(int selected);
  // The correction dialog's 修正 wrote its texts: returns the row corrected.
  std::size_t Update_Commit(const Update_Texts& texts, std::string_view nisuu);

  // Writes the list back (see above), then reloads it. AppError when the log
  // cannot be opened or written; then nothing changed, the marks stay and
  // nothing is reloaded.
  Touroku_Result Cmd_TourokuClick(MessageService& messages);
  // The same without the reload, for a window that reloads its view itself.
  Touroku_Result Write_Back(MessageService& messages);
  void Cmd_CancelClick() { Load_List(); }

 private:
  bool IsRow(int selected) const {
    return selected >= 0 && static_cast<std::size_t>(selected) < data_.size();
  }

  std::string folder_;
  Edit_Data data_;
  Edit_Buttons buttons_;
  Update_Data update_;
};

// The message when the log was rewritten elsewhere since the list was read.
std::string Edit_Replaced_Message(const std::string& folder);

}  // namespace lw
