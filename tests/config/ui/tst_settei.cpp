/*
 * Drives the TLW_Settei settings dialog with simulated mouse clicks and key presses over a
 * UiFixture that supplies the store, the log, the monitor, the player and the recorded message
 * boxes. Env builds the dialog the way start-up does once the store is loaded, and Seed writes
 * chosen integers into the store before that. Describe flattens everything the dialog shows and
 * hands on into a name-to-text map, and Expect builds the expected map as the fresh defaults plus
 * the changes a test names. The tests cover layout, captions, the per-edit checks, the plan rules,
 * change tracking against the dialog's reference state, and save, cancel, close and browse,
 * including failing logs and a failing store.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>

#include "common/Sjis.h"
#include "config/ui/LW_Settei_Unit.h"
#include "support/AsNobody.h"
#include "support/LogRows.h"
#include "support/ui/StoreReads.h"
#include "support/ui/UiFixture.h"
#include "widgets/Fonts.h"
#include "widgets/RadioGroup.h"

using namespace lw;
using lw::test::Exec;
using lw::test::kExecute;
using lw::test::kWindowConfig;
using lw::test::ReadInt;
using lw::test::ReadStr;
using lw::test::RowAt;
using lw::test::UiFixture;

namespace {

// The same message texts as the logic tests, as QStrings compared with the recorded message boxes'
// text.
const QString kConnectDigits =
    QStringLiteral("接続ディレイタイムは秒を示す\r\n数字でなければなりません。");
const QString kConnectRange = QStringLiteral("接続ディレイタイムは\r\n最大５９秒までです。");
const QString kDisconnectDigits =
    QStringLiteral("切断用リードタイムは秒を示す\r\n数字でなければなりません。");
const QString kDisconnectRange = QStringLiteral("切断用リードタイムは\r\n最大５９秒までです。");
const QString kYen10Digits =
    QStringLiteral("１０円で接続できる時間は分を示す\r\n数字でなければなりません。");
const QString kYen10Range = QStringLiteral("１０円で接続できる時間は\r\n最大１０分までです。");

// The dialog as start-up creates it, once the store is loaded.
struct Env {
  // Declared before dlg, so the dialog, built from the fixture's context, monitor and player, is
  // destroyed first.
  UiFixture f;
  std::unique_ptr<TLW_Settei> dlg;

  void start() {
    // The store is loaded first because the dialog reads the settings when it is constructed.
    f.load();
    dlg = std::make_unique<TLW_Settei>(f.context(), f.monitor(), f.player);
  }
  void stop() {
    // The dialog is destroyed before the store is unloaded, so it never outlives the settings it
    // was built on.
    dlg.reset();
    f.unload();
  }
};

// "A=1,B=x" -> {A: "1", B: "x"}
QMap<QString, QString> Pairs(const QString& text) {
  // Items are split on ',' with empty parts skipped, so "" gives an empty map and
  // "Sound_FileName=" gives an empty value. A later item with the same key replaces an earlier
  // one, and values cannot contain a comma.
  QMap<QString, QString> map;
  for (const QString& item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const qsizetype eq = item.indexOf(QLatin1Char('='));
    map.insert(item.left(eq), item.mid(eq + 1));
  }
  return map;
}

// A first start writes the defaults; then the given integers overwrite them.
void Seed(UiFixture& f, const QString& ints) {
  // Loading and unloading once writes a first start's defaults. The store is then reopened
  // directly to overwrite the named values, so the dialog starts from a store it did not write
  // itself.
  f.load();
  f.unload();
  auto store = f.openStore();
  QVERIFY(store->Reg_Open(kHkeyLocalMachine, kExecute, false));
  const auto values = Pairs(ints);
  for (auto it = values.begin(); it != values.end(); ++it)
    QVERIFY(store->Reg_Write_Int(it.key().toStdString(), it.value().toInt()));
  store->Reg_Close();
}

// Recorded messages of one type, in the order they were shown.
QStringList Boxes(const UiFixture& f, RecordedMessage::Type type) {
  QStringList texts;
  for (const RecordedMessage& m : f.messages.messages())
    if (m.type == type) texts << QString::fromStdString(m.text);
  return texts;
}
QStringList Plain(const UiFixture& f) { return Boxes(f, RecordedMessage::Type::Plain); }

QString Flag(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }

// Everything the dialog shows and hands on, by name.
QMap<QString, QString> Describe(Env& e) {
  // isVisibleTo(&d) rather than isVisible, so the expected visibility holds before the dialog is
  // shown. The choices are read from the monitor to check what the dialog handed on, and the
  // closing day is read as its item text, which is empty when no item is selected.
  TLW_Settei& d = *e.dlg;
  return {
      {"Setuzoku_Kansi", QString::number(d.RG_Setuzoku_Kansi->itemIndex())},
      {"Connect_Time", d.Txt_Connect_Time->text()},
      {"Disconnect_Time", d.Txt_Disconnect_Time->text()},
      {"Yen10_Time", d.Txt_10Yen_Time->text()},
      {"Simebi", d.Cmb_Simebi->currentText()},
      {"Sound", QString::number(d.RG_Sound->itemIndex())},
      {"Sound_FileName", d.Txt_Sound_FileName->text()},
      {"Tel_Free", Flag(d.CB_Tel_Free->isChecked())},
      {"Tel_Time", Flag(d.CB_Tel_Time->isChecked())},
      {"Total_Disp", Flag(d.CB_Total_Disp->isChecked())},
      {"II_Plan", Flag(d.CB_II_Plan->isChecked())},
      {"RB_1200", Flag(d.RB_1200->isChecked())},
      {"RB_3000", Flag(d.RB_3000->isChecked())},
      {"GB_Charge", Flag(d.GB_Charge->isVisibleTo(&d))},
      {"GB_Kansi_Time", Flag(d.GB_Kansi_Time->isVisibleTo(&d))},
      {"Txt_Sound_FileName", Flag(d.Txt_Sound_FileName->isVisibleTo(&d))},
      {"Cmd_Brows", Flag(d.Cmd_Brows->isVisibleTo(&d))},
      {"Kansi_Choice", QString::number(e.f.monitor().Kansi_Choice)},
      {"Sound_Choice", QString::number(e.f.monitor().Sound_Choice)},
      {"Cmd_Hozon", Flag(d.Cmd_Hozon->isEnabled())},
      {"Cmd_Cancel", Flag(d.Cmd_Cancel->isEnabled())},
  };
}

// Simebi=5 here is the text of the first item, not a stored index. Both buttons are disabled
// because nothing differs from the reference yet.
const QString kFreshDefaults = QStringLiteral(
    "Setuzoku_Kansi=0,Connect_Time=10,Disconnect_Time=20,Yen10_Time=3,Simebi=5,Sound=0,"
    "Sound_FileName=,Tel_Free=0,Tel_Time=0,Total_Disp=0,II_Plan=0,RB_1200=0,RB_3000=0,"
    "GB_Charge=1,GB_Kansi_Time=1,Txt_Sound_FileName=1,Cmd_Brows=1,Kansi_Choice=0,"
    "Sound_Choice=0,Cmd_Hozon=0,Cmd_Cancel=0");

// The fresh defaults with the given entries replaced.
QMap<QString, QString> Expect(const QString& changes) {
  QMap<QString, QString> expected = Pairs(kFreshDefaults);
  const auto over = Pairs(changes);
  for (auto it = over.begin(); it != over.end(); ++it) {
    // Aborts with the unknown name, so a misspelt expectation names itself instead of turning up
    // as an unexplained extra entry.
    if (!expected.contains(it.key())) qFatal("unknown entry %s", qPrintable(it.key()));
    expected[it.key()] = it.value();
  }
  return expected;
}

void Click(QAbstractButton* button) {
  // Check boxes and radio buttons are hit on their indicator.
  const QPoint at = qobject_cast<QPushButton*>(button) != nullptr ? button->rect().center()
                                                                  : QPoint(7, button->height() / 2);
  QTest::mouseClick(button, Qt::LeftButton, {}, at);
}

// Maps the short tokens of the data tables to buttons; the radio groups' items are reached by
// index, 0 for the first and 1 for the second.
QAbstractButton* ButtonOf(TLW_Settei& d, const QString& token) {
  if (token == "TF") return d.CB_Tel_Free;
  if (token == "TT") return d.CB_Tel_Time;
  if (token == "BOX") return d.CB_II_Plan;
  if (token == "1200") return d.RB_1200;
  if (token == "3000") return d.RB_3000;
  if (token == "TD") return d.CB_Total_Disp;
  if (token == "LAN") return d.RG_Setuzoku_Kansi->button(1);
  if (token == "WATCH") return d.RG_Setuzoku_Kansi->button(0);
  if (token == "MUTE") return d.RG_Sound->button(1);
  if (token == "PLAY") return d.RG_Sound->button(0);
  // qFatal does not return, so there is no fall-through without a value.
  qFatal("unknown button %s", qPrintable(token));
}

void ClickAll(TLW_Settei& d, const QString& tokens) {
  // Tokens are clicked in order, separated by spaces; the order matters because the plan rules
  // react to each click.
  for (const QString& t : tokens.split(QLatin1Char(' '), Qt::SkipEmptyParts)) Click(ButtonOf(d, t));
}

// Types text key by key; QTest::keyClicks cannot send characters beyond Latin-1.
void Type(QWidget* widget, const QString& text) {
  for (QChar c : text) {
    // ASCII goes through keyClick as a real key; any other character is sent as an unknown key
    // carrying that text.
    if (c.unicode() < 0x80)
      QTest::keyClick(widget, c.toLatin1());
    else
      QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

// Replaces the text as a user would: select all, then type (or erase).
void Retype(QLineEdit* edit, const QString& keys) {
  // Ctrl+A selects everything, so the first typed character replaces the whole text and fires a
  // single change. With no keys, Backspace erases the selection instead.
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  if (keys.isEmpty())
    QTest::keyClick(edit, Qt::Key_Backspace);
  else
    Type(edit, keys);
}

QLineEdit* EditNamed(TLW_Settei& d, const QString& name) {
  // Looked up by object name, so the data tables can name the edit as text.
  auto* edit = d.findChild<QLineEdit*>(name);
  if (edit == nullptr) qFatal("no edit %s", qPrintable(name));
  return edit;
}

}  // namespace

class TestSettei : public QObject {
  Q_OBJECT

 private slots:
  // Runs once, before any dialog is created, so each dialog is built with the font set-up in
  // place.
  void initTestCase() { InstallFontSubstitutions(); }

  void freshDefaults() {
    Env e;
    e.start();
    // A dialog created but not yet shown already holds the stored values, and Henkou_Flag is still
    // false.
    QCOMPARE(Describe(e), Expect(""));
    QVERIFY(!e.dlg->isVisible());
    QCOMPARE(e.dlg->Cmb_Simebi->currentIndex(), 0);
    QVERIFY(!e.dlg->Henkou_Flag);
    QVERIFY(e.f.messages.messages().empty());
  }

  void window() {
    Env e;
    e.start();
    TLW_Settei& d = *e.dlg;
    QCOMPARE(d.windowTitle(), QStringLiteral("Lineward設定"));
    // Fixed size, since the minimum equals the maximum.
    QCOMPARE(d.size(), QSize(425, 392));
    QCOMPARE(d.minimumSize(), d.maximumSize());
    QVERIFY(d.isWindow());
    // The title bar gets no close, minimise, maximise or system-menu buttons, so the dialog closes
    // only through its own buttons or Esc.
    QVERIFY(d.windowFlags().testFlag(Qt::CustomizeWindowHint));
    for (Qt::WindowType none : {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
                                Qt::WindowMaximizeButtonHint, Qt::WindowSystemMenuHint})
      QVERIFY(!d.windowFlags().testFlag(none));
    QCOMPARE(d.font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
    QCOMPARE(d.font().pixelSize(), 12);
    QVERIFY(d.autoFillBackground());
    // The background is filled with the button colour.
    QCOMPARE(d.palette().color(QPalette::Window), d.palette().color(QPalette::Button));

    QStringList simebi;
    for (int i = 0; i < d.Cmb_Simebi->count(); ++i) simebi << d.Cmb_Simebi->itemText(i);
    QCOMPARE(simebi, QStringList({"5", "10", "15", "20", "25", "末日"}));
    QVERIFY(!d.Cmb_Simebi->isEditable());
    QCOMPARE(d.RG_Setuzoku_Kansi->count(), 2);
    QCOMPARE(d.RG_Setuzoku_Kansi->button(0)->text(), QStringLiteral("する"));
    QCOMPARE(d.RG_Setuzoku_Kansi->button(1)->text(), QStringLiteral("しない（ＬＡＮ接続等）"));
    QCOMPARE(d.RG_Sound->count(), 2);
    QCOMPARE(d.RG_Sound->button(0)->text(), QStringLiteral("する"));
    QCOMPARE(d.RG_Sound->button(1)->text(), QStringLiteral("しない"));
    // One column stacks the items, two put them side by side.
    QVERIFY(d.RG_Setuzoku_Kansi->button(1)->y() > d.RG_Setuzoku_Kansi->button(0)->y());
    QCOMPARE(d.RG_Sound->button(1)->y(), d.RG_Sound->button(0)->y());
    // The second sound item starts at or to the right of the first one's right edge, that is,
    // beside it.
    QVERIFY(d.RG_Sound->button(1)->x() >= d.RG_Sound->button(0)->geometry().right());
    // Every radio item must lie wholly inside its group.
    for (RadioGroup* group : {d.RG_Setuzoku_Kansi, d.RG_Sound})
      for (int i = 0; i < group->count(); ++i)
        QVERIFY(group->rect().contains(group->button(i)->geometry()));

    // 設定保存 is the default button, so Enter in an edit saves; Alt+C triggers 閉じる.
    QVERIFY(d.Cmd_Hozon->isDefault());
    QCOMPARE(d.Cmd_Close->shortcut(), QKeySequence(Qt::ALT | Qt::Key_C));
    for (QPushButton* b : {d.Cmd_Hozon, d.Cmd_Cancel, d.Cmd_Close}) QVERIFY(!b->icon().isNull());
  }

  void geometry_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    // Positions are relative to the parent named in the second column.
    QTest::addColumn<QRect>("place");  // width or height -1: not designed
    struct Place {
      const char *name, *parent;
      int x, y, w, h;
    } places[] = {
        {"RG_Setuzoku_Kansi", "", 10, 10, 141, 71},
        {"GB_Kansi_Time", "", 170, 10, 226, 76},
        {"Label5", "GB_Kansi_Time", 20, 20, -1, -1},
        {"Txt_Connect_Time", "GB_Kansi_Time", 145, 15, 26, 20},
        {"Label6", "GB_Kansi_Time", 185, 20, -1, -1},
        {"Label1", "GB_Kansi_Time", 20, 45, -1, -1},
        {"Txt_Disconnect_Time", "GB_Kansi_Time", 145, 45, 26, 20},
        {"Label2", "GB_Kansi_Time", 185, 50, -1, -1},
        {"GB_Charge", "", 170, 95, 226, 221},
        {"CB_Tel_Free", "GB_Charge", 20, 25, 101, 16},
        {"CB_Tel_Time", "GB_Charge", 20, 50, 86, 16},
        {"Label3", "GB_Charge", 15, 80, -1, -1},
        {"Txt_10Yen_Time", "GB_Charge", 145, 75, 26, 20},
        {"Label4", "GB_Charge", 185, 80, -1, -1},
        {"Label7", "GB_Charge", 20, 110, -1, -1},
        {"Cmb_Simebi", "GB_Charge", 125, 110, 51, -1},
        {"Label8", "GB_Charge", 185, 115, -1, -1},
        {"CB_II_Plan", "GB_Charge", 20, 145, 16, 16},
        {"GroupBox1", "GB_Charge", 40, 140, 151, 46},
        {"RB_1200", "GroupBox1", 15, 17, 56, 16},
        {"RB_3000", "GroupBox1", 85, 15, 51, 21},
        {"CB_Total_Disp", "GB_Charge", 20, 195, 201, 21},
        {"RG_Sound", "", 10, 315, 141, 36},
        {"Txt_Sound_FileName", "", 170, 325, 181, 20},
        {"Cmd_Brows", "", 360, 325, 41, 25},
        {"Cmd_Hozon", "", 30, 360, 86, 25},
        {"Cmd_Cancel", "", 170, 360, 86, 25},
        {"Cmd_Close", "", 310, 360, 81, 25},
    };
    for (const Place& p : places)
      QTest::newRow(p.name) << p.name << p.parent << QRect(p.x, p.y, p.w, p.h);
  }
  void geometry() {
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, place);
    Env e;
    e.start();
    auto* widget = e.dlg->findChild<QWidget*>(name);
    QVERIFY(widget != nullptr);
    // An empty parent means the dialog itself.
    QCOMPARE(widget->parentWidget(),
             parent.isEmpty() ? e.dlg.get() : e.dlg->findChild<QWidget*>(parent));
    QCOMPARE(widget->pos(), place.topLeft());
    // Only designed sizes are compared; the -1 entries check the position alone.
    if (place.width() > 0) QCOMPARE(widget->width(), place.width());
    if (place.height() > 0) QCOMPARE(widget->height(), place.height());
    // Nothing designed to be seen may stick out of its parent.
    QVERIFY(widget->parentWidget()->rect().contains(widget->geometry()));
  }

  // The caption is what the widget shows: a title, a label's or button's text, an edit's initial
  // text, or a combo's current item. An empty hint means no tool tip.
  void captionsAndHints_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::newRow("RG_Setuzoku_Kansi") << "RG_Setuzoku_Kansi"
                                       << "接続時間監視"
                                       << "ＮＴＴ回線による接続の時”する”にします。";
    QTest::newRow("GB_Kansi_Time") << "GB_Kansi_Time"
                                   << "監視環境設定"
                                   << "";
    QTest::newRow("Label5") << "Label5"
                            << "接続ディレイタイム"
                            << "";
    QTest::newRow("Txt_Connect_Time") << "Txt_Connect_Time"
                                      << "10"
                                      << "回線接続に必要な時間を入力します。";
    QTest::newRow("Label6") << "Label6"
                            << "秒"
                            << "";
    QTest::newRow("Label1") << "Label1"
                            << "切断用リードタイム"
                            << "";
    QTest::newRow("Txt_Disconnect_Time") << "Txt_Disconnect_Time"
                                         << "20"
                                         << "回線切断操作に必要な時間を入力します。";
    QTest::newRow("Label2") << "Label2"
                            << "秒"
                            << "";
    QTest::newRow("GB_Charge") << "GB_Charge"
                               << "料金計算　オプション"
                               << "";
    QTest::newRow("CB_Tel_Free") << "CB_Tel_Free"
                                 << "テレホーダイ"
                                 << "タイムプラスとの併用もできます。";
    QTest::newRow("CB_Tel_Time") << "CB_Tel_Time"
                                 << "タイムプラス"
                                 << "ＮＴＴ市外接続の時は設定しないで下さい。";
    QTest::newRow("Label3") << "Label3"
                            << "１０円で接続できる時間"
                            << "";
    QTest::newRow("Txt_10Yen_Time") << "Txt_10Yen_Time"
                                    << "3"
                                    << "ＮＴＴの市内通話をベースに考えます。";
    QTest::newRow("Label4") << "Label4"
                            << "分"
                            << "";
    QTest::newRow("Label7") << "Label7"
                            << "料金計算　締日"
                            << "";
    QTest::newRow("Cmb_Simebi") << "Cmb_Simebi"
                                << "5"
                                << "分からないときはＮＴＴに問い合わせて下さい。";
    QTest::newRow("Label8") << "Label8"
                            << "日"
                            << "";
    QTest::newRow("CB_II_Plan") << "CB_II_Plan"
                                << ""
                                << "テレホーダイ・タイムプラスとの併用は契約上できません。";
    QTest::newRow("GroupBox1") << "GroupBox1"
                               << "ｉ・アイプラン"
                               << "";
    QTest::newRow("RB_1200") << "RB_1200"
                             << "1200"
                             << "";
    QTest::newRow("RB_3000") << "RB_3000"
                             << "3000"
                             << "";
    QTest::newRow("CB_Total_Disp") << "CB_Total_Disp"
                                   << "当月の累積情報を切断時に表示"
                                   << "";
    QTest::newRow("RG_Sound") << "RG_Sound"
                              << "音楽設定"
                              << "通信切断時間がくると音楽でお知らせします。";
    QTest::newRow("Txt_Sound_FileName") << "Txt_Sound_FileName"
                                        << ""
                                        << "お好きなＭＩＤＩ等を設定しましょう。";
    QTest::newRow("Cmd_Brows") << "Cmd_Brows"
                               << "参照"
                               << "";
    QTest::newRow("Cmd_Hozon") << "Cmd_Hozon"
                               << "設定保存"
                               << "";
    QTest::newRow("Cmd_Cancel") << "Cmd_Cancel"
                                << "キャンセル"
                                << "";
    QTest::newRow("Cmd_Close") << "Cmd_Close"
                               << "閉じる(&C)"
                               << "";
  }
  void captionsAndHints() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    Env e;
    e.start();
    QWidget* w = e.dlg->findChild<QWidget*>(name);
    QVERIFY(w != nullptr);
    QString shown;
    // The casts are tried in turn, and a widget that is more than one of these kinds takes the
    // text of the last one that matches.
    if (auto* g = qobject_cast<QGroupBox*>(w)) shown = g->title();
    if (auto* l = qobject_cast<QLabel*>(w)) shown = l->text();
    if (auto* t = qobject_cast<QLineEdit*>(w)) shown = t->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) shown = b->text();
    if (auto* c = qobject_cast<QComboBox*>(w)) shown = c->currentText();
    QCOMPARE(shown, caption);
    QCOMPARE(w->toolTip(), hint);
  }

  void editChecks_data() {
    QTest::addColumn<QString>("edit");
    // The text column is what the edit holds after the last key, and messages lists every box
    // shown while typing.
    QTest::addColumn<QString>("keys");  // empty: erase the text
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("messages");
    // The rule behind the buttons column is that they follow the last text that passed its check.
    // In "20a", "2" enables the buttons, "20" equals the reference and disables them, and "a"
    // fails, leaving them off. In "5a" they stay on from "5".
    QTest::addColumn<bool>("buttons");
    QTest::newRow("60 stops at the 0") << "Txt_Connect_Time"
                                       << "60"
                                       << "10" << QStringList{kConnectRange} << false;
    // Typing goes on after the reset: "10" + "5" is out of range again.
    QTest::newRow("605: reset, then 5 typed on")
        << "Txt_Connect_Time"
        << "605"
        << "10" << QStringList{kConnectRange, kConnectRange} << false;
    QTest::newRow("59 accepted") << "Txt_Connect_Time"
                                 << "59"
                                 << "59" << QStringList{} << true;
    // The texts are compared as text, so "010" counts as a change from "10" even though the number
    // is the same.
    QTest::newRow("010 differs from 10") << "Txt_Connect_Time"
                                         << "010"
                                         << "010" << QStringList{} << true;
    QTest::newRow("emptied seconds: no message") << "Txt_Connect_Time"
                                                 << ""
                                                 << "" << QStringList{} << true;
    QTest::newRow("full-width digit") << "Txt_Connect_Time"
                                      << "１"
                                      << "１" << QStringList{kConnectDigits} << false;
    QTest::newRow("5a keeps text, buttons from 5")
        << "Txt_Disconnect_Time"
        << "5a"
        << "5a" << QStringList{kDisconnectDigits} << true;
    QTest::newRow("20a keeps text, buttons from 20")
        << "Txt_Disconnect_Time"
        << "20a"
        << "20a" << QStringList{kDisconnectDigits} << false;
    // Both "-" and "-1" fail, so the box is shown twice and the buttons never come on.
    QTest::newRow("a sign is not a digit")
        << "Txt_Disconnect_Time"
        << "-1"
        << "-1" << QStringList{kDisconnectDigits, kDisconnectDigits} << false;
    QTest::newRow("a blank is not a digit") << "Txt_Disconnect_Time"
                                            << "2 "
                                            << "2 " << QStringList{kDisconnectDigits} << true;
    QTest::newRow("60 seconds to lead") << "Txt_Disconnect_Time"
                                        << "60"
                                        << "20" << QStringList{kDisconnectRange} << false;
    // An empty minutes field reads as 0, is reset to "3", and equals the reference again, so the
    // buttons stay off.
    QTest::newRow("emptied minutes") << "Txt_10Yen_Time"
                                     << ""
                                     << "3" << QStringList{kYen10Range} << false;
    QTest::newRow("0 minutes") << "Txt_10Yen_Time"
                               << "0"
                               << "3" << QStringList{kYen10Range} << false;
    QTest::newRow("11 minutes") << "Txt_10Yen_Time"
                                << "11"
                                << "3" << QStringList{kYen10Range} << false;
    QTest::newRow("10 minutes") << "Txt_10Yen_Time"
                                << "10"
                                << "10" << QStringList{} << true;
    QTest::newRow("minutes x") << "Txt_10Yen_Time"
                               << "x"
                               << "x" << QStringList{kYen10Digits} << false;
  }
  void editChecks() {
    QFETCH(QString, edit);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(QStringList, messages);
    QFETCH(bool, buttons);
    Env e;
    e.start();
    e.dlg->show();
    QLineEdit* field = EditNamed(*e.dlg, edit);
    Retype(field, keys);
    // The edit's final text, after any reset, must match the expected one.
    QCOMPARE(field->text(), text);
    QCOMPARE(Plain(e.f), messages);
    QCOMPARE(e.dlg->Cmd_Hozon->isEnabled(), buttons);
    QCOMPARE(e.dlg->Cmd_Cancel->isEnabled(), buttons);
    // A check stores nothing.
    QCOMPARE(e.f.config().settei().Connect_Time, 10);
    QCOMPARE(e.f.config().settei().Disconnect_Time, 20);
    QCOMPARE(e.f.config().settei().Yen10_Time, 3);
  }

  void planRules_data() {
    // setup brings the controls to a starting state before the clicks under test.
    QTest::addColumn<QString>("setup");   // clicks before
    QTest::addColumn<QString>("action");  // the user's clicks
    QTest::addColumn<QString>("result");  // TF TT box 1200 3000
    // These rows encode the plan rules. Checking テレホーダイ or タイムプラス unchecks the plan box and clears
    // both plan buttons. Checking the box unchecks both contracts and selects 1200. Selecting a
    // plan button checks the box and unchecks the contracts. Unchecking the box clears both
    // buttons.
    QTest::newRow("checks TF") << ""
                               << "TF"
                               << "1 0 0 0 0";
    QTest::newRow("checks TF while plan 1200") << "BOX"
                                               << "TF"
                                               << "1 0 0 0 0";
    QTest::newRow("unchecks TF, TT stays") << "TF TT"
                                           << "TF"
                                           << "0 1 0 0 0";
    QTest::newRow("checks TT, TF stays") << "TF"
                                         << "TT"
                                         << "1 1 0 0 0";
    QTest::newRow("unchecks TT") << "TT"
                                 << "TT"
                                 << "0 0 0 0 0";
    QTest::newRow("checks TT while plan 3000") << "BOX 3000"
                                               << "TT"
                                               << "0 1 0 0 0";
    QTest::newRow("checks box") << ""
                                << "BOX"
                                << "0 0 1 1 0";
    QTest::newRow("checks box with TF and TT") << "TF TT"
                                               << "BOX"
                                               << "0 0 1 1 0";
    QTest::newRow("unchecks box at 3000") << "BOX 3000"
                                          << "BOX"
                                          << "0 0 0 0 0";
    QTest::newRow("selects 1200 with TF and TT") << "TF TT"
                                                 << "1200"
                                                 << "0 0 1 1 0";
    // With the box unchecked, a click on 3000 checks the box, and the box's own rule selects 1200.
    // Only a second click ends on 3000, as the next row shows.
    QTest::newRow("selects 3000, box unchecked") << ""
                                                 << "3000"
                                                 << "0 0 1 1 0";
    QTest::newRow("selects 3000, box unchecked, TF") << "TF"
                                                     << "3000"
                                                     << "0 0 1 1 0";
    QTest::newRow("selects 3000 twice") << ""
                                        << "3000 3000"
                                        << "0 0 1 0 1";
    QTest::newRow("selects 3000, box checked") << "BOX"
                                               << "3000"
                                               << "0 0 1 0 1";
    QTest::newRow("back to 1200") << "BOX 3000"
                                  << "1200"
                                  << "0 0 1 1 0";
  }
  void planRules() {
    QFETCH(QString, setup);
    QFETCH(QString, action);
    QFETCH(QString, result);
    Env e;
    e.start();
    e.dlg->show();
    TLW_Settei& d = *e.dlg;
    ClickAll(d, setup);
    ClickAll(d, action);
    const QString shown =
        QStringList{Flag(d.CB_Tel_Free->isChecked()), Flag(d.CB_Tel_Time->isChecked()),
                    Flag(d.CB_II_Plan->isChecked()), Flag(d.RB_1200->isChecked()),
                    Flag(d.RB_3000->isChecked())}
            .join(' ');
    QCOMPARE(shown, result);
    // Every result other than all zeros differs from the fresh defaults, so the save button must
    // then be enabled, and never otherwise.
    QCOMPARE(d.Cmd_Hozon->isEnabled(), result != "0 0 0 0 0");
  }

  void changeAndBack_disablesTheButtons_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("back");
    QTest::newRow("テレホーダイ") << "TF"
                                  << "TF";
    QTest::newRow("plan box") << "BOX"
                              << "BOX";
    QTest::newRow("累積表示") << "TD"
                              << "TD";
    QTest::newRow("接続時間監視") << "LAN"
                                  << "WATCH";
    QTest::newRow("音楽設定") << "MUTE"
                              << "PLAY";
  }
  void changeAndBack_disablesTheButtons() {
    QFETCH(QString, change);
    QFETCH(QString, back);
    Env e;
    e.start();
    e.dlg->show();
    ClickAll(*e.dlg, change);
    QVERIFY(e.dlg->Cmd_Hozon->isEnabled());
    QVERIFY(e.dlg->Cmd_Cancel->isEnabled());
    ClickAll(*e.dlg, back);
    // Returning a control to its stored state disables both buttons again. They compare the
    // controls with the reference; they are not a flag that a change sets once.
    QCOMPARE(Describe(e), Expect(""));
  }

  void changeAndBack_textsAndClosingDay() {
    Env e;
    e.start();
    e.dlg->show();
    TLW_Settei& d = *e.dlg;
    // Henkou_Flag follows the file name's text in the same way: it is set by typing "x" and
    // cleared when the text is back to the stored empty name.
    Type(d.Txt_Sound_FileName, "x");
    QVERIFY(d.Henkou_Flag);
    QTest::keyClick(d.Txt_Sound_FileName, Qt::Key_Backspace);
    QVERIFY(!d.Henkou_Flag);

    // End selects the last item and Home the first.
    QTest::keyClick(d.Cmb_Simebi, Qt::Key_End);
    QCOMPARE(d.Cmb_Simebi->currentText(), QStringLiteral("末日"));
    QVERIFY(d.Cmd_Hozon->isEnabled());
    QTest::keyClick(d.Cmb_Simebi, Qt::Key_Home);
    QVERIFY(!d.Cmd_Hozon->isEnabled());

    // "2" differs from "20", and typing "0" after it makes the text equal to the reference again.
    Retype(d.Txt_Disconnect_Time, "2");
    QVERIFY(d.Cmd_Cancel->isEnabled());
    Type(d.Txt_Disconnect_Time, "0");
    QCOMPARE(Describe(e), Expect(""));
  }

  void radioGroups_passEveryChangeToTheMonitor() {
    Env e;
    e.start();
    e.dlg->show();
    TLW_Settei& d = *e.dlg;
    Monitor& m = e.f.monitor();
    // Each choice reaches the monitor at once, on a click and without a save. Choosing the second
    // watch item hides both the charge and timing groups, and choosing the second sound item hides
    // the file name and 参照.
    Click(d.RG_Setuzoku_Kansi->button(1));
    QCOMPARE(m.Kansi_Choice, 1);
    QVERIFY(!d.GB_Charge->isVisible());
    QVERIFY(!d.GB_Kansi_Time->isVisible());
    Click(d.RG_Sound->button(1));
    QCOMPARE(m.Sound_Choice, 1);
    QVERIFY(!d.Txt_Sound_FileName->isVisible());
    QVERIFY(!d.Cmd_Brows->isVisible());
    // A program's change counts as well, including "none selected".
    d.RG_Sound->setItemIndex(-1);
    QCOMPARE(m.Sound_Choice, -1);
    QVERIFY(!d.Txt_Sound_FileName->isVisible());
    d.RG_Setuzoku_Kansi->setItemIndex(-1);
    QCOMPARE(m.Kansi_Choice, -1);
    QVERIFY(!d.GB_Charge->isVisible());
    Click(d.RG_Setuzoku_Kansi->button(0));
    QCOMPARE(m.Kansi_Choice, 0);
    QVERIFY(d.GB_Charge->isVisible());
    QVERIFY(d.GB_Kansi_Time->isVisible());
    // Not saved: the store still says する.
    QCOMPARE(e.f.config().settei().Sound, 0);
  }

  void storedValuesAtCreation_data() {
    // The stored column holds store names, such as 10Yen_Time, and shown lists the differences
    // from the fresh defaults.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("shown");  // differences from the fresh defaults
    // An out-of-range stored value runs through the edit's own check at creation: a range message
    // is shown and the text is reset to the default, so nothing differs from the fresh defaults. A
    // negative value gives the digits message and stays as typed.
    QTest::newRow("Connect_Time 75") << "Connect_Time=75" << QStringList{kConnectRange} << "";
    QTest::newRow("Disconnect_Time 60")
        << "Disconnect_Time=60" << QStringList{kDisconnectRange} << "";
    QTest::newRow("Disconnect_Time -5")
        << "Disconnect_Time=-5" << QStringList{kDisconnectDigits} << "Disconnect_Time=-5";
    QTest::newRow("10Yen_Time 0") << "10Yen_Time=0" << QStringList{kYen10Range} << "";
    QTest::newRow("10Yen_Time 7") << "10Yen_Time=7" << QStringList{} << "Yen10_Time=7";
    // A stored closing day outside 0 to 5 selects no item, which shows as an empty current text.
    QTest::newRow("Simebi 9") << "Simebi=9" << QStringList{} << "Simebi=";
    QTest::newRow("Simebi -1") << "Simebi=-1" << QStringList{} << "Simebi=";
    QTest::newRow("Simebi 5") << "Simebi=5" << QStringList{} << "Simebi=末日";
    QTest::newRow("Setuzoku_Kansi 1")
        << "Setuzoku_Kansi=1" << QStringList{}
        << "Setuzoku_Kansi=1,Kansi_Choice=1,GB_Charge=0,GB_Kansi_Time=0";
    // Any value other than 0 and -1 shows the second item, as SetteiShow maps it.
    QTest::newRow("Setuzoku_Kansi 7")
        << "Setuzoku_Kansi=7" << QStringList{}
        << "Setuzoku_Kansi=1,Kansi_Choice=1,GB_Charge=0,GB_Kansi_Time=0";
    // None selected leaves the groups as designed: charge options hidden.
    QTest::newRow("Setuzoku_Kansi -1")
        << "Setuzoku_Kansi=-1" << QStringList{} << "Setuzoku_Kansi=-1,Kansi_Choice=-1,GB_Charge=0";
    QTest::newRow("Sound 1") << "Sound=1" << QStringList{}
                             << "Sound=1,Sound_Choice=1,Txt_Sound_FileName=0,Cmd_Brows=0";
    QTest::newRow("Sound -1") << "Sound=-1" << QStringList{}
                              << "Sound=-1,Sound_Choice=-1,Txt_Sound_FileName=0,Cmd_Brows=0";
    QTest::newRow("II_Plan 1200") << "II_Plan=1200" << QStringList{} << "II_Plan=1,RB_1200=1";
    QTest::newRow("II_Plan 3000") << "II_Plan=3000" << QStringList{} << "II_Plan=1,RB_3000=1";
    QTest::newRow("II_Plan 5 reads as 3000")
        << "II_Plan=5" << QStringList{} << "II_Plan=1,RB_3000=1";
    // The plan box's rule unchecks the contracts the store also holds.
    QTest::newRow("Tel_Free with a plan")
        << "Tel_Free=1,Tel_Time=1,II_Plan=3000" << QStringList{} << "II_Plan=1,RB_3000=1";
    // Any non-zero stored flag shows as checked, so Tel_Time=5 reads as 1.
    QTest::newRow("contracts and totals") << "Tel_Free=1,Tel_Time=5,Total_Disp=1" << QStringList{}
                                          << "Tel_Free=1,Tel_Time=1,Total_Disp=1";
  }
  void storedValuesAtCreation() {
    QFETCH(QString, stored);
    QFETCH(QStringList, messages);
    QFETCH(QString, shown);
    Env e;
    Seed(e.f, stored);
    // Clears the messages left by seeding, so only those of the dialog's creation are compared.
    e.f.messages.clear();
    e.start();
    QCOMPARE(Plain(e.f), messages);
    QCOMPARE(Describe(e), Expect(shown));
    // The reference is taken after the creation-time resets, so a reset text does not count as a
    // change and the buttons stay off.
    QCOMPARE(e.dlg->Settei_Kijun(), e.dlg->Current());
    // The record keeps what was stored until the next save.
    const auto values = Pairs(stored);
    // The record keeps the stored 75 even though the edit shows 10.
    if (values.contains("Connect_Time"))
      QCOMPARE(e.f.config().settei().Connect_Time, values["Connect_Time"].toInt());
    if (values.contains("Simebi")) QCOMPARE(e.f.config().settei().Simebi, values["Simebi"].toInt());
  }

  void save_storesEveryField_data() {
    QTest::addColumn<QStringList>("texts");  // connect, disconnect, minutes, file name
    // The key pressed in the closing-day combo: End selects the last day (index 5), and Down moves
    // from the 5th to the 10th (index 1).
    QTest::addColumn<int>("simebiKey");
    QTest::addColumn<QString>("clicks");
    // When set, the save is triggered by Return in an edit, which goes to the default button.
    QTest::addColumn<bool>("byEnter");
    QTest::addColumn<QString>("stored");
    QTest::newRow("watch, contracts, by click")
        << QStringList{"15", "30", "5", "/snd/a.wav"} << int(Qt::Key_End) << "TF TT TD" << false
        << "Setuzoku_Kansi=0,Connect_Time=15,Disconnect_Time=30,10Yen_Time=5,Simebi=5,Sound=0,"
           "Tel_Free=1,Tel_Time=1,Total_Disp=1,II_Plan=0";
    // In "TF BOX 3000", the box unchecks テレホーダイ and selects 1200, and the click on 3000 then moves
    // the plan there, so the store holds Tel_Free 0 and II_Plan 3000.
    QTest::newRow("LAN, plan 3000, mute, by Enter")
        << QStringList{"0", "59", "10", "C:\\音楽\\b.mid"} << int(Qt::Key_Down)
        << "TF BOX 3000 LAN MUTE" << true
        << "Setuzoku_Kansi=1,Connect_Time=0,Disconnect_Time=59,10Yen_Time=10,Simebi=1,Sound=1,"
           "Tel_Free=0,Tel_Time=0,Total_Disp=0,II_Plan=3000";
    // Leaves the minutes at "3" and empties the file name, so that name is stored as empty.
    QTest::newRow("plan 1200, emptied seconds")
        << QStringList{"7", "", "3", ""} << int(Qt::Key_Down) << "BOX" << false
        << "Connect_Time=7,Disconnect_Time=0,Simebi=1,"
           "II_Plan=1200";
  }
  void save_storesEveryField() {
    QFETCH(QStringList, texts);
    QFETCH(int, simebiKey);
    QFETCH(QString, clicks);
    QFETCH(bool, byEnter);
    QFETCH(QString, stored);
    Env e;
    e.start();
    e.dlg->show();
    TLW_Settei& d = *e.dlg;
    Retype(d.Txt_Connect_Time, texts[0]);
    Retype(d.Txt_Disconnect_Time, texts[1]);
    Retype(d.Txt_10Yen_Time, texts[2]);
    Retype(d.Txt_Sound_FileName, texts[3]);
    QTest::keyClick(d.Cmb_Simebi, Qt::Key(simebiKey));
    ClickAll(d, clicks);
    QVERIFY(d.Cmd_Hozon->isEnabled());
    if (texts[1].isEmpty()) {
      // An emptied seconds field cannot be saved; 0 is typed to go on.
      Click(d.Cmd_Hozon);
      // The refusal is the digits message even though emptying the field passed its check while
      // typing.
      QCOMPARE(Plain(e.f).last(), kDisconnectDigits);
      Type(d.Txt_Disconnect_Time, "0");
    }
    if (byEnter)
      QTest::keyClick(d.Txt_Connect_Time, Qt::Key_Return);
    else
      Click(d.Cmd_Hozon);

    auto store = e.f.openStore();
    const auto values = Pairs(stored);
    // Here Simebi=0 is the stored index of the first item, unlike the item text in kFreshDefaults.
    // Each of the ten names is read from the store and compared with the row's value or, failing
    // that, this default.
    const auto defaults = Pairs(
        "Setuzoku_Kansi=0,Connect_Time=10,Disconnect_Time=20,10Yen_Time=3,Simebi=0,Sound=0,"
        "Tel_Free=0,Tel_Time=0,Total_Disp=0,II_Plan=0");
    for (auto it = defaults.begin(); it != defaults.end(); ++it) {
      const int want = values.value(it.key(), it.value()).toInt();
      QCOMPARE(ReadInt(*store, kExecute, it.key().toStdString()), want);
    }
    // The store and the record hold the name in CP932, and the player is given the typed UTF-8
    // text.
    const std::string fileName = FromUtf8(texts[3].toStdString());
    QCOMPARE(ReadStr(*store, kExecute, "Sound_FileName"), fileName);
    QCOMPARE(e.f.config().settei().Sound_FileName, fileName);
    QCOMPARE(e.f.config().settei().II_Plan, values.value("II_Plan", "0").toInt());
    QCOMPARE(e.f.player.FileName(), texts[3].toStdString());
    QCOMPARE(ReadStr(*store, kExecute, "Exe_Version"), std::string("1.4"));

    // The dialog stays open, its new reference is what it shows.
    QVERIFY(d.isVisible());
    QVERIFY(!d.Cmd_Hozon->isEnabled());
    QVERIFY(!d.Cmd_Cancel->isEnabled());
    QCOMPARE(d.Settei_Kijun(), d.Current());
    QVERIFY(Boxes(e.f, RecordedMessage::Type::Error).isEmpty());
  }

  // The change saved here is Total_Disp alone, so the name is unchanged and the file the player
  // already has stays.
  void save_unchangedFileNameIsNotHandedOn() {
    Env e;
    e.start();
    e.dlg->show();
    e.f.player.SetFileName("/playing/now.wav");
    Click(e.dlg->CB_Total_Disp);
    Click(e.dlg->Cmd_Hozon);
    QCOMPARE(e.f.player.FileName(), std::string("/playing/now.wav"));
    QVERIFY(e.f.config().settei().Total_Disp);
  }

  void save_refusesWhatCannotBeStored_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("message");
    QTest::newRow("emptied connect time") << "Txt_Connect_Time"
                                          << "" << kConnectDigits;
    QTest::newRow("5a lead time") << "Txt_Disconnect_Time"
                                  << "5a" << kDisconnectDigits;
    QTest::newRow("full-width minutes") << "Txt_10Yen_Time"
                                        << "５" << kYen10Digits;
    QTest::newRow("file name outside CP932")
        << "Txt_Sound_FileName"
        << "/snd/♫.wav"
        << "サウンドファイル名に保存できない文字が含まれています。\r\n"
           "設定は保存されませんでした。別のファイルを指定して下さい。";
  }
  void save_refusesWhatCannotBeStored() {
    QFETCH(QString, edit);
    QFETCH(QString, keys);
    QFETCH(QString, message);
    Env e;
    e.start();
    e.dlg->show();
    TLW_Settei& d = *e.dlg;
    // Two flags are changed first, so a save that went partly through would show in the record and
    // the store.
    Click(d.CB_Total_Disp);
    Click(d.CB_Tel_Time);
    Retype(EditNamed(d, edit), keys);
    // The controls as they stand before the refused save; they must be left exactly so.
    const TLW_Settei::Kijun before = d.Current();
    e.f.messages.clear();
    Click(d.Cmd_Hozon);
    QCOMPARE(Plain(e.f), QStringList{message});
    QCOMPARE(d.Current(), before);
    QVERIFY(d.Cmd_Hozon->isEnabled());
    // The reference does not move, so the controls still differ from it and the buttons stay lit.
    QVERIFY(!(d.Settei_Kijun() == d.Current()));
    const Kyoutuu_Settei& s = e.f.config().settei();
    QVERIFY(!s.Total_Disp);
    QVERIFY(!s.Tel_Time);
    auto store = e.f.openStore();
    QCOMPARE(ReadInt(*store, kExecute, "Total_Disp"), 0);
    QCOMPARE(ReadInt(*store, kExecute, "Tel_Time"), 0);
    QCOMPARE(ReadInt(*store, kExecute, "Connect_Time"), 10);
    // The file name row proves that nothing of the name outside CP932 reached the store.
    QCOMPARE(ReadStr(*store, kExecute, "Sound_FileName"), std::string());
  }

  void save_totalsFollowTheNewClosingDay_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<int>("startYmd");
    QTest::addColumn<int>("endYmd");
    QTest::addColumn<int>("dosuu");
    QTest::addColumn<int>("seconds");
    // Rows: 03-03 0:30 (10), 03-07 1:00 (20), 03-08 23:30 (30), 02-28 2:00 (40),
    // 04-05 0:00:10 (1); today is 2024-03-10.
    QTest::newRow("5th, unchanged")
        << int(Qt::Key_unknown) << "TD" << 20240306 << 20240405 << 51 << (24 * 3600 + 30 * 60 + 10);
    QTest::newRow("10th") << int(Qt::Key_Down) << "" << 20240211 << 20240310 << 100 << (27 * 3600);
    QTest::newRow("末日") << int(Qt::Key_End) << "" << 20240301 << 20240331 << 60 << (25 * 3600);
  }
  void save_totalsFollowTheNewClosingDay() {
    QFETCH(int, key);
    QFETCH(QString, clicks);
    QFETCH(int, startYmd);
    QFETCH(int, endYmd);
    QFETCH(int, dosuu);
    QFETCH(int, seconds);
    Env e;
    e.start();
    // Written after start and before the save, so the totals can only come from the save's own
    // reading of the log. Here each row carries its start time as well as its date.
    e.f.writeLog(RowAt("1", "20240303 10:00:00", "00:30:00", "10") +
                 RowAt("1", "20240307 10:00:00", "01:00:00", "20") +
                 RowAt("1", "20240308 00:10:00", "23:30:00", "30") +
                 RowAt("1", "20240228 10:00:00", "02:00:00", "40") +
                 RowAt("1", "20240405 10:00:00", "00:00:10", "1"));
    e.dlg->show();
    if (key != Qt::Key_unknown) QTest::keyClick(e.dlg->Cmb_Simebi, Qt::Key(key));
    ClickAll(*e.dlg, clicks);
    Click(e.dlg->Cmd_Hozon);
    // A readable log produces no message box at all.
    QCOMPARE(e.f.messages.messages().size(), std::size_t(0));
    QCOMPARE(e.f.period.kikan().Start_YMD, startYmd);
    QCOMPARE(e.f.period.kikan().End_YMD, endYmd);
    QCOMPARE(e.f.config().settei().Total_Dosuu, dosuu);
    QCOMPARE(e.f.config().settei().Total_Time, seconds);
    auto store = e.f.openStore();
    QCOMPARE(ReadInt(*store, kExecute, "Total_Dosuu"), dosuu);
    QCOMPARE(ReadInt(*store, kExecute, "Total_Time"), seconds);
  }

  void save_withAnUnreadableLogStoresTheSettings_data() {
    QTest::addColumn<bool>("missing");
    QTest::newRow("log missing") << true;
    QTest::newRow("row not a number") << false;
  }
  void save_withAnUnreadableLogStoresTheSettings() {
    QFETCH(bool, missing);
    Env e;
    // Seeds totals that no computation from this log could produce, so keeping them can be seen.
    Seed(e.f, "Total_Time=1234,Total_Dosuu=56");
    e.start();
    if (missing)
      QVERIFY(QFile::remove(QString::fromStdString(e.f.dataFolder() + "/LW10.CSV")));
    else
      e.f.writeLog(RowAt("1", "20240307 10:00:00", "01:00:00", "zz"));
    e.dlg->show();
    e.f.messages.clear();
    Retype(e.dlg->Txt_Connect_Time, "33");
    QTest::keyClick(e.dlg->Cmb_Simebi, Qt::Key_End);
    Click(e.dlg->Cmd_Hozon);
    // Exactly one error box, naming the log file.
    const QStringList errors = Boxes(e.f, RecordedMessage::Type::Error);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains("LW10.CSV"), qPrintable(errors[0]));
    auto store = e.f.openStore();
    QCOMPARE(ReadInt(*store, kExecute, "Connect_Time"), 33);
    QCOMPARE(ReadInt(*store, kExecute, "Simebi"), 5);
    QCOMPARE(ReadInt(*store, kExecute, "Total_Time"), 1234);
    QCOMPARE(ReadInt(*store, kExecute, "Total_Dosuu"), 56);
    // The settings were stored, so the reference moves and the save button goes off, even with the
    // totals left as they were.
    QVERIFY(!e.dlg->Cmd_Hozon->isEnabled());
  }

  // Rows behind a Ctrl-Z count nowhere: the save stores the totals it has
  // and names the line.
  void save_namesRowsHiddenBehindACtrlZ() {
    Env e;
    e.start();
    e.f.writeLog(RowAt("1", "20240307 10:00:00", "01:00:00", "20") + "\x1a" +
                 RowAt("1", "20240308 10:00:00", "01:00:00", "30"));
    e.dlg->show();
    e.f.messages.clear();
    Retype(e.dlg->Txt_Connect_Time, "33");
    Click(e.dlg->Cmd_Hozon);
    // The Ctrl-Z is reported as a plain message, not an error, and the totals stop at the row
    // before it.
    const QStringList plain = Boxes(e.f, RecordedMessage::Type::Plain);
    QCOMPARE(plain.size(), 1);
    QCOMPARE(plain[0], QString::fromStdString(e.f.dataFolder()) +
                           "/LW10.CSV の 2 行目にファイルの終わりを示す文字（Ctrl-Z）があり、"
                           "それより後の行は集計に含まれていません。");
    QCOMPARE(e.f.config().settei().Total_Dosuu, 20);
  }

  void save_whenTheStoreFails_data() {
    QTest::addColumn<bool>("repair");
    QTest::newRow("No") << false;
    QTest::newRow("Yes") << true;
  }
  void save_whenTheStoreFails() {
    QFETCH(bool, repair);
    Env e;
    e.start();
    e.dlg->show();
    Retype(e.dlg->Txt_Connect_Time, "15");
    // Deletes the whole EXECUTE key and its values from the store file behind the program's back,
    // between the edit and the save.
    Exec(e.f.registryPath(),
         "DELETE FROM reg_value WHERE key IN (SELECT id FROM reg_key WHERE name='EXECUTE');"
         "DELETE FROM reg_key WHERE name='EXECUTE';");
    // The answer given to the question the save asks about the broken store.
    e.f.messages.setNextAnswer(repair ? MsgResult::Yes : MsgResult::No);
    Click(e.dlg->Cmd_Hozon);
    const QStringList questions = Boxes(e.f, RecordedMessage::Type::Dialog);
    QCOMPARE(questions.size(), 1);
    QVERIFY(questions[0].contains("REGISTORY"));
    // Either way the dialog keeps the user's values as its new reference.
    QCOMPARE(e.dlg->Txt_Connect_Time->text(), QStringLiteral("15"));
    QVERIFY(!e.dlg->Cmd_Hozon->isEnabled());
    QVERIFY(!e.dlg->Cmd_Cancel->isEnabled());
    auto store = e.f.openStore();
    // With a repair, the store is rewritten from the defaults and the record goes back to 10.
    // Without one, the record keeps the typed 15, and Connect_Time in the store does not read back
    // as 15.
    QCOMPARE(e.f.config().settei().Connect_Time, repair ? 10 : 15);
    QCOMPARE(ReadInt(*store, kExecute, "Connect_Time"), repair ? 10 : -99999);
  }

  void cancel_restoresTheLastSavedState_data() {
    QTest::addColumn<bool>("byEsc");
    QTest::newRow("click") << false;
    QTest::newRow("Esc") << true;
  }
  void cancel_restoresTheLastSavedState() {
    QFETCH(bool, byEsc);
    Env e;
    e.start();
    e.dlg->show();
    TLW_Settei& d = *e.dlg;
    // A first save moves the reference.
    Retype(d.Txt_Connect_Time, "12");
    ClickAll(d, "BOX 3000 TD");
    QTest::keyClick(d.Cmb_Simebi, Qt::Key_End);
    Click(d.Cmd_Hozon);
    const QMap<QString, QString> saved = Describe(e);
    QCOMPARE(saved, Expect("Connect_Time=12,II_Plan=1,RB_3000=1,Total_Disp=1,Simebi=末日"));

    Retype(d.Txt_Connect_Time, "40");
    Retype(d.Txt_Disconnect_Time, "1");
    Retype(d.Txt_10Yen_Time, "9");
    Retype(d.Txt_Sound_FileName, "/x.mid");
    QTest::keyClick(d.Cmb_Simebi, Qt::Key_Home);
    ClickAll(d, "TF TT TD LAN MUTE");
    // The monitor has been told of the new choices before the cancel.
    QCOMPARE(e.f.monitor().Kansi_Choice, 1);
    QCOMPARE(e.f.monitor().Sound_Choice, 1);
    if (byEsc)
      QTest::keyClick(&d, Qt::Key_Escape);
    else
      Click(d.Cmd_Cancel);
    // Everything, including the monitor's choices in Describe, is back to the state of the last
    // save. The dialog stays open, and restoring the texts raises no check message.
    QCOMPARE(Describe(e), saved);
    QVERIFY(d.isVisible());
    QVERIFY(Plain(e.f).isEmpty());
  }

  // Tab walks the controls as they stand, top to bottom and left to right:
  // the left column's monitoring choice, the right column's groups, then the
  // sound row and the buttons. A radio group is one stop, at its choice.
  void tab_followsTheLayout() {
    Env e;
    e.start();
    TLW_Settei& d = *e.dlg;
    // Checking the box selects 1200, so the plan group's tab stop is RB_1200.
    d.CB_II_Plan->setChecked(true);
    d.Txt_Connect_Time->setText(QStringLiteral("11"));  // 設定保存 and キャンセル usable
    for (int i = 0; i < 2; ++i) {
      // The radio items are renamed only so the walked list can name them.
      d.RG_Setuzoku_Kansi->button(i)->setObjectName(QStringLiteral("Kansi_%1").arg(i));
      d.RG_Sound->button(i)->setObjectName(QStringLiteral("Sound_%1").arg(i));
    }
    d.show();
    d.activateWindow();
    // The focus moves only once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(&d));
    d.RG_Setuzoku_Kansi->button(0)->setFocus();
    QStringList walked;
    // Records the focused widget's name and presses Tab from it, sixteen times, once for each
    // designed stop.
    for (int i = 0; i < 16; ++i) {
      QWidget* at = QApplication::focusWidget();
      walked << (at != nullptr ? at->objectName() : QStringLiteral("(none)"));
      QTest::keyClick(at, Qt::Key_Tab);
    }
    const QStringList designed = {"Kansi_0",       "Txt_Connect_Time", "Txt_Disconnect_Time",
                                  "CB_Tel_Free",   "CB_Tel_Time",      "Txt_10Yen_Time",
                                  "Cmb_Simebi",    "CB_II_Plan",       "RB_1200",
                                  "CB_Total_Disp", "Sound_0",          "Txt_Sound_FileName",
                                  "Cmd_Brows",     "Cmd_Hozon",        "Cmd_Cancel",
                                  "Cmd_Close"};
    QCOMPARE(walked, designed);
  }

  // With nothing to save or cancel, Enter does nothing and Esc closes the
  // dialog as 閉じる does, changing nothing.
  void keys_withNothingChanged() {
    Env e;
    e.start();
    e.dlg->show();
    // With nothing changed, the default button is disabled, so Return does not save and the dialog
    // stays.
    QTest::keyClick(e.dlg.get(), Qt::Key_Return);
    QVERIFY(e.dlg->isVisible());
    QTest::keyClick(e.dlg.get(), Qt::Key_Escape);
    QVERIFY(!e.dlg->isVisible());
    QCOMPARE(Describe(e), Expect(""));
    QVERIFY(e.f.messages.messages().empty());
  }

  void browse_data() {
    QTest::addColumn<QString>("picked");
    QTest::newRow("a file") << "/home/u/音/alarm.mid";
    QTest::newRow("cancelled") << "";
  }
  void browse() {
    QFETCH(QString, picked);
    Env e;
    e.start();
    e.dlg->show();
    QString filter;
    int calls = 0;
    // Replaces the file dialog with a lambda that counts the calls, captures the filter and
    // returns the pick, so no real dialog opens.
    e.dlg->OpenDialog1 = [&](QWidget*, const QString& f) {
      ++calls;
      filter = f;
      // An empty pick means the dialog was cancelled.
      return picked;
    };
    Click(e.dlg->Cmd_Brows);
    QCOMPARE(calls, 1);
    QCOMPARE(filter, QStringLiteral("サウンドファイル (*.wav);;ＭＩＤＩ　　ファイル (*.mid)"));
    // The edit starts empty, so a cancelled pick leaves it equal to the reference and nothing to
    // save.
    QCOMPARE(e.dlg->Txt_Sound_FileName->text(), picked);
    QCOMPARE(e.dlg->Cmd_Hozon->isEnabled(), !picked.isEmpty());
  }

  // 参照's file dialog lists the captions as designed, without the patterns,
  // the two ideographic spaces of the MIDI caption kept.
  void browse_dialogShowsTheDesignedCaptions() {
    Env e;
    e.start();
    e.dlg->show();
    QString filter;
    e.dlg->OpenDialog1 = [&](QWidget*, const QString& f) {
      filter = f;
      return QString();
    };
    Click(e.dlg->Cmd_Brows);
    // Builds the real Qt file dialog from the captured filter and reads its type list through that
    // list's object name.
    const std::unique_ptr<QFileDialog> dialog = MakeSoundFileDialog(e.dlg.get(), filter);
    dialog->show();
    auto* list = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    QVERIFY(list != nullptr);
    QStringList shown;
    for (int i = 0; i < list->count(); ++i) shown << list->itemText(i);
    QCOMPARE(shown, (QStringList{"サウンドファイル", "ＭＩＤＩ　　ファイル"}));
    // Only an existing file can be picked.
    QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
    dialog->close();
  }

  // A store whose folder refuses SQLite's journal: one message at the start
  // naming the file and the cause; 設定保存 then says the save failed and
  // keeps its buttons lit instead of greying them as if saved.
  void save_inAReadOnlyStoreFolder_saysSoAndKeepsTheButtons() {
    Env e;
    // Loading and unloading once creates the store file and the log, so only permissions change
    // afterwards.
    e.f.load();
    e.f.unload();
    const std::string folder = e.f.configDir.path().toStdString();
    // The folder becomes read-only while the store file itself stays writable, so only SQLite's
    // journal, which goes beside the file, is refused.
    QCOMPARE(chmod(folder.c_str(), 0555), 0);
    QCOMPARE(chmod(e.f.registryPath().c_str(), 0666), 0);
    QCOMPARE(chmod(e.f.dataFolder().c_str(), 0777), 0);
    QCOMPARE(chmod((e.f.dataFolder() + "/LW10.CSV").c_str(), 0666), 0);
    e.f.messages.clear();
    {
      // Switches the effective user, so the permissions are enforced; faccessat with AT_EACCESS
      // confirms that for the effective user.
      lw::test::AsNobody guard;
      QVERIFY(faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) != 0);
      e.start();
      // The unwritable store is reported once, at creation, with its path and the cause.
      QCOMPARE(Plain(e.f).size(), 1);
      QVERIFY2(Plain(e.f)[0].startsWith(QString::fromStdString(
                   "設定ファイルに書き込めません。\r\n" + e.f.registryPath() +
                   "\r\n原因：書き込みが許可されていません")),
               qPrintable(Plain(e.f)[0]));
      e.dlg->show();
      Retype(e.dlg->Txt_Connect_Time, "33");
      Click(e.dlg->Cmd_Hozon);
      QCOMPARE(Plain(e.f).size(), 2);
      QVERIFY2(Plain(e.f)[1].startsWith(
                   QString::fromStdString("設定を保存できませんでした。\r\n" + e.f.registryPath())),
               qPrintable(Plain(e.f)[1]));
      // The save failed, so the reference does not move and both buttons stay lit.
      QVERIFY(e.dlg->Cmd_Hozon->isEnabled());
      QVERIFY(e.dlg->Cmd_Cancel->isEnabled());
      // Closing stores the place, which fails too, but the cause was told.
      e.dlg->move(40, 50);
      Click(e.dlg->Cmd_Close);
      QCOMPARE(Plain(e.f).size(), 2);
      e.stop();
    }
    // Write permission is given back after the guard, so the store can be opened below and the
    // folder removed.
    QCOMPARE(chmod(folder.c_str(), 0700), 0);
    auto store = e.f.openStore();
    // Neither the save nor the close reached the store: the default 10 and the position 0 are
    // still there.
    QCOMPARE(ReadInt(*store, kExecute, "Connect_Time"), 10);
    QCOMPARE(ReadInt(*store, kWindowConfig, "Settei_Form_X"), 0);
  }

  // Without a main window: Open shows the dialog at its stored place, 閉じる
  // stores the place it was moved to and says so for whoever enables the main.
  void open_atTheStoredPlace_closeStoresItAndSaysClosed() {
    Env e;
    e.start();
    // Sets the stored place in the record, which Open reads.
    e.f.config().windows().Settei_Form_X = 30;
    e.f.config().windows().Settei_Form_Y = 40;
    // Counts Closed signals; Open must not emit one.
    QSignalSpy closed(e.dlg.get(), &TLW_Settei::Closed);
    e.dlg->Open();
    QVERIFY(e.dlg->isVisible());
    QCOMPARE(e.dlg->pos(), QPoint(30, 40));
    QCOMPARE(closed.count(), 0);
    e.dlg->move(77, 88);
    Click(e.dlg->Cmd_Close);
    QVERIFY(!e.dlg->isVisible());
    QCOMPARE(closed.count(), 1);
    // 閉じる writes the moved place to the record and to the store, and emits Closed once.
    QCOMPARE(e.f.config().windows().Settei_Form_X, 77);
    auto store = e.f.openStore();
    QCOMPARE(ReadInt(*store, kWindowConfig, "Settei_Form_X"), 77);
    QCOMPARE(ReadInt(*store, kWindowConfig, "Settei_Form_Y"), 88);
  }

  // Enter goes to the button with the focus; only elsewhere does it save.
  void enterOnBrowse_browsesRatherThanSaves() {
    Env e;
    e.start();
    e.dlg->show();
    // Makes a change, so that a save, had Return triggered one, would disable the button.
    Click(e.dlg->CB_Tel_Free);
    QVERIFY(e.dlg->Cmd_Hozon->isEnabled());
    int calls = 0;
    e.dlg->OpenDialog1 = [&](QWidget*, const QString&) {
      ++calls;
      return QString();
    };
    // Return on the focused 参照 runs the browse.
    QTest::keyClick(e.dlg->Cmd_Brows, Qt::Key_Return);
    QCOMPARE(calls, 1);
    QVERIFY(e.dlg->Cmd_Hozon->isEnabled());  // nothing was saved
  }
};

// Creates the application and runs every private slot as a test; the moc include is needed because
// the Q_OBJECT class is defined in this file.
QTEST_MAIN(TestSettei)
#include "tst_settei.moc"
