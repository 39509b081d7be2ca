/*
 * Qt Test cases for the update dialog (TLW10_Update), opened from a row of the edit window's list
 * by EditWindows::openUpdate. A four-row log covers kinds 1, 9 and an unknown "x". Fields are
 * retyped key by key with Retype. Each field is checked only when Tab leaves it, and Shown
 * flattens the dialog's labels, fields and enabled state into one string. Other cases cover 修正
 * writing the row back into the list, and the day-mark combo with the aggregate's extra 超 item.
 * They also cover every way out re-enabling the list, a 削除 mark turning into 修正, and bytes that
 * are not CP932 surviving a write-back.
 */
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include "support/LogRows.h"
#include "support/ui/EditWindows.h"
#include "widgets/Fonts.h"

using namespace lw;
using lw::test::EditWindows;
using lw::test::Line;

namespace {

// The "x" row checks a kind that is neither 1 nor 9; its dates are shown disabled like the
// aggregate's.
const std::string kLog =
    Line({"1", "20240301 21:03:15", "20240301 21:10:47", "00:07:32", "3", "　"}) +
    Line({"9", "20240200 00:00:00", "20240200 00:00:00", "10:00:00", "200", "超"}) +
    Line({"1", "20240302 08:00:00", "20240303 09:00:00", "01:00:00", "20", "①"}) +
    Line({"x", "20240304 10:00:00", "20240304 10:05:00", "00:05:00", "2", "　"});

// Compared exactly with box texts, including the CRLF line breaks.
const QString kDigits = QStringLiteral("半角の数字しか入力できません");
const QString kDate =
    QStringLiteral("年月日の構造が間違っています\r\nYYYYMMDDで入力してください。");
const QString kTime = QStringLiteral(
    "時間の構造が間違っています\r\nHH:MM:SSで入力してください。\r\n（全て半角で入力して下さい）");

// What the dialog shows, field by field.
QString Shown(const TLW10_Update& d) {
  // Disabled fields are wrapped in brackets, so one string shows both the text and whether it can
  // be edited; for example, the aggregate's start date reads "[20240200]".
  QStringList parts{d.Lbl_Kubun->text()};
  for (const QLineEdit* e : {d.S_Date, d.S_Time, d.E_Date, d.E_Time, d.Tuusin, d.Dosuu})
    parts << (e->isEnabled() ? e->text() : QStringLiteral("[%1]").arg(e->text()));
  parts << d.Cmb_Nisuu->currentText();
  return parts.join(QLatin1Char('|'));
}

// Replaces the text as a user would: select all, then type.
void Retype(QLineEdit* edit, const QString& keys) {
  // Focus must be in the field so the key clicks reach it and a later Tab leaves it.
  edit->setFocus(Qt::MouseFocusReason);
  // Ctrl+A then Backspace empties the field, so the typed text replaces the old one instead of
  // being inserted into it.
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_Backspace);
  // Key by key: QTest::keyClicks cannot send characters beyond Latin-1.
  for (QChar c : keys) {
    // ASCII goes as ordinary key clicks; anything else is sent as a text-only event with
    // Key_unknown.
    if (c.unicode() < 0x80)
      QTest::keyClick(edit, c.toLatin1());
    else
      QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

// Leaves the field the way a user does, by Tab.
void Leave(QLineEdit* edit) { QTest::keyClick(edit, Qt::Key_Tab); }

QLineEdit* Field(TLW10_Update& d, const QString& name) {
  auto* edit = d.findChild<QLineEdit*>(name);
  // qFatal stops the run on a misspelled object name instead of crashing later on null.
  if (edit == nullptr) qFatal("no edit %s", qPrintable(name));
  return edit;
}

}  // namespace

class TestUpdate : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { InstallFontSubstitutions(); }

