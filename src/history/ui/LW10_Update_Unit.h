#pragma once
// The correction dialog "ログ実績データの内容修正": one row of the maintenance
// list in edits, each checked when the focus leaves it; 修正 writes the texts
// into the list (not the file) and marks the line 修正. The maintenance window
// is disabled while this is open and enabled by every way out.
//
//   edit.Cmd_SyuuseiClick();   // fills Update_Data, disables edit, shows this
//   S_Date: "20240230" -> leave -> passes; "2024/3/1" -> leave -> the digits
//   message, and the text shown at opening comes back
//   BitBtn1 (修正) -> the row's line reads "   修正    ..." and this closes

#include <QString>
#include <QWidget>
#include <array>

#include "history/Edit_List.h"
#include "history/Update_Data.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lw {

class MessageService;

class TLW10_Update : public QWidget {
  Q_OBJECT

 public:
  // Not a child of the maintenance window, which is disabled while this is open.
  TLW10_Update(Edit_List& list, MessageService& messages, QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;
  QLabel* Lbl_Kubun = nullptr;
  QLineEdit* S_Date = nullptr;
  QLineEdit* S_Time = nullptr;
  QLineEdit* E_Date = nullptr;
  QLineEdit* E_Time = nullptr;
  QLineEdit* Tuusin = nullptr;
  QLineEdit* Dosuu = nullptr;
  QComboBox* Cmb_Nisuu = nullptr;
  QLabel* Label2 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;

 signals:
  // 修正 changed this row of the list; the dialog closed (after either way out).
  void Committed(std::size_t row);
  void Closed();

 public slots:
  void BitBtn1Click();
  void BitBtn2Click();
  void S_DateExit() { FieldExit(Update_Field::S_Date); }
  void S_TimeExit() { FieldExit(Update_Field::S_Time); }
  void E_DateExit() { FieldExit(Update_Field::E_Date); }
  void E_TimeExit() { FieldExit(Update_Field::E_Time); }
  void TuusinExit() { FieldExit(Update_Field::Tuusin); }
  void DosuuExit() { FieldExit(Update_Field::Dosuu); }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildWidgets();
  void FormShow();
  QLineEdit* Edit(Update_Field field) const;
  void FieldExit(Update_Field field);
  // The CP932 text of an edit: the bytes shown when it still reads as shown.
  std::string Stored_Text(Update_Field field) const;
  std::string Nisuu_Text() const;

  Edit_List& list_;
  MessageService& messages_;
  Update_Texts shownBytes_;                   // Shown_Text as CP932
  std::array<QString, kUpdateFields> shown_;  // Shown_Text as the edits show it
  std::string otherNisuu_;                    // a Nisuu none of the eleven items
  bool closing_ = false;
};

}  // namespace lw
