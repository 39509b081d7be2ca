// Hanging up an idle line, end to end: in a private network namespace a
// virtual interface starts the watch, its real byte counters are sampled at
// each tick of a clock that stands still, and the hang-up command takes the
// link down, whose automatic stop logs the row. NetworkManager is a fake
// service on a private bus.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include "monitor/ui/LW_Main_Unit.h"
#include "shell/DesktopExtras.h"
#include "shell/LineHangup.h"
#include "support/ui/UiFixture.h"
#include "widgets/Fonts.h"

using namespace lw;
using lw::test::UiFixture;

namespace {

// Name of the interface that every interface test deletes and recreates; setUp also sets it as the
// program's Link_Interface, so the watch samples this interface's byte counters.
const char* kLink = "lwidle0";

// Runs the text through sh -c so that redirections and || work inside it; the result is true only
// when the shell exits with status 0, so a failed start or a crash counts as false.
bool Run(const QString& command) {
  return QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), command}) == 0;
}

// A notification service that keeps what it is sent.
class FakeNotifications : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  // Each Notify call appends one entry of summary, body and comma-joined actions, separated by |,
  // in the order the calls arrive; the tests index it to tell which notice came when.
  QStringList received;

  // The object is registered before the well-known name is claimed, so a client that sees the name
  // can already call Notify; the result is false if either step fails.
  bool Serve(QDBusConnection& bus) {
    return bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                              QDBusConnection::ExportAllSlots) &&
           bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
  }

 public slots:
  // The unnamed parameters follow the order of the Notify signature and are ignored; only the
  // summary, the body and the actions are kept.
  uint Notify(const QString&, uint, const QString&, const QString& summary, const QString& body,
              const QStringList& actions, const QVariantMap&, int) {
    received << summary + "|" + body + "|" + actions.join(',');
    // The new count serves as the notification id, so the first notice gets 1, the id the action
    // test sends back in ActionInvoked.
    return uint(received.size());
  }
};

// Answers for the device path that GetDeviceByIpIface returns; its only exported property,
// ActiveConnection, names the connection the hang-up deactivates.
class FakeDevice : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.NetworkManager.Device")
  Q_PROPERTY(QDBusObjectPath ActiveConnection READ active)

 public:
  // The path that a successful deactivation must receive; the NetworkManager test compares the
  // recorded deactivation with this path.
  QDBusObjectPath activePath{QStringLiteral("/org/freedesktop/NetworkManager/ActiveConnection/7")};
  QDBusObjectPath active() const { return activePath; }
};

// NetworkManager's three calls the hang-up makes; ppp0 is device 3.
class FakeNetworkManager : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.NetworkManager")

 public:
  QStringList deactivated;
  QString refuseWith;  // an error name for DeactivateConnection

 public slots:
  // Only ppp0 is known; for any other name an error reply is sent, and the caller then gets that
  // error instead of the returned path.
  QDBusObjectPath GetDeviceByIpIface(const QString& name) {
    if (name != QLatin1String("ppp0"))
      sendErrorReply(QStringLiteral("org.freedesktop.NetworkManager.UnknownDevice"),
                     QStringLiteral("No device found for the requested iface."));
    return QDBusObjectPath(QStringLiteral("/org/freedesktop/NetworkManager/Devices/3"));
  }
  void DeactivateConnection(const QDBusObjectPath& active) {
    // While refuseWith is set, the reply is that error and nothing is recorded, so the failing
    // rows expect an empty deactivated list.
    if (!refuseWith.isEmpty()) return sendErrorReply(refuseWith, QStringLiteral("Not authorized"));
    deactivated << active.path();
  }
};

