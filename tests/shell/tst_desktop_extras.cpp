// The desktop features wired to the main window: the store mark, the offer at
// start-up, automatic start and stop on a (fake) link, and the notification
// sent to a notification service on a private session bus.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QGroupBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QValidator>
#include <QtTest>

#include "config/RunMark.h"
#include "config/ui/ExtraSetteiDialog.h"
#include "monitor/ui/LW_Main_Unit.h"
#include "shell/DesktopExtras.h"
#include "support/ui/StoreReads.h"
#include "support/ui/UiFixture.h"
#include "widgets/Fonts.h"

using namespace lw;
using lw::test::UiFixture;

namespace {

const char* kBase = "SOFTWARE\\MRV\\LW10";

class FakeLinkSource final : public LinkSource {
 public:
  explicit FakeLinkSource(std::vector<LinkEvent>& pending) : pending_(pending) {}
  int Fd() const override { return -1; }
  bool IsUp(const std::string&) override { return false; }
  std::vector<LinkEvent> Read(bool& lost) override {
    lost = false;
    std::vector<LinkEvent> out;
    out.swap(pending_);
    return out;
  }

 private:
  std::vector<LinkEvent>& pending_;
};

// The notification service's one method, as a desktop's would take it.
class FakeNotifications : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  QStringList received;
  QStringList entries;  // the desktop-entry hints

 public slots:
  uint Notify(const QString& app, uint, const QString& icon, const QString& summary,
              const QString& body, const QStringList&, const QVariantMap& hints, int) {
    received << app + "|" + icon + "|" + summary + "|" + body;
    entries << hints.value(QStringLiteral("desktop-entry")).toString();
    return 1;
  }
};

void TicksToRed(UiFixture& f, TLW_Main& main) {
  for (int i = 0; i < 171; ++i) {
    f.clock.Advance(940);
    main.Timer1Timer();
  }
}

}  // namespace

