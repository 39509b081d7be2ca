/*
 * A Qt dialog that edits the desktop-feature settings held in the config store's extra record. The
 * constructor reads the record once to fill the controls. MakeIdleGroup builds a checkable group
 * whose check state is Idle_Hangup, and Qt disables the group's children while it is unchecked.
 * Accepting runs Save, which copies every control back into the record and then calls
 * ExtraSetteiSave. Cancelling only closes the dialog, so the record is left untouched.
 */
#include "config/ui/ExtraSetteiDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

namespace lw {
namespace {

QSpinBox* SecondsBox(int low, int high, int value, const QString& suffix, QWidget* parent) {
  auto* box = new QSpinBox(parent);
  box->setRange(low, high);
  // A stored value outside the range shows as the nearest bound, and a later Save stores that
  // clamped value.
  box->setValue(std::clamp(value, low, high));
  box->setSuffix(suffix);
  return box;
}

}  // namespace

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
  Txt_Link_Interface->setAccessibleName(QStringLiteral("自動スタート・ストップのインターフェース"));
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("保存"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
  // Save runs before accept, so the record is written before the dialog closes.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    Save();
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // The controls are stacked in this order: tray, notify, interface row, idle group, buttons.
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(CB_Tray_Close);
  layout->addWidget(CB_Notify);
  layout->addLayout(form);
  layout->addWidget(MakeIdleGroup(extra));
  layout->addWidget(buttons);
}

QGroupBox* ExtraSetteiDialog::MakeIdleGroup(const Extra_Settei& extra) {
  GB_Idle_Hangup =
      new QGroupBox(QStringLiteral("通信がなければ次の度数の前に自動で切断する"), this);
  GB_Idle_Hangup->setCheckable(true);
  GB_Idle_Hangup->setChecked(extra.Idle_Hangup);
  SE_Idle_Lead = SecondsBox(kIdleLeadMin, kIdleLeadMax, extra.Idle_Lead, QStringLiteral(" 秒前"),
                            GB_Idle_Hangup);
  SE_Idle_Quiet = SecondsBox(kIdleQuietMin, kIdleQuietMax, extra.Idle_Quiet, QStringLiteral(" 秒"),
                             GB_Idle_Hangup);
  CmB_Hangup_Way = new QComboBox(GB_Idle_Hangup);
  CmB_Hangup_Way->addItems({QStringLiteral("NetworkManager"), QStringLiteral("コマンド")});
  // Any Hangup_Way other than kHangupCommand selects the NetworkManager item at index 0.
  CmB_Hangup_Way->setCurrentIndex(extra.Hangup_Way == kHangupCommand ? 1 : 0);
  Txt_Hangup_Command = new QLineEdit(QString::fromStdString(extra.Hangup_Command), GB_Idle_Hangup);
  Txt_Hangup_Command->setPlaceholderText(QStringLiteral("例 poff"));
  // Printable ASCII: the stored text is the same in every code page.
  Txt_Hangup_Command->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[ -~]{0,200}")), Txt_Hangup_Command));

  auto* form = new QFormLayout(GB_Idle_Hangup);
  // Each label serves both as the row's text and as its field's accessible name.
  const struct {
    const char16_t* label;
    QWidget* field;
  } rows[] = {{u"判断するのは度数の終わりの", SE_Idle_Lead},
              {u"通信がないとみなす時間", SE_Idle_Quiet},
              {u"切断の方法", CmB_Hangup_Way},
              {u"切断のコマンド", Txt_Hangup_Command}};
  for (const auto& row : rows) {
    form->addRow(QString::fromUtf16(row.label), row.field);
    row.field->setAccessibleName(QString::fromUtf16(row.label));
    // A spin box's own edit is what a screen reader reaches.
    if (auto* edit = row.field->findChild<QLineEdit*>())
      edit->setAccessibleName(row.field->accessibleName());
  }
  // ShowWay and Save compare the combo index directly with kHangupCommand, so the item order must
  // follow the constants' values.
  connect(CmB_Hangup_Way, &QComboBox::currentIndexChanged, this, &ExtraSetteiDialog::ShowWay);
  // Called once here because the signal fires only when the index changes, and the edit must start
  // in the state that matches the stored way.
  ShowWay();
  return GB_Idle_Hangup;
}

// The command is asked for only when it is the way.
void ExtraSetteiDialog::ShowWay() {
  // While the group is unchecked, Qt keeps the command edit disabled whatever this sets.
  Txt_Hangup_Command->setEnabled(CmB_Hangup_Way->currentIndex() == kHangupCommand);
}

void ExtraSetteiDialog::Save() {
  Extra_Settei& extra = config_.extra();
  extra.Tray_Close = CB_Tray_Close->isChecked();
  extra.Notify = CB_Notify->isChecked();
  // The validators admit only ASCII, so the UTF-8 from toStdString is plain ASCII.
  extra.Link_Interface = Txt_Link_Interface->text().toStdString();
  extra.Idle_Hangup = GB_Idle_Hangup->isChecked();
  extra.Idle_Lead = SE_Idle_Lead->value();
  extra.Idle_Quiet = SE_Idle_Quiet->value();
  // Any index other than kHangupCommand stores kHangupNetworkManager.
  extra.Hangup_Way =
      CmB_Hangup_Way->currentIndex() == kHangupCommand ? kHangupCommand : kHangupNetworkManager;
  extra.Hangup_Command = Txt_Hangup_Command->text().toStdString();
  config_.ExtraSetteiSave();
}

}  // namespace lw
