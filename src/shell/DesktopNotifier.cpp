/*
 * Sends freedesktop Notify calls on the given bus. For a notice with an action, it keeps the id
 * the service answers with, so that a later ActionInvoked signal carrying that id and the action
 * key runs the stored callback. Show sends and does not wait. ShowWithAction keeps one id and one
 * callback, so a newer action notice replaces an earlier one still waiting. The constructor
 * subscribes to ActionInvoked only when the bus is connected.
 */
#include "shell/DesktopNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

#include "shell/DesktopIdentity.h"

namespace lw {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kActionKey = QStringLiteral("lineward-action");

// Arguments in Notify's order: app name, replaces id 0 (a new notice), icon name, summary, body,
// actions as key/label pairs, hints, and expire timeout -1, which leaves the duration to the
// server.
QDBusMessage NotifyCall(const Desktop_Notice& notice, const QStringList& actions) {
  QDBusMessage call =
      QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
  call << QStringLiteral("Lineward") << 0u << QStringLiteral("lineward")
       << QString::fromStdString(notice.summary) << QString::fromStdString(notice.body) << actions
       << QVariantMap{{QStringLiteral("urgency"), QVariant::fromValue(uchar(1))},
                      {QStringLiteral("desktop-entry"), QString::fromLatin1(kDesktopEntry)}}
       << -1;
  return call;
}

}  // namespace

DesktopNotifier::DesktopNotifier(QDBusConnection bus) : bus_(std::move(bus)) {
  if (bus_.isConnected())
    bus_.connect(kService, kPath, kService, QStringLiteral("ActionInvoked"), this,
                 SLOT(ActionInvoked(uint, QString)));
}

bool DesktopNotifier::Show(const Desktop_Notice& notice) {
  if (!bus_.isConnected()) return false;
  // The answer (the notice's id) is of no use; a missing service is silent.
  return bus_.send(NotifyCall(notice, {}));
}

bool DesktopNotifier::ShowWithAction(const Desktop_Notice& notice, const QString& label,
                                     std::function<void()> onAction) {
  if (!bus_.isConnected()) return false;
  onAction_ = std::move(onAction);
  actionId_ = 0;
  auto* watcher =
      new QDBusPendingCallWatcher(bus_.asyncCall(NotifyCall(notice, {kActionKey, label})), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    const QDBusPendingReply<uint> reply = *w;
    if (reply.isValid()) actionId_ = reply.value();
    w->deleteLater();
  });
  return true;
}

void DesktopNotifier::ActionInvoked(uint id, const QString& key) {
  // An id of 0 means the reply with the id has not arrived, so an earlier signal is ignored; the
  // callback is taken out before it is called, so it runs at most once.
  if (id == 0 || id != actionId_ || key != kActionKey || !onAction_) return;
  actionId_ = 0;
  std::exchange(onAction_, nullptr)();
}

}  // namespace lw
