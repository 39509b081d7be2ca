/*
 * Drives the TLW10_Disp window through its own widgets against a fixture store and log file, then
 * checks what a user would see. Each test builds an Env, which sets the closing day, creates the
 * view and writes a four-entry log. The test then opens the view in history or billing mode, picks
 * a selection kind and runs 実行 or 集約. It reads back the model's cells, the six date edits, the
 * recorded message boxes and the log file. Expected rows are composed by small builders that
 * reproduce the grid's padded display cells joined by '|'.
 */
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>
#include <memory>

#include "history/ui/DispModel.h"
#include "history/ui/LW10_Disp_Unit.h"
#include "support/LogRows.h"
#include "support/ui/StoreReads.h"
#include "support/ui/UiFixture.h"
#include "widgets/Fonts.h"
#include "widgets/RadioGroup.h"

using namespace lw;
using lw::test::Aggr;
using lw::test::Conn;
using lw::test::kWindowConfig;
using lw::test::Line;
using lw::test::ReadInt;
using lw::test::UiFixture;

namespace {

// Conn's second argument comes out as the 度数 cell, and without a third argument the connection
// time shows as 00:05:00, as the Log rows below expect.
const std::string kFeb = Conn("20240229", "1");
const std::string kMar5 = Conn("20240305", "3");
// An aggregate record for February, holding one hour and 20 units; the rows show it with day 00
// and midnight times.
const std::string kOld9 = Aggr("202402", "01:00:00", "20");
const std::string kMar20 = Conn("20240320", "4", "00:07:30");
// The aggregate record sits between the two March connections, and the history view keeps that
// file order.
const std::string kLog = kFeb + kMar5 + kOld9 + kMar20;

// The separator row that billing mode puts between the log rows and the totals row, one arrow per
// cell.
const QString kArrow = "　  ↓|              ↓|              ↓|           ↓|       ↓|       ↓";
// One grid row as displayed: the start and end cells always read 10:00:00 and 10:05:00 of the day,
// even when the connection time differs, and the last cell holds a single full-width space.
QString Shown(const QString& label, const QString& ymd, const QString& tuusin,
              const QString& units) {
  return label + "|    " + ymd + " 10:00:00|    " + ymd + " 10:05:00|      " + tuusin + "|       " +
         units + "|       　";
}
QString Log(const QString& ymd, const QString& units, const QString& tuusin = "00:05:00") {
  return Shown("　  ログ", ymd, tuusin, units);
}
// The totals row uses the month with day 00 and midnight for both start and end, so "202403" gives
// "20240300 00:00:00" twice.
QString Totals(const QString& ym, const QString& tuusin, const QString& units) {
  return "　  集約|    " + ym + "00 00:00:00|    " + ym + "00 00:00:00|      " + tuusin +
         "|       " + units + "|       　";
}

// The view created once the store is loaded, as start-up does; the billing
// month is the calendar month (today 2024-03-10).
struct Env {
  UiFixture f;
  std::unique_ptr<TLW10_Disp> disp;

  Env() {
    f.config().settei().Simebi = 5;
    disp = std::make_unique<TLW10_Disp>(f.context());
    // The log is written after the view exists; the tests rewrite it freely before filling, so a
    // fill takes whatever the file holds when 実行 runs.
    f.writeLog(kLog);
  }
  // An empty grid still has one row, which reads as "|||||": six empty cells joined by five bars.
  QStringList rows() const {
    QStringList out;
    const DispModel& m = disp->model();
    for (int r = 0; r < m.rowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < m.columnCount(); ++c)
        cells << m.data(m.index(r, c), Qt::DisplayRole).toString();
      out << cells.join('|');
    }
    return out;
  }
  QStringList dates() const {
    return {disp->S_Nen->text(), disp->S_Tuki->text(), disp->S_Hi->text(),
            disp->E_Nen->text(), disp->E_Tuki->text(), disp->E_Hi->text()};
  }
  QStringList boxes() const {
    QStringList out;
    // Messages come out in the order they were recorded; any type other than Plain or Dialog is
    // labelled "error".
    for (const RecordedMessage& m : f.messages.messages()) {
      const char* type = m.type == RecordedMessage::Type::Plain    ? "plain"
                         : m.type == RecordedMessage::Type::Dialog ? "dialog"
                                                                   : "error";
      out << QString::fromUtf8(type) + ": " + QString::fromStdString(m.text);
    }
    return out;
  }
  // Chooses a selection kind as a click does and runs 実行.
  void fill(int selection) {
    disp->RG_Sentaku_Kubun->button(selection)->click();
    disp->LW10_Disp_Jikkou->click();
  }
  // Visibility relative to the view, so a child's state can be checked before Open or after the
  // window is hidden.
  bool visible(QWidget* w) const { return w->isVisibleTo(disp.get()); }
};

