#pragma once
// The history and billing view: the log's rows for the billing period, a
// date range or in full, in history mode (履歴表示) or billing mode
// (課金情報集計, with a totals row that 集約 folds into the log). Created once
// after the settings dialog and then only shown and hidden; while hidden it
// still shows each new billing period in its date edits.
//
//   TLW10_Disp disp(context);     // subscribes to the program's billing period
//   disp.Open(kDispBilling);      // what the menu command 課金情報集計 does
//
// The choice of rows, the sums and the texts of the rows are the core's
// (Fill_Grid, Log_Syuuyaku); this class only shows them.

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "common/Clock.h"
#include "common/MessageService.h"
#include "config/AppContext.h"
#include "config/ConfigStore.h"
#include "history/DateEdits.h"
#include "history/Fill_Grid.h"
#include "log/KakinKikan.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace lw {

class DispModel;
class RadioGroup;

class TLW10_Disp : public QWidget {
  Q_OBJECT

 public:
  // Not a child of the main window: that one is disabled while the settings
  // dialog is open, and this one stays usable meanwhile.
  explicit TLW10_Disp(const AppContext& context, QWidget* parent = nullptr);
  ~TLW10_Disp() override;

  // The menu commands: place the window at its saved position, set the mode,
  // show it. When it is open already, only the mode and the place change.
  void Open(int dispMode);

  int Disp_Mode = kDispHistory;
  DispModel& model() { return *model_; }
  // The choice and snapshot of the fill behind the totals row, if one is shown.
  const std::optional<Disp_Fill>& fill() const { return fill_; }

  RadioGroup* RG_Sentaku_Kubun = nullptr;
  QTableView* StrGrid_Disp = nullptr;
  QGroupBox* GB_Disp = nullptr;
  QLineEdit* S_Nen = nullptr;
  QLineEdit* S_Tuki = nullptr;
  QLineEdit* S_Hi = nullptr;
  QLineEdit* E_Nen = nullptr;
  QLineEdit* E_Tuki = nullptr;
  QLineEdit* E_Hi = nullptr;
  QPushButton* LW10_Disp_Clear = nullptr;
  QPushButton* LW10_Disp_Jikkou = nullptr;
  QPushButton* LW10_Disp_Syuuyaku = nullptr;
  QPushButton* LW10_Disp_Export = nullptr;  // the rows on show to a UTF-8 CSV
  QPushButton* BitBtn1 = nullptr;

  // Asks where the export goes; an empty answer cancels. Tests answer here.
  std::function<QString()> chooseExportPath;

 public slots:
  void RG_Sentaku_KubunClick(int index);
  void S_NenExit();
  void S_TukiExit();
  void S_HiExit();
  void E_NenExit();
  void E_TukiExit();
  void E_HiExit();
  void LW10_Disp_ClearClick();
  void LW10_Disp_JikkouClick();
  void LW10_Disp_SyuuyakuClick();
  void LW10_Disp_ExportClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildWidgets();
  void BuildDateGroup();
  void BuildGrid();
  void FormShow();
  void FormClose();
  void ShowKikan(const Kakin_Kikan& kikan);
  void Set_Kakin_Kikan();
  void Jikkou();
  void Fill_Grid(int selection);
  void Clear_Grid();
  // The exit check of a date edit; false when the text was rejected.
  bool DateExit(DateEdit which, QLineEdit* edit);
  bool DateExit(QLineEdit* edit);
  // The rows the grid shows from a fill, for the export; none after クリアー,
  // a close, an aggregation or a fill that stopped on an error.
  struct Shown {
    int added = 0;
    bool totalsRow = false;
  };
  void SetShown(std::optional<Shown> shown);

  ConfigStore& config_;
  BillingPeriod& period_;
  const Clock& clock_;
  MessageService& messages_;
  DispModel* model_ = nullptr;
  std::optional<Disp_Fill> fill_;
  std::optional<Shown> shown_;
};

}  // namespace lw
