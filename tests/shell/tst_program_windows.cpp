// The main window and the other windows as the shell makes and wires them:
// the menu commands open the windows, and the main window is disabled while
// the settings are open.
#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <algorithm>
#include <memory>

#include "shell/ProgramWindows.h"
#include "support/LogRows.h"
#include "support/ui/StoreReads.h"
#include "support/ui/UiFixture.h"
#include "widgets/Fonts.h"
#include "widgets/RadioGroup.h"

using namespace lw;
using lw::test::kExecute;
using lw::test::kWindowConfig;
using lw::test::ReadInt;
using lw::test::RowAt;
using lw::test::UiFixture;

namespace {

// The main window, then every other window as start-up makes them.
struct Env {
  UiFixture f;
  // Declared before windows; stop still resets windows first, because the windows are built on a
  // reference to main.
  std::unique_ptr<TLW_Main> main;
  std::unique_ptr<ProgramWindows> windows;
  TLW_Settei* dlg = nullptr;

  // dlg points at the settings window held inside windows, so it is valid only until stop resets
  // windows.
  void start() {
    main = f.makeMain();
    windows = std::make_unique<ProgramWindows>(*main, f.player);
    dlg = &windows->settei;
  }
  // Clears dlg, then destroys the windows, then the main window they are built on.
  void stop() {
    dlg = nullptr;
    windows.reset();
    main.reset();
  }
  ~Env() { stop(); }
};

// Push buttons are clicked at their centre; other buttons are clicked 7 pixels from the left edge,
// halfway down.
void Click(QAbstractButton* button) {
  // Check boxes and radio buttons are hit on their indicator.
  const QPoint at = qobject_cast<QPushButton*>(button) != nullptr ? button->rect().center()
                                                                  : QPoint(7, button->height() / 2);
  QTest::mouseClick(button, Qt::LeftButton, {}, at);
}

// "MUTE PLAY": the sound choice's buttons, clicked in turn.
void ClickAll(TLW_Settei& d, const QString& tokens) {
  // MUTE picks button 1 and any other word picks button 0, so "MUTE PLAY" selects mute and then
  // goes back.
  for (const QString& t : tokens.split(QLatin1Char(' '), Qt::SkipEmptyParts))
    Click(d.RG_Sound->button(t == QStringLiteral("MUTE") ? 1 : 0));
}

// Two rows in different months, for the chart test.
const std::string kLog = RowAt("1", "20240110 10:00:00", "01:00:00", "30") +
                         RowAt("1", "20240306 09:00:00", "00:30:00", "10");

}  // namespace

