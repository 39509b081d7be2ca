#include "shell/SingleInstance.h"

#include <QApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace lw {
namespace {

// What the desktop needs to let the first window take the focus.
QVariantMap PlatformData() {
  QVariantMap data;
  if (const QByteArray id = qgetenv("DESKTOP_STARTUP_ID"); !id.isEmpty()) {
    data.insert(QStringLiteral("desktop-startup-id"), QString::fromUtf8(id));
  }
  if (const QByteArray token = qgetenv("XDG_ACTIVATION_TOKEN"); !token.isEmpty()) {
    data.insert(QStringLiteral("activation-token"), QString::fromUtf8(token));
  }
  return data;
}

void BringForward(QWidget& window) {
  window.show();
  window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
  window.raise();
  window.activateWindow();
  // A dialog that holds the window (the settings) comes with it.
  if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal != &window) {
    modal->raise();
    modal->activateWindow();
  }
}

}  // namespace

SingleInstance::SingleInstance(std::string lockPath, QDBusConnection bus)
    : lock_(std::move(lockPath)), bus_(std::move(bus)) {}

SingleInstance::~SingleInstance() {
  if (!registered_) return;
  bus_.unregisterService(QString::fromLatin1(kBusName));
  bus_.unregisterObject(QString::fromLatin1(kBusPath));
}

SingleInstance::Outcome SingleInstance::Claim() {
  if (lock_.Acquire() == InstanceLock::State::HeldElsewhere) {
    return ActivateRunning() ? Outcome::Raised : Outcome::AlreadyRunning;
  }
  if (!bus_.isConnected()) return Outcome::First;
  bus_.registerObject(QString::fromLatin1(kBusPath), this, QDBusConnection::ExportAllSlots);
  if (bus_.registerService(QString::fromLatin1(kBusName))) {
    registered_ = true;
    return Outcome::First;
  }
  bus_.unregisterObject(QString::fromLatin1(kBusPath));
  // The name is held by a window with another lock (another runtime folder).
  return ActivateRunning() ? Outcome::Raised : Outcome::First;
}

bool SingleInstance::ActivateRunning() {
  if (!bus_.isConnected()) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(
      QString::fromLatin1(kBusName), QString::fromLatin1(kBusPath),
      QStringLiteral("org.freedesktop.Application"), QStringLiteral("Activate"));
  call << PlatformData();
  // BlockWithGui: the window asked may live in this very process (tests).
  return bus_.call(call, QDBus::BlockWithGui, 10000).type() == QDBusMessage::ReplyMessage;
}

void SingleInstance::Activate(const QVariantMap&) {
  if (window_) BringForward(*window_);
  emit activated();
}

void SingleInstance::Open(const QStringList&, const QVariantMap& platformData) {
  Activate(platformData);
}

}  // namespace lw
