/*
 * Hangs up the watched line, either by running a configured command or by three chained
 * asynchronous NetworkManager calls on the system bus, and reports through a HangupDone callback
 * held in a shared pointer. The command path races a failed start, the process's exit and a
 * single-shot timer; the first to arrive reports and empties the callback. In the NetworkManager
 * path each call is made from the success handler of the one before, and any bus error becomes a
 * reason through NmFailure. Helpers are children of owner, so they go with it.
 */
#include "shell/LineHangup.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QProcess>
#include <QTimer>
#include <memory>

namespace lw {
namespace {

const QString kNmService = QStringLiteral("org.freedesktop.NetworkManager");
const QString kNmPath = QStringLiteral("/org/freedesktop/NetworkManager");

// The last line the command wrote to its error output, as its own reason.
QString LastLine(const QByteArray& bytes) {
  // Trimmed first, so a trailing newline leaves no empty last line; for error output "warn", "no
  // link", newline, the result is "no link". The reason is capped at 200 characters.
  const QList<QByteArray> lines = bytes.trimmed().split('\n');
  return QString::fromLocal8Bit(lines.isEmpty() ? QByteArray() : lines.last().trimmed()).left(200);
}

}  // namespace

void HangupByCommand(QObject* owner, const QString& commandLine, int limitMs, HangupDone done) {
  // Split into words without a shell; an empty or blank command line reports at once and makes no
  // process.
  QStringList words = QProcess::splitCommand(commandLine);
  if (words.isEmpty()) {
    done(QStringLiteral("切断のコマンドが設定されていません。"));
    return;
  }
  auto* process = new QProcess(owner);
  auto* limit = new QTimer(process);
  // Shared, so every handler sees one callback and finish can empty it, which turns later reports
  // into no-ops.
  auto report = std::make_shared<HangupDone>(std::move(done));
  const QString program = words.first();
  // Once, whichever comes first; the process goes with the last word.
  auto finish = [process, limit, report](const QString& failure) {
    if (!*report) return;
    limit->stop();
    std::exchange(*report, nullptr)(failure);
    // Signals are cut, so nothing more from the dying process reaches the handlers; the timer is a
    // child of process and goes with it.
    process->disconnect();
    process->deleteLater();
  };
  QObject::connect(
      process, &QProcess::errorOccurred, process,
      [process, finish, program](QProcess::ProcessError error) {
        // Only a failed start reports here, since such a process never emits finished; a crash
        // reports through finished as code -1.
        if (error == QProcess::FailedToStart)
          finish(
              QStringLiteral("%1 を起動できません（%2）。").arg(program, process->errorString()));
      });
  QObject::connect(process, &QProcess::finished, process,
                   [process, finish, program](int code, QProcess::ExitStatus status) {
                     // Success is a normal exit with code 0; any other end names the code and the
                     // last line of the error output.
                     if (status == QProcess::NormalExit && code == 0) return finish(QString());
                     const QString said = LastLine(process->readAllStandardError());
                     finish(QStringLiteral("%1 が失敗しました（終了コード %2）。%3")
                                .arg(program)
                                .arg(status == QProcess::NormalExit ? code : -1)
                                .arg(said));
                   });
  limit->setSingleShot(true);
  // limitMs / 1000 rounds down: 10000 reads as 10 seconds, 2500 as 2.
  QObject::connect(limit, &QTimer::timeout, process, [process, finish, program, limitMs] {
    // Reported first: the kill's own finish must not be taken for the answer.
    finish(
        QStringLiteral("%1 が %2 秒以内に終わりませんでした。").arg(program).arg(limitMs / 1000));
    // Waits up to one second for the killed process, which blocks the event loop meanwhile; finish
    // has already disconnected the handlers.
    process->kill();
    process->waitForFinished(1000);
  });
  // Standard output is discarded; only standard error is read, for the reason.
  process->setStandardOutputFile(QProcess::nullDevice());
  words.removeFirst();
  process->start(program, words);
  limit->start(limitMs);
}

namespace {

// Maps a bus error to a reason: NetworkManager is not on the bus, permission was refused, or the
// interface is not one it manages; otherwise the error's own message is given.
QString NmFailure(const QDBusError& error, const QString& interface) {
  const QString name = error.name();
  if (name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
      name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
    return QStringLiteral("NetworkManager が動いていません。");
  if (name.endsWith(QLatin1String("PermissionDenied")) ||
      name == QLatin1String("org.freedesktop.DBus.Error.AccessDenied"))
    return QStringLiteral("NetworkManager が切断を許可しませんでした（権限がありません）。");
  if (name.endsWith(QLatin1String("UnknownDevice")))
    return QStringLiteral("NetworkManager は %1 を管理していません。").arg(interface);
  return QStringLiteral("NetworkManager で切断できませんでした（%1）。").arg(error.message());
}

// One call on the bus; then(reply) on success, done(reason) on an error.
void Call(QObject* owner, const QDBusConnection& bus, const QDBusMessage& call,
          const QString& interface, const std::function<void(const QDBusMessage&)>& then,
          const std::shared_ptr<HangupDone>& done) {
  // Both the watcher and the connection's context are owner, so deleting owner drops a pending
  // answer without calling done.
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), owner);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, owner,
                   [watcher, interface, then, done] {
                     watcher->deleteLater();
                     const QDBusMessage reply = watcher->reply();
                     if (reply.type() == QDBusMessage::ErrorMessage)
                       return (*done)(NmFailure(QDBusError(reply), interface));
                     then(reply);
                   });
}

QDBusMessage NmCall(const QString& path, const QString& iface, const QString& method) {
  return QDBusMessage::createMethodCall(kNmService, path, iface, method);
}

}  // namespace

void HangupByNetworkManager(QObject* owner, const QDBusConnection& bus, const QString& interface,
                            HangupDone done) {
  auto report = std::make_shared<HangupDone>(std::move(done));
  if (!bus.isConnected()) return (*report)(QStringLiteral("システムバスに接続できません。"));
  QDBusMessage device = NmCall(kNmPath, kNmService, QStringLiteral("GetDeviceByIpIface"));
  device << interface;
  Call(
      owner, bus, device, interface,
      [owner, bus, interface, report](const QDBusMessage& reply) {
        // First answer: the device object path for the interface name.
        const QString path = reply.arguments().value(0).value<QDBusObjectPath>().path();
        QDBusMessage get =
            NmCall(path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << kNmService + QStringLiteral(".Device") << QStringLiteral("ActiveConnection");
        Call(
            owner, bus, get, interface,
            [owner, bus, interface, report](const QDBusMessage& active) {
              // The property comes wrapped in a variant; an empty path or "/" means the device has
              // no active connection.
              const QString connection = active.arguments()
                                             .value(0)
                                             .value<QDBusVariant>()
                                             .variant()
                                             .value<QDBusObjectPath>()
                                             .path();
              if (connection.isEmpty() || connection == QLatin1String("/"))
                return (*report)(QStringLiteral("%1 に有効な接続がありません。").arg(interface));
              QDBusMessage off =
                  NmCall(kNmPath, kNmService, QStringLiteral("DeactivateConnection"));
              off << QVariant::fromValue(QDBusObjectPath(connection));
              // The reply to the last call carries nothing of use; success is reported with an
              // empty reason.
              Call(
                  owner, bus, off, interface,
                  [report](const QDBusMessage&) { (*report)(QString()); }, report);
            },
            report);
      },
      report);
}

}  // namespace lw
