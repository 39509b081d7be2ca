/*
 * Qt Test cases for the log edit window (TLW10_Edit), each built by an EditWindows fixture over a
 * three-row log text. Each test slot opens the window and drives it with real clicks and keys. It
 * then compares the list's rendered lines, the four button-enabled flags from Buttons, the log
 * file read back through the fixture, and the recorded message boxes. The cases cover the saved
 * window position, 削除 marks, writing back with 登録 and its LW10.UPD backup, appends and rewrites
 * made while the window is open, the ways of dropping marks, and an empty or missing log.
 */
#include <QFontInfo>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QtTest>
#include <cstdio>

#include "log/DataAccess.h"
#include "support/LogRows.h"
#include "support/RecordingMessageService.h"
#include "support/ui/EditWindows.h"
#include "support/ui/StoreReads.h"
#include "widgets/Fonts.h"

using namespace lw;
using lw::test::EditWindows;
using lw::test::kWindowConfig;
using lw::test::Line;
using lw::test::ReadInt;

namespace {

// A kind "1" row whose last field is a full-width space; kLine0 shows it as ログ with that blank as
// its day mark.
const std::string kRow0 =
    Line({"1", "20240301 21:03:15", "20240301 21:10:47", "00:07:32", "3", "　"});
// Kind "9" with day 00 in both dates; the list labels it 集約 (kLine1), so the label follows the
// kind column.
const std::string kRow1 =
    Line({"9", "20240200 00:00:00", "20240200 00:00:00", "10:00:00", "200", "超"});
const std::string kRow2 =
    Line({"1", "20240302 08:00:00", "20240303 09:00:00", "01:00:00", "20", "①"});
// Tests select rows by index 0 to 2, so this order must match the expected list lines.
const std::string kLog = kRow0 + kRow1 + kRow2;

// The list's exact rendering: three spaces, the label (ログ, 集約, or 削除/修正 once marked), four spaces,
// then each field followed by five spaces. Any change to the padding breaks every comparison
// below.
const QString kLine0 = QStringLiteral(
    "   ログ    20240301 21:03:15     20240301 21:10:47     00:07:32     3     　     ");
const QString kLine1 = QStringLiteral(
    "   集約    20240200 00:00:00     20240200 00:00:00     10:00:00     200     超     ");
const QString kLine2 = QStringLiteral(
    "   ログ    20240302 08:00:00     20240303 09:00:00     01:00:00     20     ①     ");

// 修正, 削除, 登録(更新), cancel enabled, as four flags.
QString Buttons(const TLW10_Edit& w) {
  QString s;
  // The order is fixed, so "1100" reads as 修正 and 削除 enabled while 登録 and cancel are disabled.
  for (const QPushButton* b : {w.Cmd_Syuusei, w.Cmd_Sakujyo, w.Cmd_Touroku, w.Cmd_Cancel})
    s += b->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
  return s;
}

}  // namespace

class TestEdit : public QObject {
  Q_OBJECT

 private slots:
  // Runs once before any slot, so every window below is built after the substitutions are in
  // place.
  void initTestCase() { InstallFontSubstitutions(); }

  void menuShowsTheListAtItsSavedPlace() {
    EditWindows w(kLog);
    QVERIFY(!w.edit->isVisible());
    // Set before open(), which places the window from these values, as the pos() check shows.
    w.f.config().windows().Edit_Form_X = 120;
    w.f.config().windows().Edit_Form_Y = 80;
    w.open();
    QCOMPARE(w.edit->pos(), QPoint(120, 80));
    QCOMPARE(w.edit->windowTitle(), QStringLiteral("ログ実績データ修正・削除"));
    QCOMPARE(w.edit->size(), QSize(603, 409));  // 611 x 436 with the frame
    QCOMPARE(
        w.edit->Label1->text(),
        QStringLiteral("　　　　区分　　　　 開始-日付-時間　　 　　        終了-日付-時間　　  "
                       "         通信時間　　　  度数　　日数"));
    QCOMPARE(w.edit->Label1->x(), w.edit->Lst_Data->x());
    // QRect::bottom() is y + height - 1, so a label ending on the pixel just above the list gives
    // a gap of 1.
    const int gap = w.edit->Lst_Data->y() - w.edit->Label1->geometry().bottom();
    QVERIFY(gap > 0 && gap <= 4);  // directly above the list
    QCOMPARE(QFontInfo(w.edit->Lst_Data->font()).family(), QStringLiteral("IPAGothic"));
    QCOMPARE(w.edit->Lst_Data->font().pixelSize(), 13);
    // The row height equals the 13 px font size, so each list row is one text line with no extra
    // spacing.
    QCOMPARE(w.edit->Lst_Data->sizeHintForRow(0), 13);
    QCOMPARE(w.lines(), (QStringList{kLine0, kLine1, kLine2}));
    // Nothing is selected on opening, so all four buttons start off.
    QCOMPARE(Buttons(*w.edit), QStringLiteral("0000"));
    QVERIFY(w.f.messages.messages().empty());
  }

