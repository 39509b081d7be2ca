// What the desktop matches the windows by agrees with the desktop entry, and
// Qt's own texts come in Japanese.
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include "shell/DesktopIdentity.h"

using namespace lw;

namespace {

// The value of key in the [Desktop Entry] group.
QString EntryValue(const QString& key) {
  QFile file(QStringLiteral(LW_DESKTOP_FILE));
  if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("(no desktop file)");
  for (const QByteArray& line : file.readAll().split('\n')) {
    if (line.startsWith(key.toUtf8() + '=')) return QString::fromUtf8(line.mid(key.size() + 1));
  }
  return {};
}

}  // namespace

class TestDesktopIdentity : public QObject {
  Q_OBJECT

 private slots:
  void theWindowsCarryTheEntrysNamesAndIcon() {
    SetDesktopIdentity();
    QCOMPARE(QGuiApplication::desktopFileName() + QStringLiteral(".desktop"),
             QFileInfo(QStringLiteral(LW_DESKTOP_FILE)).fileName());
    // Qt names the X11 class of every window after the application.
    QCOMPARE(QCoreApplication::applicationName(), EntryValue(QStringLiteral("StartupWMClass")));
    QCOMPARE(QString::fromLatin1(kIconName), EntryValue(QStringLiteral("Icon")));
    const QIcon icon = QApplication::windowIcon();
    QVERIFY(!icon.isNull());
    QVERIFY(!icon.pixmap(48, 48).isNull());
  }

  void qtsOwnTextsAreJapanese() {
    QVERIFY(InstallQtTranslations());
    QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("q"),
                    QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')),
             QStringLiteral("はい(Y)"));
  }
};

QTEST_MAIN(TestDesktopIdentity)
#include "tst_desktop_identity.moc"
