#pragma once
// Desktop notifications through the freedesktop service
// (org.freedesktop.Notifications on the session bus). Sent without waiting
// for an answer; no service, no bus or a refusal is not an error. A notice
// may carry one action; a service without actions shows it without.

#include <QDBusConnection>
#include <QObject>
#include <functional>

#include "monitor/DesktopView.h"

namespace lw {

class DesktopNotifier : public QObject {
  Q_OBJECT

 public:
  explicit DesktopNotifier(QDBusConnection bus = QDBusConnection::sessionBus());
  // False when the message could not even be sent (no bus).
  bool Show(const Desktop_Notice& notice);
  // As Show; onAction runs when the user picks the action labelled label.
  bool ShowWithAction(const Desktop_Notice& notice, const QString& label,
                      std::function<void()> onAction);

 private slots:
  void ActionInvoked(uint id, const QString& key);

 private:
  QDBusConnection bus_;
  uint actionId_ = 0;  // the notice whose action is waited for
  std::function<void()> onAction_;
};

}  // namespace lw