  void buttonsFollowSelectionAndMarks() {
    EditWindows w(kLog);
    w.open();
    QTest::mouseClick(w.edit->Cmd_Sakujyo, Qt::LeftButton);  // disabled: nothing
    w.select(1);
    // Selection alone enables 修正 and 削除; 登録 and cancel wait for a pending change.
    QCOMPARE(Buttons(*w.edit), QStringLiteral("1100"));
    QTest::mouseClick(w.edit->Cmd_Sakujyo, Qt::LeftButton);
    QCOMPARE(w.line(1), QStringLiteral("   削除    20240200 00:00:00     20240200 00:00:00     "
                                       "10:00:00     200     超     "));
    QCOMPARE(w.edit->Selected(), 1);  // the line stays selected
    // A pending mark turns on 登録 and cancel as well.
    QCOMPARE(Buttons(*w.edit), QStringLiteral("1111"));
    // Moving by keyboard selects too; a second 削除 elsewhere marks that line.
    QTest::keyClick(w.edit->Lst_Data, Qt::Key_Down);
    QCOMPARE(w.edit->Selected(), 2);
    QTest::mouseClick(w.edit->Cmd_Sakujyo, Qt::LeftButton);
    QVERIFY(w.line(2).startsWith(QStringLiteral("   削除    ")));
    QCOMPARE(w.line(0), kLine0);
  }

  void tourokuWritesTheLogBackAndReloads() {
    EditWindows w(kLog);
    w.open();
    w.select(0);
    QTest::mouseClick(w.edit->Cmd_Sakujyo, Qt::LeftButton);
    QTest::mouseClick(w.edit->Cmd_Touroku, Qt::LeftButton);
    // The marked row 0 is left out when the log is rewritten, leaving kRow1 + kRow2.
    QCOMPARE(w.f.readLog(), kRow1 + kRow2);
    // The backup holds the whole log as it was before this write, including the deleted row.
    QFile backup(QString::fromStdString(LogPath(w.f.dataFolder(), "LW10.UPD")));
    QVERIFY(backup.open(QIODevice::ReadOnly));
    QCOMPARE(backup.readAll().toStdString(), kLog);
    // After writing, the list is reloaded from the new file and the selection is gone, so the
    // buttons return to "0000".
    QCOMPARE(w.lines(), (QStringList{kLine1, kLine2}));
    QCOMPARE(Buttons(*w.edit), QStringLiteral("0000"));
    QVERIFY(w.f.messages.messages().empty());
  }

  void aRowLoggedWhileOpenIsKept() {
    EditWindows w(kLog);
    w.open();
    w.select(2);
    QTest::mouseClick(w.edit->Cmd_Sakujyo, Qt::LeftButton);
    // A connection closes meanwhile.
    RecordingMessageService boxes;
    // The append reports through its own RecordingMessageService, so its messages stay out of the
    // fixture's recorder.
    QVERIFY(Log_Append(
        w.f.dataFolder(),
        {MakeDateTime(2024, 3, 10, 14, 0, 0), MakeDateTime(2024, 3, 10, 14, 5, 0), "2"}, boxes));
    const std::string logged =
        Line({"1", "20240310 14:00:00", "20240310 14:05:00", "00:05:00", "2", "　"});
    // The appended row lands after kRow2, beyond what the open list knows about.
    QCOMPARE(w.f.readLog(), kLog + logged);
    w.f.messages.clear();
    QTest::mouseClick(w.edit->Cmd_Touroku, Qt::LeftButton);
    // 登録 drops only the marked row 2 and keeps the row appended after the list was loaded.
    QCOMPARE(w.f.readLog(), kRow0 + kRow1 + logged);
    // The reload shows the two kept rows plus the appended one.
    QCOMPARE(w.lines().size(), 3);
  }

