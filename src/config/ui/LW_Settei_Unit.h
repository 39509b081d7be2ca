#pragma once
// The settings dialog: shows Kyoutuu_Settei in controls, checks what is typed,
// saves it with the totals of the billing period the new closing day gives,
// and hands the 接続時間監視 / 音楽設定 choices to the monitor as they change.
// What a check, the filling and 設定保存 decide is config/SetteiUpdate's;
// this window reads its controls and applies the result.
// Created once after the main window has loaded the configuration; then only
// shown (by the main window's menu) and hidden (by 閉じる).

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "common/AlarmPlayer.h"
#include "common/Clock.h"
#include "common/MessageService.h"
#include "config/AppContext.h"
#include "config/ConfigStore.h"
#include "config/MonitorChoices.h"
#include "log/KakinKikan.h"

class QCheckBox;
class QComboBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace lw {

class RadioGroup;

// The open-file dialog of 参照: filter is "caption (*.ext);;..." and the
// list shows the captions alone, exactly as written.
std::unique_ptr<QFileDialog> MakeSoundFileDialog(QWidget* owner, const QString& filter);

class TLW_Settei : public QWidget {
  Q_OBJECT

 public:
  // Must not be a child of the main window: the main window disables itself
  // while this one is open.
  TLW_Settei(const AppContext& context, MonitorChoices& monitor, AlarmPlayer& player,
             QWidget* parent = nullptr);

  // The controls as last filled or saved; buttons light up when they differ.
  struct Kijun {
    int Setuzoku_Kansi = -1;
    QString Connect_Time, Disconnect_Time, Yen10_Time, Simebi;
    int Sound = -1;
    QString Sound_FileName;
    bool Tel_Free = false, Tel_Time = false, Total_Disp = false;
    bool II_Plan = false, RB_1200 = false, RB_3000 = false;
    friend bool operator==(const Kijun&, const Kijun&) = default;
  };

  bool Settei_Form_Set();
  bool Henkou_Check();
  Kijun Current() const;
  const Kijun& Settei_Kijun() const { return kijun_; }
  bool Henkou_Flag = false;

  // The open-file dialog; tests replace it so nothing blocks. Returns the
  // chosen path or an empty text when cancelled.
  std::function<QString(QWidget* parent, const QString& filter)> OpenDialog1;

  RadioGroup* RG_Setuzoku_Kansi = nullptr;
  QGroupBox* GB_Kansi_Time = nullptr;
  QLabel* Label5 = nullptr;
  QLineEdit* Txt_Connect_Time = nullptr;
  QLabel* Label6 = nullptr;
  QLabel* Label1 = nullptr;
  QLineEdit* Txt_Disconnect_Time = nullptr;
  QLabel* Label2 = nullptr;
  QGroupBox* GB_Charge = nullptr;
  QCheckBox* CB_Tel_Free = nullptr;
  QCheckBox* CB_Tel_Time = nullptr;
  QLabel* Label3 = nullptr;
  QLineEdit* Txt_10Yen_Time = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label7 = nullptr;
  QComboBox* Cmb_Simebi = nullptr;
  QLabel* Label8 = nullptr;
  QCheckBox* CB_II_Plan = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QRadioButton* RB_1200 = nullptr;
  QRadioButton* RB_3000 = nullptr;
  QCheckBox* CB_Total_Disp = nullptr;
  RadioGroup* RG_Sound = nullptr;
  QLineEdit* Txt_Sound_FileName = nullptr;
  QPushButton* Cmd_Brows = nullptr;
  QPushButton* Cmd_Hozon = nullptr;
  QPushButton* Cmd_Cancel = nullptr;
  QPushButton* Cmd_Close = nullptr;

 signals:
  // Closed by 閉じる or the close box; the main window waits for this.
  void Closed();

 public slots:
  // At its stored place, shown and raised.
  void Open();
  void RG_Setuzoku_KansiClick();
  void RG_SoundClick();
  void Txt_Connect_TimeChange();
  void Txt_Disconnect_TimeChange();
  void Txt_10Yen_TimeChange();
  void Cmb_SimebiChange();
  void Txt_Sound_FileNameChange();
  void CB_Tel_FreeClick();
  void CB_Tel_TimeClick();
  void CB_II_PlanClick();
  void RB_1200Click(bool checked);
  void RB_3000Click(bool checked);
  void CB_Total_DispClick();
  void Cmd_BrowsClick();
  void Cmd_HozonClick();
  void Cmd_CancelClick();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void FormCreate();
  void FormClose();
  void BuildWidgets();
  void ConnectHandlers();
  void Hozon();
  void SetPlan(int iiPlan);
  static void ClearRadio(QRadioButton* button);

  ConfigStore& config_;
  MonitorChoices& monitor_;
  BillingPeriod& period_;
  AlarmPlayer& player_;
  const Clock& clock_;
  MessageService& messages_;
  Kijun kijun_;
};

}  // namespace lw