// A private bus for the test's services and the program's client connection.
struct PrivateBus {
  // Starts a session-type dbus-daemon that prints its address on standard output; if it does not
  // start or print within 5 s, address stays empty and the callers skip.
  PrivateBus() {
    daemon.start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--session"), QStringLiteral("--nofork"),
                  QStringLiteral("--print-address=1")});
    if (!daemon.waitForStarted(5000) || !daemon.waitForReadyRead(5000)) return;
    address = QString::fromUtf8(daemon.readLine()).trimmed();
  }
  // The named connections are dropped before the daemon is killed, so the next test that uses the
  // names "service" and "client" connects afresh to its own bus.
  ~PrivateBus() {
    QDBusConnection::disconnectFromBus(QStringLiteral("service"));
    QDBusConnection::disconnectFromBus(QStringLiteral("client"));
    daemon.kill();
    daemon.waitForFinished();
  }
  // connectToBus under a fixed name returns the already open connection of that name, so repeated
  // calls share one connection.
  QDBusConnection service() {
    return QDBusConnection::connectToBus(address, QStringLiteral("service"));
  }
  QDBusConnection client() {
    return QDBusConnection::connectToBus(address, QStringLiteral("client"));
  }

  QProcess daemon;
  QString address;
};

}  // namespace

class TestIdleHangup : public QObject {
  Q_OBJECT

 public:
  // isolated tells whether main entered a private network namespace; without one, makeLink skips
  // the tests that touch interfaces.
  explicit TestIdleHangup(bool isolated) : isolated_(isolated) {}

 private:
  // A fresh dummy interface, down, without IPv6 (whose own packets would be
  // traffic at moments the test does not choose).
  void makeLink() {
    if (!isolated_) QSKIP("no private network namespace (needs root or user namespaces)");
    // Removes a link left over from an earlier test; the error when none exists is discarded.
    Run(QStringLiteral("ip link del %1 2>/dev/null").arg(kLink));
    // IPv6 is turned off in the default settings before the link is made, so the new interface
    // takes that setting; if the file cannot be opened, nothing is written.
    QFile v6(QStringLiteral("/proc/sys/net/ipv6/conf/default/disable_ipv6"));
    if (v6.open(QIODevice::WriteOnly)) v6.write("1");
    v6.close();
    // Falls back to an ifb interface where the dummy type cannot be added, and skips the test if
    // neither works.
    if (!Run(QStringLiteral("ip link add %1 type dummy 2>/dev/null || ip link add %1 type ifb")
                 .arg(kLink)))
      QSKIP("cannot add a dummy or ifb interface");
    QVERIFY(Run(QStringLiteral("ip addr add 10.77.0.1/24 dev %1").arg(kLink)));
  }

