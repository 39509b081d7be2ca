#pragma once
// The desktop features' settings: close to the tray, the red-unit
// notification, and the interface whose link starts and stops watching.
// 保存 writes them to the store at once.

#include <QDialog>

#include "config/ConfigStore.h"

class QCheckBox;
class QLineEdit;

namespace lw {

class ExtraSetteiDialog : public QDialog {
  Q_OBJECT

 public:
  ExtraSetteiDialog(ConfigStore& config, QWidget* parent = nullptr);

  QCheckBox* CB_Tray_Close = nullptr;
  QCheckBox* CB_Notify = nullptr;
  QLineEdit* Txt_Link_Interface = nullptr;

  // Puts the controls into the settings and saves them.
  void Save();

 private:
  ConfigStore& config_;
};

}  // namespace lw
