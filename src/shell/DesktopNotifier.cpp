#include "shell/DesktopNotifier.h"

#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

#include "shell/DesktopIdentity.h"

namespace lw {

bool DesktopNotifier::Show(const Desktop_Notice& notice) {
  if (!bus_.isConnected()) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.Notifications"),
      QStringLiteral("/org/freedesktop/Notifications"),
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
  call << QStringLiteral("Lineward") << 0u << QStringLiteral("lineward")
       << QString::fromStdString(notice.summary) << QString::fromStdString(notice.body)
       << QStringList()
       << QVariantMap{{QStringLiteral("urgency"), QVariant::fromValue(uchar(1))},
                      {QStringLiteral("desktop-entry"), QString::fromLatin1(kDesktopEntry)}}
       << -1;
  // The answer (the notice's id) is of no use; a missing service is silent.
  return bus_.send(call);
}

}  // namespace lw