  void aLogRewrittenElsewhereIsLeftAlone() {
    EditWindows w(kLog);
    w.open();
    w.select(0);
    QTest::mouseClick(w.edit->Cmd_Sakujyo, Qt::LeftButton);
    const std::string other = kRow1 + kRow1;
    const std::string path = LogPath(w.f.dataFolder());
    {
      // The new content is written beside the log and renamed over it, so the log is replaced as a
      // whole rather than extended.
      QFile next(QString::fromStdString(path + ".x"));
      QVERIFY(next.open(QIODevice::WriteOnly));
      next.write(other.data(), static_cast<qint64>(other.size()));
    }
    QCOMPARE(std::rename((path + ".x").c_str(), path.c_str()), 0);
    QTest::mouseClick(w.edit->Cmd_Touroku, Qt::LeftButton);
    // 登録 declined: the file still holds the content written elsewhere.
    QCOMPARE(w.f.readLog(), other);
    // The message is the log path followed by the fixed text, with a CRLF between its two
    // sentences.
    QCOMPARE(w.plainBoxes(),
             QStringList{QString::fromStdString(path) +
                         QStringLiteral("ファイルが一覧を読み込んだ後に他で書き換えられたため、"
                                        "登録(更新)を取りやめました。\r\n一覧を読み込み直します。"
                                        "修正・削除はもう一度行って下さい。")});
    // The list is reloaded from the rewritten file, showing two 集約 lines, and the pending mark is
    // lost.
    QCOMPARE(w.lines(), (QStringList{kLine1, kLine1}));
    QCOMPARE(Buttons(*w.edit), QStringLiteral("0000"));
  }

  void cancelAndEscapeDropTheMarks() {
    EditWindows w(kLog);
    w.open();
    // Both passes run on the same window, so the second also checks that the first left it usable.
    for (bool byKey : {false, true}) {
      w.select(0);
      QTest::mouseClick(w.edit->Cmd_Sakujyo, Qt::LeftButton);
      if (byKey)
        QTest::keyClick(w.edit.get(), Qt::Key_Escape);
      else
        QTest::mouseClick(w.edit->Cmd_Cancel, Qt::LeftButton);
      QCOMPARE(w.lines(), (QStringList{kLine0, kLine1, kLine2}));
      QCOMPARE(Buttons(*w.edit), QStringLiteral("0000"));
    }
    // Neither way out writes the file.
    QCOMPARE(w.f.readLog(), kLog);
  }

  void closingSavesThePlaceAndDropsTheMarks() {
    EditWindows w(kLog);
    w.open();
    w.edit->move(210, 140);
    w.select(0);
    QTest::mouseClick(w.edit->Cmd_Sakujyo, Qt::LeftButton);
    // BitBtn1 closes the window, saving its position and discarding the pending mark.
    QTest::mouseClick(w.edit->BitBtn1, Qt::LeftButton);
    QVERIFY(!w.edit->isVisible());
    QCOMPARE(w.lines(), QStringList());
    // The position is read from the persisted store, not the in-memory config.
    auto store = w.f.openStore();
    QCOMPARE(ReadInt(*store, kWindowConfig, "Edit_Form_X"), 210);
    QCOMPARE(ReadInt(*store, kWindowConfig, "Edit_Form_Y"), 140);
    // Reopening shows the saved place and all three lines, since the mark was never written.
    w.open();
    QCOMPARE(w.edit->pos(), QPoint(210, 140));
    QCOMPARE(w.lines(), (QStringList{kLine0, kLine1, kLine2}));
    QCOMPARE(w.f.readLog(), kLog);
  }

  void anEmptyLogGivesAnEmptyList() {
    EditWindows w("");
    w.open();
    QCOMPARE(w.lines(), QStringList());
    // With no rows, a click in the viewport and a Down key must not select anything.
    QTest::mouseClick(w.edit->Lst_Data->viewport(), Qt::LeftButton, {}, QPoint(50, 20));
    QTest::keyClick(w.edit->Lst_Data, Qt::Key_Down);
    QCOMPARE(Buttons(*w.edit), QStringLiteral("0000"));
  }

  void aMissingLogShowsTheErrorAndAnEmptyList() {
    EditWindows w(kLog);
    // The log the fixture wrote is deleted before opening, so loading the list fails.
    std::remove(LogPath(w.f.dataFolder()).c_str());
    w.open();
    // Exactly one Error box: the log path followed by the open-failure text.
    QCOMPARE(w.f.messages.messages().size(), size_t{1});
    QCOMPARE(w.f.messages.messages()[0].type, RecordedMessage::Type::Error);
    QCOMPARE(w.f.messages.messages()[0].text,
             LogPath(w.f.dataFolder()) + "ファイルのOPENに失敗しました。");
    QCOMPARE(w.lines(), QStringList());
    QCOMPARE(Buttons(*w.edit), QStringLiteral("0000"));
  }
};

QTEST_MAIN(TestEdit)
#include "tst_edit.moc"