class TestProgramWindows : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { InstallFontSubstitutions(); }

  // Each command is usable only while the shell has its window wired up.
  void menuCommands_areEnabledWhileTheWindowsExist() {
    UiFixture f;
    auto main = f.makeMain();
    const QList<QAction*> commands = {main->M_Settei_Disp, main->M_Disp, main->M_Kakin,
                                      main->M_Edit, main->M_Graph};
    // Before ProgramWindows exists, none of the five commands is enabled.
    for (QAction* command : commands) QVERIFY2(!command->isEnabled(), qPrintable(command->text()));
    {
      ProgramWindows windows(*main, f.player);
      for (QAction* command : commands) QVERIFY2(command->isEnabled(), qPrintable(command->text()));
    }
    // Destroying the windows at the end of the block disables every command again.
    for (QAction* command : commands) QVERIFY2(!command->isEnabled(), qPrintable(command->text()));
    // No message box was raised at any point.
    QVERIFY(f.messages.messages().empty());
  }

  void menuCommand_opensTheViewInItsMode_data() {
    QTest::addColumn<bool>("billing");
    QTest::newRow("履歴表示") << false;
    QTest::newRow("課金情報集計") << true;
  }
  void menuCommand_opensTheViewInItsMode() {
    QFETCH(bool, billing);
    Env e;
    e.start();
    TLW10_Disp& disp = e.windows->disp;
    QVERIFY(e.main->M_Disp->isEnabled());
    QVERIFY(e.main->M_Kakin->isEnabled());
    e.main->config().windows().Disp_Form_X = 50;
    e.main->config().windows().Disp_Form_Y = 60;
    billing ? e.main->M_KakinClick() : e.main->M_DispClick();
    QVERIFY(disp.isVisible());
    QCOMPARE(disp.pos(), QPoint(50, 60));
    // The history command opens the view in mode 1, the billing command in mode 2.
    QCOMPARE(disp.Disp_Mode, billing ? 2 : 1);
  }

  void menuShowsTheListAtItsSavedPlace() {
    Env e;
    e.start();
    TLW10_Edit& edit = e.windows->edit;
    QVERIFY(e.main->M_Edit->isEnabled());
    QVERIFY(!edit.isVisible());
    e.main->config().windows().Edit_Form_X = 120;
    e.main->config().windows().Edit_Form_Y = 80;
    e.main->M_EditClick();
    QCOMPARE(edit.pos(), QPoint(120, 80));
  }

  void menu_opensTheChartAfterThePartsItems() {
    UiFixture f;
    f.writeLog(kLog);
    auto main = f.makeMain();
    const QList<QAction*> items = main->M_Show->actions();
    // The Show menu holds four items, with the chart command last.
    QCOMPARE(items.size(), 4);
    QCOMPARE(items[3], main->M_Graph);
    QCOMPARE(main->M_Graph->text(), QStringLiteral("度数グラフ　...."));
    QVERIFY(!main->M_Graph->isEnabled());  // no window yet

    ProgramWindows windows(*main, f.player);
    TLW_Graph& graph = windows.graph;
    QVERIFY(main->M_Graph->isEnabled());
    main->M_Graph->trigger();
    QVERIFY(graph.isVisible());
    // QTRY allows the 24 bars to fill after trigger returns.
    QTRY_COMPARE(graph.data().bars.size(), std::size_t(24));
    QVERIFY(f.messages.messages().empty());
  }

  void close_savesThePositionAndEnablesTheMain() {
    Env e;
    e.start();
    e.main->show();
    e.main->M_Settei_DispClick();
    QVERIFY(e.dlg->isVisible());
    // While the settings are open, only the main window is disabled; the dialog itself stays
    // enabled.
    QVERIFY(!e.main->isEnabled());
    QVERIFY(e.dlg->isEnabled());
    Click(e.dlg->CB_Tel_Free);
    e.dlg->move(77, 88);
    Click(e.dlg->Cmd_Close);
    QVERIFY(!e.dlg->isVisible());
    QVERIFY(e.main->isEnabled());
    QCOMPARE(e.main->config().windows().Settei_Form_X, 77);
    QCOMPARE(e.main->config().windows().Settei_Form_Y, 88);
    auto store = e.f.openStore();
    QCOMPARE(ReadInt(*store, kWindowConfig, "Settei_Form_X"), 77);
    QCOMPARE(ReadInt(*store, kWindowConfig, "Settei_Form_Y"), 88);
    // Closing neither saves nor reverts; reopening shows the same state.
    QCOMPARE(ReadInt(*store, kExecute, "Tel_Free"), 0);
    e.dlg->move(0, 0);
    e.main->M_Settei_DispClick();
    QCOMPARE(e.dlg->pos(), QPoint(77, 88));
    QVERIFY(e.dlg->CB_Tel_Free->isChecked());
    // Save stays enabled because the unsaved change is still there.
    QVERIFY(e.dlg->Cmd_Hozon->isEnabled());
    Click(e.dlg->Cmd_Close);
    QVERIFY(e.main->isEnabled());
  }

  void unsavedSoundChoice_silencesTheNextConnection_data() {
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<bool>("plays");
    QTest::newRow("しない") << "MUTE" << false;
    QTest::newRow("する") << "" << true;
    QTest::newRow("しない and back") << "MUTE PLAY" << true;
  }
  void unsavedSoundChoice_silencesTheNextConnection() {
    QFETCH(QString, clicks);
    QFETCH(bool, plays);
    Env e;
    e.start();
    e.main->show();
    e.main->M_Settei_DispClick();
    ClickAll(*e.dlg, clicks);
    Click(e.dlg->Cmd_Close);
    QVERIFY(!e.dlg->isVisible());

    e.main->LW_Count_StartClick();
    // Ticks of 940 ms, at most 400 of them, until the window turns red.
    for (int i = 0; i < 400 && e.main->monitor().view().Color != WindowColor::Red; ++i) {
      e.f.clock.Advance(940);
      e.main->Timer1Timer();
    }
    QCOMPARE(e.main->monitor().view().Color, WindowColor::Red);
    const auto& calls = e.f.player.calls;
    // Open and Play each appear only when the sound was not muted.
    QCOMPARE(std::count(calls.begin(), calls.end(), "Play") > 0, plays);
    QCOMPARE(std::count(calls.begin(), calls.end(), "Open") > 0, plays);

    // The stored choice was never touched: the next start plays again.
    e.main->LW_Count_StartClick();
    e.stop();
    e.start();
    // Choice 0 after the restart shows that the muting was never stored.
    QCOMPARE(e.main->monitor().Sound_Choice, 0);
    QCOMPARE(e.dlg->RG_Sound->itemIndex(), 0);
  }
};

QTEST_MAIN(TestProgramWindows)
#include "tst_program_windows.moc"
