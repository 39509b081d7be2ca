#pragma once
// Desktop notifications through the freedesktop service
// (org.freedesktop.Notifications on the session bus). Sent without waiting
// for an answer; no service, no bus or a refusal is not an error.

#include <QDBusConnection>
#include <utility>

#include "monitor/DesktopView.h"

namespace lw {

class DesktopNotifier {
 public:
  explicit DesktopNotifier(QDBusConnection bus = QDBusConnection::sessionBus())
      : bus_(std::move(bus)) {}
  // False when the message could not even be sent (no bus).
  bool Show(const Desktop_Notice& notice);

 private:
  QDBusConnection bus_;
};

}  // namespace lw