// The confirmation asked before 集約, with the CRLF breaks kept exactly as recorded.
const QString kConfirm = QStringLiteral(
    "dialog: "
    "Ｙｅｓで集約するとログデータは\r\n集約レコードのみになり復元することが出来なくなります。"
    "\r\nよろしいですか？");

}  // namespace

class TestDisp : public QObject {
  Q_OBJECT

 private slots:
  // Runs once before any test slot.
  void initTestCase() { InstallFontSubstitutions(); }

  void layout_isAsDesigned() {
    Env e;
    TLW10_Disp& d = *e.disp;
    QCOMPARE(d.size(), QSize(603, 409));
    QCOMPARE(d.font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
    QCOMPARE(d.font().pixelSize(), 12);
    QVERIFY(d.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(d.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    const struct {
      QWidget* w;
      QRect place;
      const char* text;
    } controls[] = {
        {d.RG_Sentaku_Kubun, {8, 8, 209, 41}, "選択区分"},
        {d.StrGrid_Disp, {16, 72, 570, 297}, ""},
        {d.GB_Disp, {224, 8, 361, 49}, ""},
        {d.LW10_Disp_Clear, {55, 376, 80, 25}, "クリアー"},
        {d.LW10_Disp_Jikkou, {180, 376, 80, 25}, "実行"},
        {d.LW10_Disp_Syuuyaku, {310, 376, 80, 25}, "集約"},
        {d.BitBtn1, {485, 376, 80, 25}, "閉じる(&C)"},
    };
    // Buttons are checked by text and group boxes by title; the grid, being neither, is checked by
    // geometry alone.
    for (const auto& c : controls) {
      QCOMPARE(c.w->geometry(), c.place);
      if (auto* b = qobject_cast<QPushButton*>(c.w)) QCOMPARE(b->text(), QString::fromUtf8(c.text));
      if (auto* g = qobject_cast<QGroupBox*>(c.w)) QCOMPARE(g->title(), QString::fromUtf8(c.text));
    }
    for (int i = 0; i < 3; ++i) {
      QCOMPARE(d.RG_Sentaku_Kubun->button(i)->text(),
               (QStringList{"今月分", "全て", "範囲指定"}).at(i));
    }
    // No selection kind is chosen when the view is created.
    QCOMPARE(d.RG_Sentaku_Kubun->itemIndex(), -1);
    QVERIFY(!e.visible(d.LW10_Disp_Syuuyaku));

    // Edits left to right inside the group, with their widths and units.
    const QLineEdit* edits[] = {d.S_Nen, d.S_Tuki, d.S_Hi, d.E_Nen, d.E_Tuki, d.E_Hi};
    const int widths[] = {33, 28, 27, 33, 28, 27};
    // Each edit must start right of the previous edit's right edge, which proves the left-to-right
    // order, and the last one must end inside the group.
    int right = 0;
    for (int i = 0; i < 6; ++i) {
      QCOMPARE(edits[i]->parentWidget(), d.GB_Disp);
      QCOMPARE(edits[i]->width(), widths[i]);
      QVERIFY(edits[i]->x() > right);
      right = edits[i]->geometry().right();
    }
    QVERIFY(right < d.GB_Disp->width());
    QStringList units;
    // The labels are taken in child order, so this also checks how they are interleaved with the
    // edits.
    for (const QLabel* l : d.GB_Disp->findChildren<QLabel*>()) units << l->text();
    QCOMPARE(units, (QStringList{"年", "月", "日～", "年", "月", "日"}));

    // The grid: six columns with their widths and headers, rows of 16 pixels, 2 rows.
    const QHeaderView* header = d.StrGrid_Disp->horizontalHeader();
    const int columnWidths[] = {55, 129, 125, 99, 75, 77};
    const QStringList headers{"　　区分",      "　　開始-日付-時間", "　　終了-日付-時間",
                              "　　 通信時間", "　　 度数",          "　　日数"};
    QCOMPARE(d.model().columnCount(), 6);
    for (int c = 0; c < 6; ++c) {
      QCOMPARE(header->sectionSize(c), columnWidths[c]);
      QCOMPARE(d.model().headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), headers.at(c));
    }
    QVERIFY(d.StrGrid_Disp->verticalHeader()->isHidden());
    QCOMPARE(d.StrGrid_Disp->verticalHeader()->defaultSectionSize(), 16);
    QCOMPARE(d.StrGrid_Disp->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(e.rows(), QStringList{"|||||"});
  }

  void menuCommand_opensTheViewInItsMode_data() {
    QTest::addColumn<bool>("billing");
    QTest::addColumn<QString>("caption");
    QTest::newRow("履歴表示") << false << "履歴表示";
    QTest::newRow("課金情報集計") << true << "課金情報集計";
  }
  void menuCommand_opensTheViewInItsMode() {
    QFETCH(bool, billing);
    QFETCH(QString, caption);
    Env e;
    e.f.config().windows().Disp_Form_X = 50;
    e.f.config().windows().Disp_Form_Y = 60;
    // Disp_Mode becomes 2 for billing and 1 for history; the dates shown are the current billing
    // period, March 2024 here.
    e.disp->Open(billing ? kDispBilling : kDispHistory);
    QVERIFY(e.disp->isVisible());
    QCOMPARE(e.disp->pos(), QPoint(50, 60));
    QCOMPARE(e.disp->Disp_Mode, billing ? 2 : 1);
    QCOMPARE(e.disp->windowTitle(), caption);
    QCOMPARE(e.dates(), (QStringList{"2024", "03", "01", "2024", "03", "31"}));
    // With no selection kind chosen, the date group stays hidden.
    QVERIFY(!e.visible(e.disp->GB_Disp));
    QVERIFY(e.disp->LW10_Disp_Jikkou->isEnabled());
    QVERIFY(!e.visible(e.disp->LW10_Disp_Syuuyaku));
    QCOMPARE(e.rows(), QStringList{"|||||"});
    QVERIFY(e.boxes().isEmpty());
  }

  void secondMenuCommand_changesOnlyTheModeAndThePlace() {
    Env e;
    e.disp->Open(kDispBilling);
    e.fill(kZenbu);
    const QStringList filled = e.rows();
    e.disp->move(300, 200);
    e.disp->Open(kDispHistory);
    QCOMPARE(e.disp->Disp_Mode, 1);
    // The reopened window leaves the place it was dragged to and lands at 0,0 here. The caption
    // stays that of the first mode, and the filled rows and 集約 stay as well.
    QCOMPARE(e.disp->pos(), QPoint(0, 0));
    QCOMPARE(e.disp->windowTitle(), QStringLiteral("課金情報集計"));
    QCOMPARE(e.rows(), filled);
    QVERIFY(e.visible(e.disp->LW10_Disp_Syuuyaku));
  }

  void fill_showsTheRowsOfTheSelection_data() {
    QTest::addColumn<bool>("billing");
    QTest::addColumn<int>("selection");
    QTest::addColumn<QStringList>("rows");
    // History mode lists every record in file order, including the February aggregate with its
    // 00:00:00 times.
    QTest::newRow("history, all") << false << int(kZenbu)
                                  << QStringList{Log("20240229", "1"), Log("20240305", "3"),
                                                 Shown("　  集約", "20240200", "01:00:00", "20")
                                                     .replace(" 10:00:00", " 00:00:00")
                                                     .replace(" 10:05:00", " 00:00:00"),
                                                 Log("20240320", "4", "00:07:30")};
    // Billing mode leaves the aggregate record out and sums only the connections: 5:00 + 5:00 +
    // 7:30 = 17:30 and 1 + 3 + 4 = 8, labelled with the month 202403.
    QTest::newRow("billing, all") << true << int(kZenbu)
                                  << QStringList{Log("20240229", "1"), Log("20240305", "3"),
                                                 Log("20240320", "4", "00:07:30"), kArrow,
                                                 Totals("202403", "00:17:30", "8")};
    // This month means March only, so the 29 February connection drops out.
    QTest::newRow("history, this month")
        << false << int(kKongetu)
        << QStringList{Log("20240305", "3"), Log("20240320", "4", "00:07:30")};
    // The March totals are 5:00 + 7:30 = 12:30 and 3 + 4 = 7.
    QTest::newRow("billing, this month")
        << true << int(kKongetu)
        << QStringList{Log("20240305", "3"), Log("20240320", "4", "00:07:30"), kArrow,
                       Totals("202403", "00:12:30", "7")};
  }
  void fill_showsTheRowsOfTheSelection() {
    QFETCH(bool, billing);
    QFETCH(int, selection);
    QFETCH(QStringList, rows);
    Env e;
    e.disp->Open(billing ? kDispBilling : kDispHistory);
    e.fill(selection);
    QCOMPARE(e.rows(), rows);
    QVERIFY(e.boxes().isEmpty());
    // After a fill 実行 stays disabled, 集約 shows only in billing mode, and the date group shows for
    // every kind except 全て.
    QVERIFY(!e.disp->LW10_Disp_Jikkou->isEnabled());
    QCOMPARE(e.visible(e.disp->LW10_Disp_Syuuyaku), billing);
    QCOMPARE(e.visible(e.disp->GB_Disp), selection != kZenbu);

    // Another choice does not enable 実行 again; クリアー does.
    e.disp->RG_Sentaku_Kubun->button(kHanisitei)->click();
    QVERIFY(!e.disp->LW10_Disp_Jikkou->isEnabled());
    e.disp->LW10_Disp_Clear->click();
    QCOMPARE(e.rows(), QStringList{"|||||"});
    QCOMPARE(e.disp->RG_Sentaku_Kubun->itemIndex(), -1);
    QVERIFY(!e.visible(e.disp->GB_Disp));
    QVERIFY(!e.visible(e.disp->LW10_Disp_Syuuyaku));
    QVERIFY(e.disp->LW10_Disp_Jikkou->isEnabled());
  }

  void range_takesTheDatesAcceptedOnLeavingTheEdits() {
    Env e;
    e.disp->Open(kDispBilling);
    e.disp->RG_Sentaku_Kubun->button(kHanisitei)->click();
    QVERIFY(e.disp->GB_Disp->isEnabled());
    e.disp->S_Tuki->setText("2");
    // The Exit handlers are called directly to accept each edit; "2" is stored as "02", and each
    // handler updates the period that 実行 then uses.
    e.disp->S_TukiExit();
    e.disp->S_Hi->setText("29");
    e.disp->S_HiExit();
    e.disp->E_Hi->setText("5");
    e.disp->E_HiExit();
    QCOMPARE(e.dates(), (QStringList{"2024", "02", "29", "2024", "03", "05"}));
    e.disp->LW10_Disp_Jikkou->click();
    // 29 February to 5 March takes the first two connections, giving 10:00 and 1 + 3 = 4. The
    // totals row is labelled with the start month, 202402, and the February aggregate is not
    // counted.
    QCOMPARE(e.rows(), (QStringList{Log("20240229", "1"), Log("20240305", "3"), kArrow,
                                    Totals("202402", "00:10:00", "4")}));
  }

  void emptyResult_showsTaisyouNasiWithoutTotals() {
    Env e;
    // Only February entries remain, so this month finds nothing.
    e.f.writeLog(kFeb + kOld9);
    e.disp->Open(kDispBilling);
    e.fill(kKongetu);
    // The 対象無し text sits in the second cell, no totals row follows, and 集約 stays hidden.
    QCOMPARE(e.rows(), QStringList{"|      対象無し||||"});
    QVERIFY(!e.visible(e.disp->LW10_Disp_Syuuyaku));
  }

  void jikkou_refusesWithItsMessage_data() {
    QTest::addColumn<int>("selection");
    QTest::addColumn<QString>("endYear");
    QTest::addColumn<QString>("box");
    // A selection of -1 means no kind is clicked at all.
    QTest::newRow("no selection") << -1 << ""
                                  << "plain: 選択区分が設定されていません。";
    QTest::newRow("end before start") << int(kHanisitei) << "2023"
                                      << "plain: 日付の大小関係が矛盾しています。";
    // E_NenExit raises no box for "-5"; the refusal comes only at 実行, as an error-type box.
    QTest::newRow("negative end year") << int(kHanisitei) << "-5"
                                       << "error: 日付「00-50331」は数値ではありません。";
  }
  void jikkou_refusesWithItsMessage() {
    QFETCH(int, selection);
    QFETCH(QString, endYear);
    QFETCH(QString, box);
    Env e;
    e.disp->Open(kDispBilling);
    if (selection >= 0) e.disp->RG_Sentaku_Kubun->button(selection)->click();
    if (!endYear.isEmpty()) {
      e.disp->E_Nen->setText(endYear);
      e.disp->E_NenExit();
    }
    e.disp->LW10_Disp_Jikkou->click();
    QCOMPARE(e.boxes(), QStringList{box});
    QCOMPARE(e.rows(), QStringList{"|||||"});
    QVERIFY(e.disp->LW10_Disp_Jikkou->isEnabled());
    // When the end date precedes the start, the focus goes to the start year edit.
    if (endYear == "2023") QCOMPARE(e.disp->focusWidget(), e.disp->S_Nen);
  }

  void dateEdit_isCheckedWhenTheFocusLeavesIt_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("box");
    QTest::newRow("month padded") << "S_Tuki"
                                  << "2"
                                  << "02"
                                  << "";
    // A five-digit year is cut down to four digits, and a year of 0 is padded to "0000".
    QTest::newRow("five-digit year") << "S_Nen"
                                     << "12023"
                                     << "2023"
                                     << "";
    QTest::newRow("end year 0") << "E_Nen"
                                << "0"
                                << "0000"
                                << "";
    // A refused text is emptied from the edit and answered with a plain box.
    QTest::newRow("day out of range") << "E_Hi"
                                      << "32"
                                      << ""
                                      << "plain: 終了日は１～３１の数値でなければなりません。";
    QTest::newRow("year not a number") << "S_Nen"
                                       << "abc"
                                       << ""
                                       << "plain: 開始年は数値でなければなりません。";
  }
  void dateEdit_isCheckedWhenTheFocusLeavesIt() {
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, box);
    Env e;
    e.disp->Open(kDispBilling);
    // The window must be active so that the focus changes below really move focus in and out of
    // the edit.
    QVERIFY(QTest::qWaitForWindowActive(e.disp.get()));
    e.disp->RG_Sentaku_Kubun->button(kHanisitei)->click();
    auto* field = e.disp->findChild<QLineEdit*>(edit);
    // Snapshot of the period, so a refused edit can be shown to leave the stored value untouched.
    const Kakin_Kikan before = e.f.period.kikan();
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, typed);
    e.disp->LW10_Disp_Clear->setFocus(Qt::TabFocusReason);  // leaves the edit
    QCOMPARE(field->text(), shown);
    QCOMPARE(e.boxes(), box.isEmpty() ? QStringList{} : QStringList{box});
    const Kakin_Kikan& now = e.f.period.kikan();
    const QStringList texts{
        QString::fromStdString(now.Start_Nen), QString::fromStdString(now.Start_Tuki),
        QString::fromStdString(now.Start_Hi),  QString::fromStdString(now.End_Nen),
        QString::fromStdString(now.End_Tuki),  QString::fromStdString(now.End_Hi)};
    const int at = QStringList{"S_Nen", "S_Tuki", "S_Hi", "E_Nen", "E_Tuki", "E_Hi"}.indexOf(edit);
    // An accepted text is written to the matching period field. On refusal the field keeps its old
    // value, and only the S_Nen and E_Hi cases refuse.
    if (box.isEmpty()) {
      QCOMPARE(texts.at(at), shown);
    } else {
      QCOMPARE(e.disp->focusWidget(), field);  // the focus goes back
      QCOMPARE(texts.at(at).toStdString(), (at == 0 ? before.Start_Nen : before.End_Hi));
    }
  }