  static void sendTraffic() {
    const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(9);
    ::inet_pton(AF_INET, "10.77.0.2", &to.sin_addr);
    (void)!::sendto(s, "x", 1, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    ::close(s);
  }

  // The link comes up and the watch starts.
  static void start(TLW_Main& main) {
    // Bringing the link up is what starts the watch; QTRY_VERIFY keeps processing events until the
    // monitor reports Monitoring.
    QVERIFY(Run(QStringLiteral("ip link set %1 up").arg(kLink)));
    QTRY_VERIFY(main.monitor().state().Monitoring);
  }

  // Ticks, with traffic at each when asked; stops at the first hang-up try
  // when asked, so that the clock stands where it decided.
  static void tick(UiFixture& f, TLW_Main& main, DesktopExtras& extras, bool traffic, int ticks,
                   bool untilTried = false) {
    // Each tick moves the fake clock by 940 ms, runs the timer handler by hand, then drains
    // pending events; the loop also ends as soon as monitoring stops, for instance once the link
    // goes down.
    for (int i = 0; i < ticks && main.monitor().state().Monitoring; ++i) {
      // Checked before the next Advance, so after the first hang-up try the clock stays at the
      // tick that made the decision.
      if (untilTried && extras.idle().hangupsTried() > 0) return;
      if (traffic) sendTraffic();
      f.clock.Advance(940);
      main.Timer1Timer();
      QCoreApplication::processEvents();
    }
  }

  // Turns on idle hang-up by command for the test link; the command is stored as std::string in
  // the extra settings.
  static void setUp(TLW_Main& main, const QString& command) {
    Extra_Settei& e = main.config().extra();
    e.Link_Interface = kLink;
    e.Idle_Hangup = true;
    e.Hangup_Way = kHangupCommand;
    e.Hangup_Command = command.toStdString();
  }

  bool isolated_;

 private slots:
  void initTestCase() { InstallFontSubstitutions(); }

  // No traffic is sent, so the first unit is idle throughout; the hang-up command brings the link
  // down, and that ends monitoring.
  void anIdleLinkIsHungUpAndLoggedUpToThatUnit() {
    makeLink();
    PrivateBus bus;
    if (bus.address.isEmpty()) QSKIP("no dbus-daemon");
    FakeNotifications notifications;
    QDBusConnection service = bus.service();
    QVERIFY(notifications.Serve(service));

    UiFixture f;
    auto main = f.makeMain();
    setUp(*main, QStringLiteral("ip link set %1 down").arg(kLink));
    // Notifications go over the private bus's client connection; the connection named "none" has
    // never been opened, so it is not connected.
    DesktopExtras extras(*main, bus.client(), nullptr, QDBusConnection(QStringLiteral("none")));
    QSignalSpy finished(&extras.idle(), &IdleWatch::HangupFinished);
    start(*main);
    // 200 ticks of 940 ms would reach 188 s; the loop returns at the first try, which comes before
    // that.
    tick(f, *main, extras, false, 200, true);
    QTRY_COMPARE(finished.size(), 1);
    // An empty string as the signal's first argument means the hang-up succeeded.
    QCOMPARE(finished[0][0].toString(), QString());
    // The link went down: the automatic stop logged one unit, ended at the
    // tick that decided (10 s before the first unit's 190 s).
    QTRY_VERIFY(!main->monitor().state().Monitoring);
    // From start 14:00:10 to end 14:02:49 is 159 s, the 00:02:39 in the row, logged as unit 1.
    QCOMPARE(f.readLog(),
             std::string("\"1\",\"20240310 14:00:10\",\"20240310 14:02:49\",\"00:02:39\","
                         "\"1\",\"\x81\x40\"\r\n"));
    QCOMPARE(extras.idle().note(), std::string("アイドルのため切断しました（1 度数）"));
    // The red unit's notice, the warning with its action, the hang-up.
    QTRY_COMPARE(notifications.received.size(), 3);
    QCOMPARE(notifications.received[0].section('|', 0, 0), QStringLiteral("まもなく次の度数です"));
    QCOMPARE(notifications.received[1].section('|', 0, 0),
             QStringLiteral("まもなく自動切断します"));
    // The warning's entry ends with its joined actions, and the last of them is the label that
    // keeps the line for this unit.
    QVERIFY(notifications.received[1].endsWith(QStringLiteral("この度数は切断しない")));
    // The hang-up notice has an empty body and no actions, hence the two trailing separators.
    QCOMPARE(notifications.received[2], QStringLiteral("アイドルのため切断しました（1 度数）||"));
  }

  // The warning's action keeps the line for the unit under way only.
  void theWarningsActionKeepsTheLineForThisUnit() {
    makeLink();
    PrivateBus bus;
    if (bus.address.isEmpty()) QSKIP("no dbus-daemon");
    FakeNotifications notifications;
    QDBusConnection service = bus.service();
    QVERIFY(notifications.Serve(service));
    UiFixture f;
    auto main = f.makeMain();
    setUp(*main, QStringLiteral("ip link set %1 down").arg(kLink));
    // With Notify off, the count below expects only the warning, not the red unit's notice.
    main->config().extra().Notify = false;
    DesktopExtras extras(*main, bus.client(), nullptr, QDBusConnection(QStringLiteral("none")));
    start(*main);
    // 175 ticks of 940 ms come to 164.5 s of the unit.
    tick(f, *main, extras, false, 175);  // 15 s left: the warning
    QTRY_COMPARE(notifications.received.size(), 1);
    // Emits ActionInvoked from the service connection, as a notification server would, carrying id
    // 1 (the first Notify's return value) and the action key.
    QDBusMessage picked = QDBusMessage::createSignal(
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
    picked << 1u << QStringLiteral("lineward-action");
    QVERIFY(service.send(picked));
    QTRY_VERIFY(extras.idle().keptThisUnit());
    // Through the unit, then the next one is hung up at its decision.
    tick(f, *main, extras, false, 400, true);
    QCOMPARE(main->monitor().view().Dosuu, 2);
    // The kept unit caused no try, so the one try counted is the second unit's.
    QCOMPARE(extras.idle().hangupsTried(), 1);
    QTRY_VERIFY(!main->monitor().state().Monitoring);
    // The logged row ends with 2 units, the unit at which the link was taken down.
    QVERIFY(f.readLog().find("\"2\",\"\x81\x40\"\r\n") != std::string::npos);
  }

  void aLinkWithTrafficIsNotHungUp() {
    makeLink();
    UiFixture f;
    auto main = f.makeMain();
    setUp(*main, QStringLiteral("ip link set %1 down").arg(kLink));
    DesktopExtras extras(*main, QDBusConnection(QStringLiteral("none")), nullptr,
                         QDBusConnection(QStringLiteral("none")));
    start(*main);
    // 250 ticks come to 235 s, past the first unit's 190 s.
    tick(f, *main, extras, true, 250);  // into the second unit
    QVERIFY(main->monitor().state().Monitoring);
    QCOMPARE(main->monitor().view().Dosuu, 2);
    // Traffic at every tick keeps the line from being judged idle, so no try is ever made.
    QCOMPARE(extras.idle().hangupsTried(), 0);
  }

  void aFailingCommandIsReportedOnceAndTheAlarmGoesOn() {
    makeLink();
    UiFixture f;
    auto main = f.makeMain();
    // The inner shell writes to standard error and exits with 3; the failure text repeats the
    // program name, the exit code and what was written.
    setUp(*main, QStringLiteral("sh -c \"echo no permission >&2; exit 3\""));
    DesktopExtras extras(*main, QDBusConnection(QStringLiteral("none")), nullptr,
                         QDBusConnection(QStringLiteral("none")));
    QSignalSpy finished(&extras.idle(), &IdleWatch::HangupFinished);
    start(*main);
    tick(f, *main, extras, false, 200, true);
    QTRY_COMPARE(finished.size(), 1);
    // Nine more ticks stay inside unit 1, so no second try may happen and the alarm stays on.
    tick(f, *main, extras, false, 9);  // to the unit's last second: no second try
    QCOMPARE(main->monitor().view().Dosuu, 1);
    QCOMPARE(finished[0][0].toString(),
             QStringLiteral("sh が失敗しました（終了コード 3）。no permission"));
    QVERIFY(main->monitor().state().Monitoring);
    QVERIFY(main->monitor().state().Alarm_On);
    QCOMPARE(extras.idle().hangupsTried(), 1);
    QCOMPARE(
        extras.idle().note(),
        std::string("自動切断できませんでした：sh が失敗しました（終了コード 3）。no permission"));
  }

  // In the "no shell" row the failure names "true;" as the program that could not start, so the
  // command is split into words and is not handed to a shell.
  void aCommandThatCannotStartOrIsMissingIsAFailure_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("failure");
    QTest::newRow("missing") << QString() << QStringLiteral("切断のコマンドが設定されていません。");
    QTest::newRow("no such program") << QStringLiteral("/nonexistent/poff")
                                     << QStringLiteral("/nonexistent/poff を起動できません");
    QTest::newRow("no shell") << QStringLiteral("true; false")
                              << QStringLiteral("true; を起動できません");
  }
  void aCommandThatCannotStartOrIsMissingIsAFailure() {
    QFETCH(QString, command);
    QFETCH(QString, failure);
    QString got = QStringLiteral("(not called)");
    // The callback receives the failure text, or an empty string on success; kHangupLimitMs is the
    // time the command may take.
    HangupByCommand(this, command, kHangupLimitMs, [&](const QString& why) { got = why; });
    QTRY_VERIFY(got != QStringLiteral("(not called)"));
    // Only the start is compared, since the text may go on with more detail after it.
    QVERIFY2(got.startsWith(failure), qPrintable(got));
  }

  void aCommandOverItsTimeIsEnded() {
    QString got = QStringLiteral("(not called)");
    // A limit of 200 ms against a 30 s sleep forces the path where the command is ended for taking
    // too long.
    HangupByCommand(this, QStringLiteral("sleep 30"), 200, [&](const QString& why) { got = why; });
    QTRY_VERIFY(got != QStringLiteral("(not called)"));
    QVERIFY2(got.startsWith(QStringLiteral("sleep が ")) &&
                 got.endsWith(QStringLiteral("秒以内に終わりませんでした。")),
             qPrintable(got));
  }

  // An empty failure column means success; each failing row expects its exact message.
  void networkManagerDeactivatesTheInterfacesConnection_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("refuse");
    QTest::addColumn<QString>("failure");
    QTest::newRow("deactivated") << "ppp0" << QString() << QString();
    QTest::newRow("unknown interface")
        << "ppp9" << QString() << QStringLiteral("NetworkManager は ppp9 を管理していません。");
    QTest::newRow("not allowed")
        << "ppp0" << QStringLiteral("org.freedesktop.NetworkManager.PermissionDenied")
        << QStringLiteral("NetworkManager が切断を許可しませんでした（権限がありません）。");
  }
  void networkManagerDeactivatesTheInterfacesConnection() {
    QFETCH(QString, name);
    QFETCH(QString, refuse);
    QFETCH(QString, failure);
    PrivateBus bus;
    if (bus.address.isEmpty()) QSKIP("no dbus-daemon");
    FakeNetworkManager nm;
    nm.refuseWith = refuse;
    FakeDevice device;
    QDBusConnection service = bus.service();
    QVERIFY(service.registerObject(QStringLiteral("/org/freedesktop/NetworkManager"), &nm,
                                   QDBusConnection::ExportAllSlots));
    QVERIFY(service.registerObject(QStringLiteral("/org/freedesktop/NetworkManager/Devices/3"),
                                   &device, QDBusConnection::ExportAllProperties));
    QVERIFY(service.registerService(QStringLiteral("org.freedesktop.NetworkManager")));
    QString got = QStringLiteral("(not called)");
    HangupByNetworkManager(this, bus.client(), name, [&](const QString& why) { got = why; });
    QTRY_VERIFY(got != QStringLiteral("(not called)"));
    QCOMPARE(got, failure);
    // A deactivation is recorded only on success, and it carries the path read from the device's
    // ActiveConnection property.
    QCOMPARE(nm.deactivated,
             failure.isEmpty() ? QStringList{device.activePath.path()} : QStringList());
  }

