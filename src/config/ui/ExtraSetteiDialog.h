#pragma once
// The desktop features' settings: close to the tray, the red-unit
// notification, the interface whose link starts and stops watching, and
// hanging up that link when it is idle before the next unit.
// 保存 writes them to the store at once.

#include <QDialog>

#include "config/ConfigStore.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QSpinBox;

namespace lw {

class ExtraSetteiDialog : public QDialog {
  Q_OBJECT

 public:
  ExtraSetteiDialog(ConfigStore& config, QWidget* parent = nullptr);

  QCheckBox* CB_Tray_Close = nullptr;
  QCheckBox* CB_Notify = nullptr;
  QLineEdit* Txt_Link_Interface = nullptr;
  QGroupBox* GB_Idle_Hangup = nullptr;  // checkable: the hang-up on or off
  QSpinBox* SE_Idle_Lead = nullptr;
  QSpinBox* SE_Idle_Quiet = nullptr;
  QComboBox* CmB_Hangup_Way = nullptr;  // in the order of HangupWay
  QLineEdit* Txt_Hangup_Command = nullptr;

  // Puts the controls into the settings and saves them.
  void Save();

 private:
  QGroupBox* MakeIdleGroup(const Extra_Settei& extra);
  void ShowWay();

  ConfigStore& config_;
};

}  // namespace lw
