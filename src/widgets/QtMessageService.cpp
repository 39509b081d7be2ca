/*
 * Shows each message request as a modal QMessageBox over parent_, mapping the program's message
 * kinds and button sets onto Qt's icons, captions and standard buttons. ShowMessage and ShowError
 * take the program title as caption; MessageDlg captions by kind.
 */
#include "widgets/QtMessageService.h"

#include <QApplication>
#include <QMessageBox>

namespace lw {
namespace {

QMessageBox::Icon IconOf(MsgKind kind) {
  switch (kind) {
    case MsgKind::Information:
      return QMessageBox::Information;
    case MsgKind::Warning:
      return QMessageBox::Warning;
    case MsgKind::Error:
      return QMessageBox::Critical;
    case MsgKind::Confirmation:
      return QMessageBox::Question;
  }
  // Reached only for a value outside the enum; the box then shows no icon.
  return QMessageBox::NoIcon;
}

// The standard dialog's caption names its kind, as the toolkit's did.
QString CaptionOf(MsgKind kind) {
  switch (kind) {
    case MsgKind::Information:
      return QStringLiteral("情報");
    case MsgKind::Warning:
      return QStringLiteral("警告");
    case MsgKind::Error:
      return QStringLiteral("エラー");
    case MsgKind::Confirmation:
      return QStringLiteral("確認");
  }
  // A value outside the enum gives an empty caption.
  return {};
}

}  // namespace

void QtMessageService::ShowMessage(const std::string& text) {
  QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kAppTitle), QString::fromStdString(text),
                  QMessageBox::Ok, parent_);
  box.exec();
}

MsgResult QtMessageService::MessageDlg(const std::string& text, MsgKind kind, MsgButtons buttons) {
  const auto standard =
      buttons == MsgButtons::Ok ? QMessageBox::Ok : (QMessageBox::Yes | QMessageBox::No);
  QMessageBox box(IconOf(kind), CaptionOf(kind), QString::fromStdString(text), standard, parent_);
  const int answer = box.exec();
  // With Ok alone, the answer is not looked at: however the box closes, it counts as Ok.
  if (buttons == MsgButtons::Ok) return MsgResult::Ok;
  // Anything but Yes counts as No.
  return answer == QMessageBox::Yes ? MsgResult::Yes : MsgResult::No;
}

void QtMessageService::ShowError(const std::string& text) {
  QMessageBox box(QMessageBox::Critical, QString::fromUtf8(kAppTitle), QString::fromStdString(text),
                  QMessageBox::Ok, parent_);
  box.exec();
}

}  // namespace lw
