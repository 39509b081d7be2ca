#include "config/ui/ExtraSetteiDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace lw {

ExtraSetteiDialog::ExtraSetteiDialog(ConfigStore& config, QWidget* parent)
    : QDialog(parent), config_(config) {
  setWindowTitle(QStringLiteral("デスクトップ連携の設定"));
  const Extra_Settei& extra = config_.extra();
  CB_Tray_Close = new QCheckBox(QStringLiteral("閉じるボタンでトレイに入れる"), this);
  CB_Tray_Close->setChecked(extra.Tray_Close);
  CB_Notify = new QCheckBox(QStringLiteral("度数の終わりが近づいたら通知する"), this);
  CB_Notify->setChecked(extra.Notify);
  Txt_Link_Interface = new QLineEdit(QString::fromStdString(extra.Link_Interface), this);
  Txt_Link_Interface->setPlaceholderText(QStringLiteral("例 ppp0（空欄で使わない）"));
  // Wide enough for the whole example, with the edit's frame and margins.
  Txt_Link_Interface->setMinimumWidth(
      Txt_Link_Interface->fontMetrics().horizontalAdvance(Txt_Link_Interface->placeholderText()) +
      16);
  // An interface name as the kernel takes it: at most 15 characters; ASCII,
  // so the stored text is the same in every code page.
  Txt_Link_Interface->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[A-Za-z0-9._@+-]{0,15}")), Txt_Link_Interface));

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("自動スタート・ストップの\nインターフェース"), Txt_Link_Interface);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("保存"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    Save();
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(CB_Tray_Close);
  layout->addWidget(CB_Notify);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

void ExtraSetteiDialog::Save() {
  Extra_Settei& extra = config_.extra();
  extra.Tray_Close = CB_Tray_Close->isChecked();
  extra.Notify = CB_Notify->isChecked();
  extra.Link_Interface = Txt_Link_Interface->text().toStdString();
  config_.ExtraSetteiSave();
}

}  // namespace lw
