// Every window as the program makes it, walked widget by widget: each input
// has a name a screen reader can say, each text shows whole with the fonts
// the program installs, and Esc closes whatever has a close button.
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>
#include <functional>
#include <memory>

#include "config/ui/ExtraSetteiDialog.h"
#include "shell/ProgramWindows.h"
#include "support/LogRows.h"
#include "support/ui/UiFixture.h"
#include "support/ui/WindowChecks.h"
#include "widgets/Fonts.h"
#include "widgets/RadioGroup.h"

using namespace lw;
using lw::test::Aggr;
using lw::test::Conn;
using lw::test::ConnRow;
using lw::test::UiFixture;

namespace {

// Dates and times as long as they come: two-digit hours and units, a day mark.
const std::string kLog = Aggr("202402", "23:59:59", "1234", "①") +
                         ConnRow("20240301 21:03:15", "20240301 21:10:47", "00:07:32", "3") +
                         ConnRow("20240308 23:10:40", "20240309 01:12:48", "02:02:08", "41", "⑩") +
                         Conn("20240309", "12");

// The program's windows over a log, one of them made ready to look at.
struct Env {
  UiFixture f;
  std::unique_ptr<TLW_Main> main;
  std::unique_ptr<ProgramWindows> windows;
  std::unique_ptr<ExtraSetteiDialog> desktop;

  Env() {
    f.writeLog(kLog);
    main = f.makeMain();
    windows = std::make_unique<ProgramWindows>(*main, f.player);
  }
  ~Env() {
    desktop.reset();
    windows.reset();
    main.reset();
  }
};

using Prepare = std::function<QWidget*(Env&)>;

QWidget* MainWatchingLong(Env& e) {
  // Twelve hours counted up: the widest time the label shows.
  e.f.config().settei().Setuzoku_Kansi = 1;
  e.main->monitor().Kansi_Choice = 1;
  e.main->show();
  e.main->LW_Count_StartClick();
  for (int i = 0; i < 12 * 3600; ++i) {
    e.f.clock.Advance(940);
    e.main->monitor().Timer1Timer();
  }
  e.main->render();
  return e.main.get();
}

QWidget* SettingsAllShown(Env& e) {
  TLW_Settei& s = e.windows->settei;
  s.Open();
  s.RG_Sound->setItemIndex(0);
  s.RG_Setuzoku_Kansi->setItemIndex(0);
  s.CB_II_Plan->setChecked(true);
  s.Cmb_Simebi->setCurrentIndex(5);
  return &s;
}

QWidget* Disp(Env& e, int mode, int selection) {
  TLW10_Disp& d = e.windows->disp;
  d.Open(mode);
  d.RG_Sentaku_Kubun->button(selection)->click();
  d.LW10_Disp_Jikkou->click();
  return &d;
}

QWidget* EditMarked(Env& e) {
  TLW10_Edit& edit = e.windows->edit;
  edit.Open();
  edit.Lst_Data->setCurrentIndex(edit.Lst_Data->model()->index(1, 0));
  edit.Cmd_SakujyoClick();
  return &edit;
}

QWidget* Update(Env& e) {
  TLW10_Edit& edit = e.windows->edit;
  edit.Open();
  edit.Lst_Data->setCurrentIndex(edit.Lst_Data->model()->index(2, 0));
  edit.Cmd_SyuuseiClick();
  return &e.windows->update;
}

QWidget* Chart(Env& e) {
  e.windows->graph.Open();
  e.windows->graph.Reload();
  return &e.windows->graph;
}

QWidget* Desktop(Env& e) {
  e.desktop = std::make_unique<ExtraSetteiDialog>(e.f.config());
  e.desktop->show();
  return e.desktop.get();
}

// presses: Esc with changes pending presses the window's cancel button
// first, as its design has it; the next one closes.
void AddWindows(bool withMain) {
  QTest::addColumn<Prepare>("prepare");
  QTest::addColumn<int>("presses");
  if (withMain) {
    QTest::newRow("main, idle") << Prepare([](Env& e) {
      e.main->show();
      return static_cast<QWidget*>(e.main.get());
    }) << 0;
    QTest::newRow("main, 12 hours") << Prepare(MainWatchingLong) << 0;
  }
  QTest::newRow("settings") << Prepare(SettingsAllShown) << 2;
  QTest::newRow("history, all") << Prepare([](Env& e) { return Disp(e, kDispHistory, kZenbu); })
                                << 1;
  QTest::newRow("billing, range")
      << Prepare([](Env& e) { return Disp(e, kDispBilling, kHanisitei); }) << 1;
  QTest::newRow("maintenance") << Prepare(EditMarked) << 2;
  QTest::newRow("correction") << Prepare(Update) << 1;
  QTest::newRow("chart") << Prepare(Chart) << 1;
  QTest::newRow("desktop settings") << Prepare(Desktop) << 1;
}

}  // namespace

Q_DECLARE_METATYPE(Prepare)

class TestWindowTexts : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    InstallFontSubstitutions();
    QAccessible::setActive(true);
  }

  void everyInputHasItsName_data() { AddWindows(true); }
  void everyInputHasItsName() {
    QFETCH(Prepare, prepare);
    Env e;
    QWidget* window = prepare(e);
    const QStringList faults = test::UnnamedInputs(*window);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
  }

  void everyTextShowsWhole_data() { AddWindows(true); }
  void everyTextShowsWhole() {
    QFETCH(Prepare, prepare);
    Env e;
    QWidget* window = prepare(e);
    const QStringList faults = test::CutTexts(*window);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
  }

  // Esc from wherever the focus is, as from the window itself.
  void escapeCloses_data() { AddWindows(false); }
  void escapeCloses() {
    QFETCH(Prepare, prepare);
    QFETCH(int, presses);
    Env e;
    QWidget* window = prepare(e);
    QVERIFY(window->isVisible());
    window->activateWindow();
    // From the first control the Tab key reaches: keys go there first.
    QWidget* focus = window->nextInFocusChain();
    while (focus != window && !(focus->isVisibleTo(window) && focus->isEnabled() &&
                                (focus->focusPolicy() & Qt::TabFocus) != 0)) {
      focus = focus->nextInFocusChain();
    }
    for (int i = 1; i <= presses; ++i) {
      QTest::keyClick(focus, Qt::Key_Escape);
      QVERIFY2(window->isVisible() == (i < presses),
               qPrintable(QStringLiteral("press %1 on %2").arg(i).arg(focus->objectName())));
    }
  }
};

QTEST_MAIN(TestWindowTexts)
#include "tst_window_texts.moc"
