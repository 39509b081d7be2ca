#pragma once
// Ending the connection on the watched interface, one of two ways, without
// blocking the window; done is called once with "" or why it failed.
//
//   NetworkManager: the active connection on the interface is deactivated
//     over the system bus (GetDeviceByIpIface, the device's ActiveConnection,
//     DeactivateConnection); the desktop user needs NetworkManager's
//     permission to change network connections.
//   A command:  "poff" or "/usr/bin/poff \"my provider\"", split into words
//     at blanks (double quotes keep blanks in a word) and run without a
//     shell; ended after kHangupLimitMs.

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <functional>

namespace lw {

inline constexpr int kHangupLimitMs = 10000;

using HangupDone = std::function<void(const QString& failure)>;

// Both report through done on the owner's thread; owner must outlive them.
void HangupByCommand(QObject* owner, const QString& commandLine, int limitMs, HangupDone done);
void HangupByNetworkManager(QObject* owner, const QDBusConnection& systemBus,
                            const QString& interface, HangupDone done);

}  // namespace lw