  // Nothing is registered on the fresh bus, so the NetworkManager name has no owner.
  void noNetworkManagerIsAFailure() {
    PrivateBus bus;
    if (bus.address.isEmpty()) QSKIP("no dbus-daemon");
    QString got = QStringLiteral("(not called)");
    HangupByNetworkManager(this, bus.client(), QStringLiteral("ppp0"),
                           [&](const QString& why) { got = why; });
    QTRY_VERIFY(got != QStringLiteral("(not called)"));
    QCOMPARE(got, QStringLiteral("NetworkManager が動いていません。"));
  }
};

// The whole test runs in a network namespace of its own when it may make
// one, so that its interface is seen by no one else.
int main(int argc, char** argv) {
  // unshare succeeds only with root or user namespaces; the ip and sh processes started later run
  // in the same namespace.
  const bool isolated = ::unshare(CLONE_NEWNET) == 0;
  // Loopback is down in a new network namespace, so it is brought up first.
  if (isolated) QProcess::execute(QStringLiteral("ip"), {"link", "set", "lo", "up"});
  QApplication app(argc, argv);
  // Registers QDBusObjectPath with the D-Bus type system before any call carries one.
  qDBusRegisterMetaType<QDBusObjectPath>();
  TestIdleHangup test(isolated);
  return QTest::qExec(&test, argc, argv);
}

#include "tst_idle_hangup.moc"
