#pragma once
// The maintenance window "ログ実績データ修正・削除": every row of the log in a
// list, marked for deletion (削除) or corrected through TLW10_Update (修正),
// and written back by 登録(更新). The decisions live in Edit_List; this class
// shows them. Created once at start-up, shown by the main window's menu and
// hidden when closed (its unwritten marks dropped).

#include <QWidget>

#include "common/MessageService.h"
#include "config/AppContext.h"
#include "config/ConfigStore.h"
#include "history/Edit_List.h"
#include "widgets/ColumnTitles.h"

class QLabel;
class QListView;
class QPushButton;

namespace lw {

class Edit_Model;

class TLW10_Edit : public QWidget {
  Q_OBJECT

 public:
  // Not a child of another window: the correction dialog disables this one.
  explicit TLW10_Edit(const AppContext& context, QWidget* parent = nullptr);
  ~TLW10_Edit() override;

  // The correction dialog, shown by 修正 over this list.
  void setUpdateWindow(QWidget* window) { updateWindow_ = window; }
  // The menu command: at its stored place, shown, raised and active.
  void Open();

  Edit_List& list() { return list_; }
  MessageService& messages() { return messages_; }
  // Reloads the list from LW10.CSV; a failure shows the standard error box.
  void Load_List();
  // From the correction dialog: its 修正 changed row; it closed.
  void Update_Committed(std::size_t row);
  void Update_Closed();
  // The selected row, -1 when none.
  int Selected() const;

  ColumnTitles* Label1 = nullptr;
  QListView* Lst_Data = nullptr;
  QPushButton* Cmd_Syuusei = nullptr;
  QPushButton* Cmd_Sakujyo = nullptr;
  QPushButton* Cmd_Touroku = nullptr;
  QPushButton* Cmd_Cancel = nullptr;
  QPushButton* BitBtn1 = nullptr;

 public slots:
  void Lst_DataClick();
  void Cmd_SakujyoClick();
  void Cmd_SyuuseiClick();
  void Cmd_TourokuClick();
  void Cmd_CancelClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildWidgets();
  void FormShow();
  void FormClose();
  void Render_Buttons();
  void PlaceTitles();

  ConfigStore& config_;
  MessageService& messages_;
  Edit_List list_;
  Edit_Model* model_ = nullptr;
  QWidget* updateWindow_ = nullptr;
};

}  // namespace lw