  // Enter in a date edit checks its text as leaving it does before it goes
  // on to 実行 and 集約; the totals row and the log take the dates accepted.
  void dateEdit_enterChecksTheTextFirst_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("box");
    // "3" is padded to "03", and Return then runs 実行 over the March rows.
    QTest::newRow("month without its zero")
        << "S_Tuki"
        << "3"
        << QStringList{Log("20240305", "3"), Log("20240320", "4", "00:07:30"), kArrow,
                       Totals("202403", "00:12:30", "7")}
        << "";
    // A refused text stops Return before 実行, so the grid stays empty.
    QTest::newRow("year not a number")
        << "S_Nen"
        << "abc" << QStringList{"|||||"} << "plain: 開始年は数値でなければなりません。";
  }
  void dateEdit_enterChecksTheTextFirst() {
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QStringList, rows);
    QFETCH(QString, box);
    Env e;
    e.disp->Open(kDispBilling);
    QVERIFY(QTest::qWaitForWindowActive(e.disp.get()));
    e.disp->RG_Sentaku_Kubun->button(kHanisitei)->click();
    auto* field = e.disp->findChild<QLineEdit*>(edit);
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, typed);
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(e.rows(), rows);
    QCOMPARE(e.boxes(), box.isEmpty() ? QStringList{} : QStringList{box});
    if (!box.isEmpty()) {
      QCOMPARE(field->text(), QString());
      QCOMPARE(e.disp->focusWidget(), field);
      return;
    }
    // With 実行 now disabled, a second Return goes to 集約.
    QCOMPARE(field->text(), QStringLiteral("03"));
    e.f.messages.setNextAnswer(MsgResult::Yes);
    QTest::keyClick(field, Qt::Key_Return);  // 集約
    // Answered Yes, the two March connections fold into one aggregate record (12:30, 7 units),
    // which takes the place of the first March entry ahead of the February aggregate.
    QCOMPARE(e.f.readLog(), kFeb + Aggr("202403", "00:12:30", "7") + kOld9);
  }

  // 集約 disables the date group, which takes the focus from an edit: that is
  // no leaving, and a text typed there is not checked.
  void aggregation_checksNoDateEditOnTheWay() {
    Env e;
    e.disp->Open(kDispBilling);
    QVERIFY(QTest::qWaitForWindowActive(e.disp.get()));
    e.fill(kHanisitei);
    e.disp->S_Nen->setFocus();
    e.disp->S_Nen->selectAll();
    // The invalid text is left in the edit while 集約 runs.
    QTest::keyClicks(e.disp->S_Nen, "abc");
    e.f.messages.setNextAnswer(MsgResult::Yes);
    e.disp->LW10_Disp_Syuuyaku->click();
    QCOMPARE(e.boxes(), (QStringList{kConfirm, "plain: 表示していた、対象データを集約しました。"}));
    QCOMPARE(e.f.readLog(), kFeb + Aggr("202403", "00:12:30", "7") + kOld9);
    // The start year still reads 2024, so "abc" was never accepted.
    QCOMPARE(e.f.period.kikan().Start_Nen, std::string("2024"));
  }

  void aggregation_asksThenRewritesOrNot_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("historyAfterFill");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QByteArray>("log");
    const QByteArray kept = QByteArray::fromStdString(kLog);
    QTest::newRow("Yes") << int(MsgResult::Yes) << false
                         << QStringList{kConfirm, "plain: 表示していた、対象データを集約しました。"}
                         << QByteArray::fromStdString(kFeb + Aggr("202403", "00:12:30", "7") +
                                                      kOld9);
    QTest::newRow("No") << int(MsgResult::No) << false << QStringList{kConfirm} << kept;
    // Switching to history mode after a billing fill makes 集約 do nothing: no box, and the log is
    // unchanged.
    QTest::newRow("mode 1 since the fill") << int(MsgResult::Yes) << true << QStringList{} << kept;
  }
  void aggregation_asksThenRewritesOrNot() {
    QFETCH(int, answer);
    QFETCH(bool, historyAfterFill);
    QFETCH(QStringList, boxes);
    QFETCH(QByteArray, log);
    Env e;
    e.disp->Open(kDispBilling);
    e.fill(kKongetu);
    QCOMPARE(e.rows().size(), 4);
    if (historyAfterFill) e.disp->Open(kDispHistory);
    e.f.messages.setNextAnswer(MsgResult(answer));
    e.disp->LW10_Disp_Syuuyaku->click();
    QCOMPARE(e.boxes(), boxes);
    QCOMPARE(QByteArray::fromStdString(e.f.readLog()), log);
    // The LW10.OLD file exists only when the aggregation went through, that is, when both boxes
    // were shown.
    QCOMPARE(QFile::exists(QString::fromStdString(e.f.dataFolder() + "/LW10.OLD")),
             boxes.size() == 2);
    // Tidied in every case: cells empty, rows kept, 集約 hidden, dates enabled, 実行 still off.
    QCOMPARE(e.rows(), QStringList(4, "|||||"));
    QVERIFY(!e.visible(e.disp->LW10_Disp_Syuuyaku));
    QVERIFY(e.disp->GB_Disp->isEnabled());
    QVERIFY(!e.disp->LW10_Disp_Jikkou->isEnabled());
  }

  // A connection closes while the range is shown: the period in the edits
  // changes, yet 集約 folds the rows that were shown and keeps the new row.
  void aggregation_afterAConnectionClosed_foldsWhatWasShown() {
    Env e;
    e.disp->Open(kDispBilling);
    e.disp->RG_Sentaku_Kubun->button(kHanisitei)->click();
    // The range 1 to 10 March shows the 5 March connection, the arrow and the totals row: three
    // rows.
    e.disp->E_Hi->setText("10");
    e.disp->E_HiExit();
    e.disp->LW10_Disp_Jikkou->click();
    QCOMPARE(e.rows().size(), 3);
    const std::string late = Conn("20240310", "2");
    // A connection dated within the shown range is appended after the fill, then the clock moves
    // to April and the period is set again.
    e.f.writeLog(kLog + late);
    e.f.clock.Set(MakeDateTime(2024, 4, 2, 9, 0, 0));
    e.f.period.Set_Kakin_Kikan(e.f.clock, 5);
    QCOMPARE(e.dates(), (QStringList{"2024", "04", "01", "2024", "04", "30"}));
    // The edits follow the new period, but the date group stays disabled while rows are on show.
    QVERIFY(!e.disp->GB_Disp->isEnabled());
    e.f.messages.setNextAnswer(MsgResult::Yes);
    e.disp->LW10_Disp_Syuuyaku->click();
    // Only the 5 March row that was shown is folded (5:00, 3 units); the 20 March entry and the
    // late entry stay as they are.
    QCOMPARE(e.f.readLog(), kFeb + Aggr("202403", "00:05:00", "3") + kOld9 + kMar20 + late);
  }

  void aggregation_ofALogRewrittenSinceTheFill_isRefused() {
    Env e;
    e.disp->Open(kDispBilling);
    e.fill(kZenbu);
    const std::string other = kMar5;
    e.f.writeLog(other);  // shorter: not the log the fill read
    e.f.messages.setNextAnswer(MsgResult::Yes);
    e.disp->LW10_Disp_Syuuyaku->click();
    QCOMPARE(e.boxes().size(), 2);
    // The refusal comes as a second box asking for the aggregation to be run again, and the
    // rewritten log is left alone.
    QVERIFY(e.boxes().at(1).endsWith("もう一度集約して下さい。"));
    QCOMPARE(e.f.readLog(), other);
    QVERIFY(!e.visible(e.disp->LW10_Disp_Syuuyaku));
  }

  void fillError_keepsTheRowsBeforeAndJikkou() {
    Env e;
    // The second line of this log lacks its sixth field, so the fill stops there.
    e.f.writeLog(kMar5 + Line({"1", "20240306 10:00:00", "x", "00:05:00", "1"}) + kMar20);
    e.disp->Open(kDispBilling);
    e.fill(kKongetu);
    QCOMPARE(
        e.boxes(),
        QStringList{"error: " + QString::fromStdString(e.f.dataFolder()) +
                    "/LW10.CSV の 2 行目: 項目が 5 個しかなく、6 番目の項目（日数）がありません。" +
                    QString::fromUtf8(kRowFixHint)});
    // Rows read before the bad line stay on show, 実行 stays usable for another try, and 集約 stays
    // hidden.
    QCOMPARE(e.rows(), QStringList{Log("20240305", "3")});
    QVERIFY(e.disp->LW10_Disp_Jikkou->isEnabled());
    QVERIFY(!e.visible(e.disp->LW10_Disp_Syuuyaku));
  }

  void export_writesTheRowsOnShowAsUtf8Csv_data() {
    QTest::addColumn<bool>("billing");
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("chosen");
    // The file starts with a UTF-8 byte order mark. Headers lose their padding, lines end in CRLF,
    // and the empty 日数 cell leaves a trailing comma.
    const QByteArray head =
        "\xEF\xBB\xBF" + QStringLiteral(
                             "区分,開始-日付-時間,終了-日付-時間,通信時間,度数,日数\r\n"
                             "ログ,20240305 10:00:00,20240305 10:05:00,00:05:00,3,\r\n"
                             "ログ,20240320 10:00:00,20240320 10:05:00,00:07:30,4,\r\n")
                             .toUtf8();
    QTest::newRow("history: the log rows") << false << head << "rireki.csv";
    // The arrow row only points at the totals row and is left out.
    // A name typed without a suffix gets ".csv".
    QTest::newRow("billing: and the totals row")
        << true
        << head +
               QStringLiteral("集約,20240300 00:00:00,20240300 00:00:00,00:12:30,7,\r\n").toUtf8()
        << "rireki";
  }

  void export_writesTheRowsOnShowAsUtf8Csv() {
    QFETCH(bool, billing);
    QFETCH(QByteArray, csv);
    QFETCH(QString, chosen);
    Env e;
    const QString folder = QString::fromStdString(e.f.dataFolder());
    const QString path = folder + "/rireki.csv";
    // The path chooser is replaced, so no file dialog opens; the path stays relative to the
    // fixture's data folder.
    e.disp->chooseExportPath = [&] { return folder + "/" + chosen; };
    e.disp->Open(billing ? kDispBilling : kDispHistory);
    // Export is disabled until a fill puts rows on show.
    QVERIFY(!e.disp->LW10_Disp_Export->isEnabled());
    e.fill(kKongetu);
    QVERIFY(e.disp->LW10_Disp_Export->isEnabled());
    e.disp->LW10_Disp_Export->click();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), csv);
    QCOMPARE(e.boxes(), QStringList{"plain: " + path + " に書き出しました。"});
    // Exporting leaves the log untouched.
    QCOMPARE(QByteArray::fromStdString(e.f.readLog()), QByteArray::fromStdString(kLog));

    // Nothing on show after クリアー, nor after a fill that found nothing.
    e.disp->LW10_Disp_Clear->click();
    QVERIFY(!e.disp->LW10_Disp_Export->isEnabled());
    // An empty log gives a fill with nothing found, and export stays disabled.
    e.f.writeLog("");
    e.fill(kZenbu);
    QVERIFY(!e.disp->LW10_Disp_Export->isEnabled());
  }

  void periodSetWhileHidden_isShownInTheEdits() {
    Env e;
    QVERIFY(!e.disp->isVisible());
    // Setting the period while the view is hidden still updates the edits; from 26 December with
    // closing day 4, the period runs into January of the next year.
    e.f.clock.Set(MakeDateTime(2024, 12, 26, 9, 0, 0));
    e.f.period.Set_Kakin_Kikan(e.f.clock, 4);
    QCOMPARE(e.dates(), (QStringList{"2024", "12", "26", "2025", "01", "25"}));
    QVERIFY(e.visible(e.disp->GB_Disp));
    QVERIFY(!e.disp->GB_Disp->isEnabled());
  }

  void close_savesThePlaceHidesAndResets() {
    Env e;
    e.disp->Open(kDispBilling);
    e.fill(kZenbu);
    e.disp->move(140, 70);
    // The guard shows that closing only hides the window and does not delete it.
    QPointer<TLW10_Disp> alive(e.disp.get());
    e.disp->BitBtn1->click();
    QVERIFY(alive);
    QVERIFY(!e.disp->isVisible());
    auto store = e.f.openStore();
    // The close stores the window's place under the window settings, and the next Open puts the
    // window back there.
    QCOMPARE(ReadInt(*store, kWindowConfig, "Disp_Form_X"), 140);
    QCOMPARE(ReadInt(*store, kWindowConfig, "Disp_Form_Y"), 70);
    // Closing also empties the rows and clears the selection kind, so the view reopens as if new.
    QCOMPARE(e.rows(), QStringList{"|||||"});
    QCOMPARE(e.disp->RG_Sentaku_Kubun->itemIndex(), -1);
    e.disp->Open(kDispHistory);
    QCOMPARE(e.disp->pos(), QPoint(140, 70));
    QCOMPARE(e.disp->windowTitle(), QStringLiteral("履歴表示"));
    QVERIFY(e.disp->LW10_Disp_Jikkou->isEnabled());
    QVERIFY(!e.visible(e.disp->LW10_Disp_Syuuyaku));
  }

  void enter_pressesWhicheverOfJikkouAndSyuuyakuIsUsable() {
    Env e;
    e.disp->Open(kDispBilling);
    e.disp->RG_Sentaku_Kubun->button(kZenbu)->click();
    // With a kind chosen and 実行 usable, Return runs 実行; billing 全て gives five rows.
    QTest::keyClick(e.disp.get(), Qt::Key_Return);
    QCOMPARE(e.rows().size(), 5);
    QTest::keyClick(e.disp.get(), Qt::Key_Enter);  // 集約, answered No
    QCOMPARE(e.boxes(), QStringList{kConfirm});
    QCOMPARE(e.rows(), QStringList(5, "|||||"));
    // After the declined 集約 the cells are emptied and neither button is usable, so Return raises
    // no further box.
    QTest::keyClick(e.disp.get(), Qt::Key_Return);  // neither is usable now
    QCOMPARE(e.boxes().size(), 1);
  }
};

// Creates the application object and runs every private slot in declaration order; the moc include
// is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestDisp)
#include "tst_disp.moc"
