// One window per desktop session, on a private session bus: a second start
// raises the first and ends; without a bus the lock alone tells. The real
// programs too: a second lineward-gui ends at once, and import-reg is refused
// while the first runs.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include "shell/SingleInstance.h"

using namespace lw;

class TestSingleInstance : public QObject {
  Q_OBJECT

  QProcess daemon_;
  // Address of the private daemon shared by every test slot; it stays empty until initTestCase has
  // read it.
  QString address_;

 private slots:
  void initTestCase() {
    // The daemon prints its address on standard output; when it cannot start, the whole case is
    // skipped.
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"),
                   QStringLiteral("--print-address=1")});
    if (!daemon_.waitForStarted(5000)) QSKIP("no dbus-daemon to stand in for the session bus");
    QVERIFY(daemon_.waitForReadyRead(5000));
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
  }

  void cleanupTestCase() {
    daemon_.kill();
    daemon_.waitForFinished();
  }

  void aSecondStartRaisesTheFirstWindow() {
    QTemporaryDir run;
    // Each test makes its lock in its own temporary folder, so no lock carries over between tests.
    const std::string lock = (run.path() + QStringLiteral("/lineward.lock")).toStdString();
    // Two named connections act as two separate programs on one bus.
    QDBusConnection a = QDBusConnection::connectToBus(address_, QStringLiteral("a"));
    QDBusConnection b = QDBusConnection::connectToBus(address_, QStringLiteral("b"));
    {
      SingleInstance first(lock, a);
      QCOMPARE(first.Claim(), SingleInstance::Outcome::First);
      QWidget window;
      // Minimised and then hidden, as when sent to the tray; raising must show it again and
      // restore it.
      window.showMinimized();
      window.hide();  // in the tray
      first.SetWindow(&window);
      QSignalSpy activated(&first, &SingleInstance::activated);

      SingleInstance second(lock, b);
      // The second instance asks the first over the bus; the first emits activated once and
      // restores the window.
      QCOMPARE(second.Claim(), SingleInstance::Outcome::Raised);
      QCOMPARE(activated.size(), 1);
      QVERIFY(window.isVisible());
      QVERIFY(!window.isMinimized());
    }
    // The first gone, the next start is the first again.
    SingleInstance next(lock, b);
    // Once the first went out of scope, the lock and the bus name were released, so a new claim on
    // b is First.
    QCOMPARE(next.Claim(), SingleInstance::Outcome::First);
    QDBusConnection::disconnectFromBus(QStringLiteral("a"));
    QDBusConnection::disconnectFromBus(QStringLiteral("b"));
  }

  void withoutABusTheLockTells() {
    QTemporaryDir run;
    const std::string lock = (run.path() + QStringLiteral("/lineward.lock")).toStdString();
    // A connection that was never opened: the lock file alone decides between First and
    // AlreadyRunning.
    const QDBusConnection none(QStringLiteral("none"));
    SingleInstance first(lock, none);
    QCOMPARE(first.Claim(), SingleInstance::Outcome::First);
    SingleInstance second(lock, none);
    QCOMPARE(second.Claim(), SingleInstance::Outcome::AlreadyRunning);
  }

  void theProgramsThemselves() {
    QTemporaryDir home;
    // Points the programs at the private bus, a temporary home, config and runtime folder, the
    // offscreen platform and silent audio; removing LINEWARD_DATA leaves --data to decide the data
    // folder.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    env.remove(QStringLiteral("LINEWARD_DATA"));
    const QString data = home.path() + QStringLiteral("/data");

    QDBusConnection watcherBus = QDBusConnection::connectToBus(address_, QStringLiteral("w"));
    // The bus name's registration signals that the first program is up.
    QDBusServiceWatcher watcher(QString::fromLatin1(kBusName), watcherBus,
                                QDBusServiceWatcher::WatchForRegistration);
    QSignalSpy registered(&watcher, &QDBusServiceWatcher::serviceRegistered);
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(QStringLiteral(LW_LINEWARD_GUI), {QStringLiteral("--data"), data});
    QVERIFY(registered.wait(20000));

    QProcess second;
    second.setProcessEnvironment(env);
    // Started without --data, the second program must end with exit code 0 while the first keeps
    // running.
    second.start(QStringLiteral(LW_LINEWARD_GUI));
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(first.state(), QProcess::Running);
    // The first answered, so its start-up is done: the log is in the named folder.
    QVERIFY(QFileInfo::exists(data + QStringLiteral("/LW10.CSV")));
    // No Lineward folder appeared in the home folder, so the log went only to the --data folder.
    QVERIFY(!QFileInfo::exists(home.path() + QStringLiteral("/Lineward")));

    QProcess import;
    import.setProcessEnvironment(env);
    import.start(QStringLiteral(LW_LINEWARD), {QStringLiteral("import-reg"), data});
    QVERIFY(import.waitForFinished(20000));
    // import-reg refuses with exit code 1 and tells the user to close the window before importing.
    QCOMPARE(import.exitCode(), 1);
    QVERIFY(QString::fromUtf8(import.readAllStandardError())
                .contains(QStringLiteral("ウィンドウを閉じてから取り込んでください")));

    // Ends the first program and waits for it before the bus connection is dropped.
    first.terminate();
    QVERIFY(first.waitForFinished(20000));
    QDBusConnection::disconnectFromBus(QStringLiteral("w"));
  }
};

QTEST_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