  void opensFilledFromTheRow_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("shown");
    QTest::newRow("connection") << 0 << "ログ|20240301|21:03:15|20240301|21:10:47|00:07:32|3|　";
    // The aggregate row shows its kind as 集約, brackets its four date and time fields, and keeps 超
    // as the day mark.
    QTest::newRow("aggregate")
        << 1 << "集約|[20240200]|[00:00:00]|[20240200]|[00:00:00]|10:00:00|200|超";
    QTest::newRow("whole days") << 2 << "ログ|20240302|08:00:00|20240303|09:00:00|01:00:00|20|①";
    QTest::newRow("other kind") << 3
                                << "x|[20240304]|[10:00:00]|[20240304]|[10:05:00]|00:05:00|2|　";
  }
  void opensFilledFromTheRow() {
    QFETCH(int, row);
    QFETCH(QString, shown);
    EditWindows w(kLog);
    w.open();
    w.openUpdate(row);
    QCOMPARE(Shown(*w.update), shown);
    // The edit window stays disabled while the dialog is open.
    QVERIFY(!w.edit->isEnabled());
    QCOMPARE(w.update->windowTitle(), QStringLiteral("ログ実績データの内容修正"));
    QCOMPARE(w.update->size(), QSize(625, 149));
    // The dialog's outer frame is centered on its screen.
    QCOMPARE(w.update->frameGeometry().center(), w.update->screen()->geometry().center());
    QCOMPARE(w.update->Label2->text(),
             QStringLiteral("開始日付・時間　　終了日付・時間はログの時のみ修正可能"));
    QCOMPARE(
        w.update->Label1->text(),
        QStringLiteral("　　　　区分　　　　 開始-日付-時間　　 　　        終了-日付-時間　　  "
                       "         通信時間　　　  度数　　　　　　日数"));
    // The eleven marks, and 超 only as the shown row's own item.
    QCOMPARE(w.update->Cmb_Nisuu->count(), row == 1 ? 12 : 11);
    // Index 10 is the last of the eleven fixed marks.
    QCOMPARE(w.update->Cmb_Nisuu->itemText(10), QStringLiteral("⑩"));
  }

  void checksTheFieldLeft_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("after");
    // An empty message means no box is expected and the typed text stays; the day is not checked
    // against the month.
    QTest::newRow("day 31 of February") << "S_Date"
                                        << "20240231"
                                        << ""
                                        << "20240231";
    QTest::newRow("slashes") << "S_Date"
                             << "2024/3/1" << kDigits << "20240301";
    // An empty date gets the digits message, not the structure one, and the opening text comes
    // back.
    QTest::newRow("empty date") << "E_Date"
                                << "" << kDigits << "20240301";
    QTest::newRow("month 13") << "E_Date"
                              << "20241301" << kDate << "20240301";
    QTest::newRow("year 1899") << "S_Date"
                               << "18991231" << kDate << "20240301";
    QTest::newRow("nine digits") << "S_Date"
                                 << "202403011" << kDate << "20240301";
    QTest::newRow("23:59:59") << "S_Time"
                              << "23:59:59"
                              << ""
                              << "23:59:59";
    // Hour 24 is out of range, so the field returns to its opening "21:03:15".
    QTest::newRow("24:00:00") << "S_Time"
                              << "24:00:00" << kTime << "21:03:15";
    QTest::newRow("one-digit hour") << "E_Time"
                                    << "9:00:00" << kTime << "21:10:47";
    QTest::newRow("no seconds") << "Tuusin"
                                << "12:00" << kTime << "00:07:32";
    // A leading blank is refused in Tuusin but accepted in S_Time, as the next row shows.
    QTest::newRow("blank in Tuusin") << "Tuusin"
                                     << " 9:00:00" << kTime << "00:07:32";
    QTest::newRow("blank in S_Time") << "S_Time"
                                     << " 9:00:00"
                                     << ""
                                     << " 9:00:00";
    // A sign is accepted for units, so -1 stays.
    QTest::newRow("units -1") << "Dosuu"
                              << "-1"
                              << ""
                              << "-1";
    QTest::newRow("units 1.5") << "Dosuu"
                               << "1.5" << kDigits << "3";
    // One past the 32-bit maximum is refused with the digits message.
    QTest::newRow("units beyond 32 bits") << "Dosuu"
                                          << "2147483648" << kDigits << "3";
    QTest::newRow("full-width units") << "Dosuu"
                                      << "３" << kDigits << "3";
  }
  void checksTheFieldLeft() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, after);
    EditWindows w(kLog);
    w.open();
    w.openUpdate(0);
    QLineEdit* edit = Field(*w.update, field);
    Retype(edit, typed);
    // Retype never leaves the field, so no check has run yet.
    QVERIFY(w.plainBoxes().isEmpty());  // typing checks nothing
    Leave(edit);
    // A failed check both shows its box and puts back the text the field had at opening.
    QCOMPARE(w.plainBoxes(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(edit->text(), after);
  }

  void aWrongTextGetsTheTextShownAtOpeningBack() {
    EditWindows w(kLog);
    w.open();
    w.openUpdate(0);
    // "7" passes on leaving, but the restore target stays the text from opening.
    Retype(w.update->Dosuu, QStringLiteral("7"));
    Leave(w.update->Dosuu);
    Retype(w.update->Dosuu, QStringLiteral("x"));
    Leave(w.update->Dosuu);
    QCOMPARE(w.plainBoxes(), QStringList{kDigits});
    // Restored to "3", the opening value, not the last accepted "7".
    QCOMPARE(w.update->Dosuu->text(), QStringLiteral("3"));
  }

  void syuuseiWritesTheRowIntoTheList() {
    EditWindows w(kLog);
    w.open();
    w.openUpdate(2);
    // These fields are never left by Tab before 修正; the click on BitBtn1 is what commits them.
    Retype(w.update->E_Date, QStringLiteral("20240302"));
    Retype(w.update->Tuusin, QStringLiteral("02:30:00"));
    Retype(w.update->Dosuu, QStringLiteral("40"));
    // Index 0 is the first fixed mark, written out as the full-width blank in the line below.
    w.update->Cmb_Nisuu->setCurrentIndex(0);
    QTest::mouseClick(w.update->BitBtn1, Qt::LeftButton);
    QVERIFY(!w.update->isVisible());
    QVERIFY(w.edit->isEnabled());
    // The start is kept, the end date becomes 20240302 with its time unchanged, and the row is
    // marked 修正.
    QCOMPARE(w.line(2), QStringLiteral("   修正    20240302 08:00:00     20240302 09:00:00     "
                                       "02:30:00     40     　     "));
    QVERIFY(w.edit->Cmd_Touroku->isEnabled());
    QVERIFY(w.edit->Cmd_Cancel->isEnabled());
    QCOMPARE(w.edit->list().update().Index, std::string());  // emptied after use
    QTest::mouseClick(w.edit->Cmd_Touroku, Qt::LeftButton);
    // The prefix up to row 2 keeps rows 0 and 1 byte for byte; only row 2 is replaced, and the "x"
    // row follows unchanged.
    QCOMPARE(w.f.readLog(),
             kLog.substr(0, kLog.find("\"1\",\"20240302")) +
                 Line({"1", "20240302 08:00:00", "20240302 09:00:00", "02:30:00", "40", "　"}) +
                 Line({"x", "20240304 10:00:00", "20240304 10:05:00", "00:05:00", "2", "　"}));
    QVERIFY(w.f.messages.messages().empty());
  }

  void anAggregateRowKeepsItsDatesAndItsDayMark() {
    EditWindows w(kLog);
    w.open();
    w.openUpdate(1);
    // Only units change; 超 stays chosen as the combo's twelfth item.
    Retype(w.update->Dosuu, QStringLiteral("250"));
    QTest::mouseClick(w.update->BitBtn1, Qt::LeftButton);
    QCOMPARE(w.line(1), QStringLiteral("   修正    20240200 00:00:00     20240200 00:00:00     "
                                       "10:00:00     250     超     "));
    // Another item chosen replaces 超; the next row shows the eleven items only.
    w.openUpdate(1);
    // Choosing ⑩ replaces 超 as the row's day mark.
    w.update->Cmb_Nisuu->setCurrentIndex(10);
    QTest::mouseClick(w.update->BitBtn1, Qt::LeftButton);
    QVERIFY(w.line(1).endsWith(QStringLiteral("250     ⑩     ")));
    w.openUpdate(0);
    // Row 0 is not an aggregate, so the extra item belonged only to the previous row.
    QCOMPARE(w.update->Cmb_Nisuu->count(), 11);
  }

  void everyWayOutEnablesTheList_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("cancel button") << "cancel";
    QTest::newRow("escape") << "escape";
    QTest::newRow("close box") << "close";
  }
  void everyWayOutEnablesTheList() {
    QFETCH(QString, way);
    EditWindows w(kLog);
    w.open();
    w.openUpdate(0);
    Retype(w.update->Dosuu, QStringLiteral("9"));
    // The cancel button, Escape, and the window's close each take a separate path out of the
    // dialog.
    if (way == "cancel")
      QTest::mouseClick(w.update->BitBtn2, Qt::LeftButton);
    else if (way == "escape")
      QTest::keyClick(w.update.get(), Qt::Key_Escape);
    else
      w.update->close();
    QVERIFY(!w.update->isVisible());
    QVERIFY(w.edit->isEnabled());
    // The retyped "9" is discarded: the row keeps its ログ label.
    QVERIFY(w.line(0).startsWith(QStringLiteral("   ログ    ")));
    // With no pending change, 登録 stays off.
    QVERIFY(!w.edit->Cmd_Touroku->isEnabled());
    QVERIFY(w.plainBoxes().isEmpty());
  }

  void syuuseiChecksTheFieldStillFocused() {
    EditWindows w(kLog);
    w.open();
    w.openUpdate(0);
    Retype(w.update->Dosuu, QStringLiteral("abc"));
    w.update->BitBtn1->click();  // by key: the focus stays in the field
    // The field still holding focus is checked when 修正 is clicked.
    QCOMPARE(w.plainBoxes(), QStringList{kDigits});
    // The bad units are reset to the opening "3", yet the row is still committed as 修正.
    QVERIFY(w.line(0).endsWith(QStringLiteral("00:07:32     3     　     ")));
    QVERIFY(w.line(0).startsWith(QStringLiteral("   修正    ")));
  }

  void aRowMarkedForDeletionIsKeptWhenCorrected() {
    EditWindows w(kLog);
    w.open();
    w.select(0);
    QTest::mouseClick(w.edit->Cmd_Sakujyo, Qt::LeftButton);
    w.openUpdate(0);
    // Committing unchanged values replaces the 削除 mark with 修正, so the row is kept.
    QTest::mouseClick(w.update->BitBtn1, Qt::LeftButton);
    QVERIFY(w.line(0).startsWith(QStringLiteral("   修正    ")));
    QTest::mouseClick(w.edit->Cmd_Touroku, Qt::LeftButton);
    // The row is written back unchanged, so the file equals the original log.
    QCOMPARE(w.f.readLog(), kLog);
  }

  void bytesThatAreNoCp932AreWrittenBackUnlessRetyped() {
    // The units field and the day mark hold raw bytes, to test that untouched fields are written
    // back as they came.
    const std::string damaged =
        "\"1\",\"20240305 10:00:00\",\"20240305 10:03:00\",\"00:03:00\","
        "\"\xFF\",\"\x81\x40\"\r\n";
    EditWindows w(damaged);
    w.open();
    w.openUpdate(0);
    // The one byte that is not CP932 shows as a single replacement character.
    QCOMPARE(w.update->Dosuu->text(), QString(QChar::ReplacementCharacter));
    Retype(w.update->Tuusin, QStringLiteral("00:04:00"));
    QTest::mouseClick(w.update->BitBtn1, Qt::LeftButton);
    QTest::mouseClick(w.edit->Cmd_Touroku, Qt::LeftButton);
    QVERIFY(w.f.messages.messages().empty());
    // Only Tuusin changes; the units and day-mark bytes are written back exactly.
    QCOMPARE(w.f.readLog(),
             "\"1\",\"20240305 10:00:00\",\"20240305 10:03:00\",\"00:04:00\","
             "\"\xFF\",\"\x81\x40\"\r\n");
  }
};

QTEST_MAIN(TestUpdate)
#include "tst_update.moc"
