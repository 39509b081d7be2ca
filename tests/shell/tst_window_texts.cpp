// Every window as the program makes it, walked widget by widget: each input
// has a name a screen reader can say, each text shows whole with the fonts
// the program installs, and Esc closes whatever has a close button.
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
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
  QTest::newRow("billing, range") << Prepare([](Env& e) {
    return Disp(e, kDispBilling, kHanisitei);
  }) << 1;
  QTest::newRow("maintenance") << Prepare(EditMarked) << 2;
  QTest::newRow("correction") << Prepare(Update) << 1;
  QTest::newRow("chart") << Prepare(Chart) << 1;
  QTest::newRow("desktop settings") << Prepare(Desktop) << 1;
}

// A widget's stretch in the window's pixels.
test::Span SpanOf(const QWidget& w, double left, double right) {
  const QPoint at = w.mapTo(w.window(), QPoint(0, 0));
  return {at.x() + left, at.x() + right};
}

// The titles as drawn: the runs of ink in a picture of the label.
std::vector<test::Span> DrawnTitles(QLabel& label) {
  std::vector<test::Span> titles;
  for (const test::Span& run : test::InkRuns(label.grab().toImage(), 8))
    titles.push_back(SpanOf(label, run.left, run.right));
  return titles;
}

// The list's columns as it draws a line: each field measured with the
// list's font from where the style puts the text.
std::vector<test::Span> ListColumns(QListView& list, int row) {
  const QModelIndex index = list.model()->index(row, 0);
  const QString line = index.data().toString();
  const QFontMetricsF metrics(list.font());
  const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
  const double origin =
      list.viewport()->mapTo(&list, list.visualRect(index).topLeft()).x() + margin;
  std::vector<test::Span> columns;
  static const QRegularExpression field(QStringLiteral("[^ \\x{3000}]+( [^ \\x{3000}]+)?"));
  for (auto it = field.globalMatch(line); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    columns.push_back(SpanOf(list, origin + metrics.horizontalAdvance(line.left(m.capturedStart())),
                             origin + metrics.horizontalAdvance(line.left(m.capturedEnd()))));
  }
  return columns;
}

test::Span Across(const QWidget& first, const QWidget& last) {
  return {double(first.x()), double(last.x() + last.width())};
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

  // The titles of the maintenance list over its columns (a line with a day
  // mark in every field), those of the correction dialog over its fields.
  void titlesStandOverTheirColumns_data() {
    QTest::addColumn<bool>("list");
    QTest::newRow("maintenance") << true;
    QTest::newRow("correction") << false;
  }
  void titlesStandOverTheirColumns() {
    QFETCH(bool, list);
    Env e;
    std::vector<test::Span> titles, columns;
    if (list) {
      TLW10_Edit& edit = *static_cast<TLW10_Edit*>(EditMarked(e));
      titles = DrawnTitles(*edit.Label1);
      columns = ListColumns(*edit.Lst_Data, 2);
    } else {
      TLW10_Update& u = *static_cast<TLW10_Update*>(Update(e));
      titles = DrawnTitles(*u.Label1);
      columns = {Across(*u.Lbl_Kubun, *u.Lbl_Kubun), Across(*u.S_Date, *u.S_Time),
                 Across(*u.E_Date, *u.E_Time),       Across(*u.Tuusin, *u.Tuusin),
                 Across(*u.Dosuu, *u.Dosuu),         Across(*u.Cmb_Nisuu, *u.Cmb_Nisuu)};
    }
    const QStringList faults = test::TitlesOffColumns(titles, columns);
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