class TestDesktopExtras : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { InstallFontSubstitutions(); }

  void theMarkFollowsTheWatchAndIsOfferedAtTheNextStart() {
    UiFixture f;
    {
      auto main = f.makeMain();
      DesktopExtras extras(*main, QDBusConnection(QStringLiteral("none")));
      main->LW_Count_StartClick();
      f.clock.Advance(5 * 60 * 1000);
      main->Timer1Timer();
      auto mark = Run_Mark_Load(*f.reg, kBase);
      QVERIFY(mark.has_value());
      QCOMPARE(mark->Start, MakeDateTime(2024, 3, 10, 14, 0, 0));
      QCOMPARE(mark->Seen, MakeDateTime(2024, 3, 10, 14, 5, 0));
      // The program ends here without a stop, as if killed.
    }
    auto main = f.makeMain();
    DesktopExtras extras(*main, QDBusConnection(QStringLiteral("none")));
    f.messages.setNextAnswer(MsgResult::Yes);
    extras.OfferUnfinished();
    QCOMPARE(f.messages.messages().size(), size_t(1));
    // The tick after five minutes counts the units that passed: the second had begun.
    QCOMPARE(f.readLog(),
             std::string("\"1\",\"20240310 14:00:10\",\"20240310 14:05:00\",\"00:04:50\","
                         "\"2\",\"\x81\x40\"\r\n"));
    QVERIFY(!Run_Mark_Load(*f.reg, kBase).has_value());

    // A stop by hand clears the mark; nothing is offered next time.
    main->LW_Count_StartClick();
    QVERIFY(Run_Mark_Load(*f.reg, kBase).has_value());
    main->LW_Count_StartClick();
    QVERIFY(!Run_Mark_Load(*f.reg, kBase).has_value());
  }

  void theLinkStartsAndStopsTheWatch() {
    UiFixture f;
    auto main = f.makeMain();
    main->config().extra().Link_Interface = "ppp0";
    std::vector<LinkEvent> pending;
    DesktopExtras extras(*main, QDBusConnection(QStringLiteral("none")),
                         std::make_unique<FakeLinkSource>(pending));
    pending.push_back({"ppp0", true});
    extras.PumpLink();
    QVERIFY(main->monitor().state().Monitoring);
    QCOMPARE(main->LW_Count_Start->text(), QStringLiteral("通信監視　ストップ！！"));
    f.clock.Advance(2 * 60 * 1000);
    pending.push_back({"ppp0", false});
    extras.PumpLink();
    QVERIFY(!main->monitor().state().Monitoring);
    QCOMPARE(f.readLog(),
             std::string("\"1\",\"20240310 14:00:10\",\"20240310 14:02:00\",\"00:01:50\","
                         "\"1\",\"\x81\x40\"\r\n"));

    // Not while the settings dialog has the main window disabled.
    main->setEnabled(false);
    pending.push_back({"ppp0", true});
    extras.PumpLink();
    QVERIFY(!main->monitor().state().Monitoring);
  }

  void aRedUnitIsNotifiedOnTheSessionBusUnlessTurnedOff() {
    QProcess daemon;
    daemon.start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--session"), QStringLiteral("--nofork"),
                  QStringLiteral("--print-address=1")});
    if (!daemon.waitForStarted(5000)) QSKIP("no dbus-daemon to stand in for the session bus");
    QVERIFY(daemon.waitForReadyRead(5000));
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    QDBusConnection service = QDBusConnection::connectToBus(address, QStringLiteral("service"));
    QVERIFY(service.isConnected());
    FakeNotifications notifications;
    QVERIFY(service.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &notifications,
                                   QDBusConnection::ExportAllSlots));
    QVERIFY(service.registerService(QStringLiteral("org.freedesktop.Notifications")));
    QDBusConnection client = QDBusConnection::connectToBus(address, QStringLiteral("client"));

    for (const bool on : {true, false}) {
      UiFixture f;
      auto main = f.makeMain();
      main->config().extra().Notify = on;
      DesktopExtras extras(*main, client);
      main->LW_Count_StartClick();
      TicksToRed(f, *main);
      QCOMPARE(extras.noticesSent(), on ? 1 : 0);
    }
    QTRY_COMPARE(notifications.received.size(), 1);
    QCOMPARE(notifications.received[0],
             QStringLiteral("Lineward|lineward|まもなく次の度数です|残り 0:00:19　1 度数"));
    QCOMPARE(notifications.entries, QStringList{QStringLiteral("io.github.lineward.Lineward")});

    // A silent alarm, two connections of three red units each: one notice
    // a connection, also with the red-unit notice turned off, and no box.
    {
      UiFixture f;
      f.player.failOpen = true;
      f.player.fault = AlarmFault::NoDevice;
      f.player.openError = "no audio";
      auto main = f.makeMain();
      main->config().extra().Notify = false;
      DesktopExtras extras(*main, client);
      for (int connection = 0; connection < 2; ++connection) {
        main->LW_Count_StartClick();
        for (int i = 0; i < 3 * 190; ++i) {
          f.clock.Advance(940);
          main->Timer1Timer();
        }
        main->LW_Count_StartClick();
      }
      QCOMPARE(extras.noticesSent(), 2);
      QVERIFY(f.messages.messages().empty());
    }
    const QString silent = QStringLiteral(
        "Lineward|lineward|アラームを鳴らせません|"
        "サウンドデバイスが使えないため、アラームを鳴らせません。\nno audio");
    QTRY_COMPARE(notifications.received.size(), 3);
    QCOMPARE(notifications.received.mid(1), (QStringList{silent, silent}));

    // No service at all: silent, and the watch goes on.
    UiFixture f;
    auto main = f.makeMain();
    DesktopExtras extras(*main, QDBusConnection(QStringLiteral("none")));
    main->LW_Count_StartClick();
    TicksToRed(f, *main);
    QVERIFY(f.messages.messages().empty());
    QVERIFY(main->monitor().state().Monitoring);

    QDBusConnection::disconnectFromBus(QStringLiteral("service"));
    QDBusConnection::disconnectFromBus(QStringLiteral("client"));
    daemon.kill();
    daemon.waitForFinished();
  }

  // The close box while watching ends the program without logging, as ever,
  // and leaves nothing to offer at the next start.
  void closingWhileWatchingLeavesNoMark() {
    UiFixture f;
    auto main = f.makeMain();
    DesktopExtras extras(*main, QDBusConnection(QStringLiteral("none")));
    main->show();
    main->LW_Count_StartClick();
    QVERIFY(Run_Mark_Load(*f.reg, kBase).has_value());
    QTimer::singleShot(0, main.get(), [&] { main->close(); });
    QApplication::exec();  // the close quits the loop
    QVERIFY(!Run_Mark_Load(*f.reg, kBase).has_value());
    QCOMPARE(f.readLog(), std::string());
  }

  void theSettingsDialogSavesToTheStoreAtOnce() {
    UiFixture f;
    ExtraSetteiDialog dialog(f.config());
    QVERIFY(!dialog.CB_Tray_Close->isChecked());
    QVERIFY(dialog.CB_Notify->isChecked());
    QCOMPARE(dialog.Txt_Link_Interface->text(), QString());
    dialog.CB_Tray_Close->setChecked(true);
    dialog.CB_Notify->setChecked(false);
    QTest::keyClicks(dialog.Txt_Link_Interface, QStringLiteral("ppp 0/"));
    QString wide = QStringLiteral("ｐｐｐ０");
    int at = 0;
    QCOMPARE(dialog.Txt_Link_Interface->validator()->validate(wide, at), QValidator::Invalid);
    QCOMPARE(dialog.Txt_Link_Interface->text(),
             QStringLiteral("ppp0"));  // only a name's characters
    // The idle hang-up: off at first, the command asked for only when it is the way.
    QVERIFY(!dialog.GB_Idle_Hangup->isChecked());
    QCOMPARE(dialog.SE_Idle_Lead->value(), 10);
    QCOMPARE(dialog.SE_Idle_Quiet->value(), 30);
    QVERIFY(!dialog.Txt_Hangup_Command->isEnabled());
    dialog.GB_Idle_Hangup->setChecked(true);
    dialog.SE_Idle_Lead->setValue(100);  // beyond the range: its end
    dialog.SE_Idle_Quiet->setValue(45);
    dialog.CmB_Hangup_Way->setCurrentIndex(1);
    QVERIFY(dialog.Txt_Hangup_Command->isEnabled());
    QTest::keyClicks(dialog.Txt_Hangup_Command, QStringLiteral("poff \"dsl\""));
    QString fullWidth = QStringLiteral("poff　dsl");  // ASCII only, as the interface
    QCOMPARE(dialog.Txt_Hangup_Command->validator()->validate(fullWidth, at), QValidator::Invalid);
    dialog.Save();

    auto store = f.openStore();
    const std::string key = std::string(kBase) + "\\LINUX";
    QCOMPARE(test::ReadInt(*store, key, "Tray_Close"), 1);
    QCOMPARE(test::ReadInt(*store, key, "Notify"), 0);
    QCOMPARE(test::ReadStr(*store, key, "Link_Interface"), std::string("ppp0"));
    QCOMPARE(test::ReadInt(*store, key, "Idle_Hangup"), 1);
    QCOMPARE(test::ReadInt(*store, key, "Idle_Lead"), 60);
    QCOMPARE(test::ReadInt(*store, key, "Idle_Quiet"), 45);
    QCOMPARE(test::ReadInt(*store, key, "Hangup_Way"), 1);
    QCOMPARE(test::ReadStr(*store, key, "Hangup_Command"), std::string("poff \"dsl\""));

    // Stored values out of range show at the range's end.
    f.config().extra().Idle_Lead = -7;
    f.config().extra().Hangup_Way = 9;
    ExtraSetteiDialog again(f.config());
    QCOMPARE(again.SE_Idle_Lead->value(), 3);
    QCOMPARE(again.CmB_Hangup_Way->currentIndex(), 0);
  }

  // Without a tray (offscreen has none) the close box closes as ever.
  void withoutATrayTheCloseBoxStillCloses() {
    UiFixture f;
    auto main = f.makeMain();
    main->config().extra().Tray_Close = true;
    DesktopExtras extras(*main, QDBusConnection(QStringLiteral("none")));
    main->show();
    QVERIFY(main->close());
    QVERIFY(!main->isVisible());
  }
};

QTEST_MAIN(TestDesktopExtras)
#include "tst_desktop_extras.moc"
