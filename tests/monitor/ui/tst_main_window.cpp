/*
 * Drives the main monitor window through a UiFixture, which supplies a data folder and registry
 * store, a recording message service, a manual clock and a fake alarm player. Each test builds a
 * fresh fixture and creates the window with makeMain. It then calls slots directly (click
 * handlers, Timer1Timer, Timer2Timer) instead of sending real input or waiting for timers. Results
 * are checked on the widgets, on settings read back with ReadInt/ReadStr, and on the recorded
 * message boxes. A window closed inside an inner scope has finished its saving before the store is
 * reopened or a second window is made over the same fixture.
 */
#include <QFileInfo>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "common/Sjis.h"
#include "monitor/ui/LW_Main_Unit.h"
#include "support/ui/StoreReads.h"
#include "support/ui/UiFixture.h"
#include "support/ui/WindowChecks.h"
#include "widgets/Fonts.h"

using namespace lw;
using lw::test::Exec;
using lw::test::kExecute;
using lw::test::kWindowConfig;
using lw::test::ReadInt;
using lw::test::ReadStr;
using lw::test::UiFixture;

class TestMainWindow : public QObject {
  Q_OBJECT

 private slots:
  // Runs once before all test functions, so every window built below, including the family checks
  // in the layout test, uses the installed substitutions.
  void initTestCase() { InstallFontSubstitutions(); }

  // A fresh fixture has an empty store, so this start must write every default and create the log
  // without raising a single message box.
  void firstStart_writesDefaultsAndAnEmptyLog() {
    UiFixture f;
    auto main = f.makeMain();
    QVERIFY(main->startupOk());
    QVERIFY(main->LW_Count_Start->isEnabled());
    QCOMPARE(main->pos(), QPoint(0, 0));
    QVERIFY(f.messages.messages().empty());

    // The log is LW10.CSV in the data folder; a first start creates it with zero bytes.
    QFileInfo log(QString::fromStdString(f.dataFolder() + "/LW10.CSV"));
    QVERIFY(log.exists());
    QCOMPARE(log.size(), 0);

    auto store = f.openStore();
    struct Expected {
      const char* name;
      std::int32_t value;
    } ints[] = {{"Setuzoku_Kansi", 0}, {"Connect_Time", 10}, {"Disconnect_Time", 20},
                {"Tel_Free", 0},       {"Tel_Time", 0},      {"10Yen_Time", 3},
                {"Simebi", 0},         {"Sound", 0},         {"Total_Disp", 0},
                {"II_Plan", 0},        {"Total_Time", 0},    {"Total_Dosuu", 0}};
    // Every EXECUTE entry must equal its default; Connect_Time 10 here is the 10 s connect delay
    // that the end-to-end test relies on.
    for (const Expected& e : ints) QCOMPARE(ReadInt(*store, kExecute, e.name), e.value);
    QCOMPARE(ReadStr(*store, kExecute, "Exe_Version"), std::string("1.4"));
    // The default alarm given to the window does not exist here.
    QCOMPARE(ReadStr(*store, kExecute, "Sound_FileName"), std::string());
    // With no saved positions yet, the four form positions are written as 0, matching the window's
    // place at (0, 0).
    for (const char* name : {"Main_Form_X", "Main_Form_Y", "Settei_Form_X", "Settei_Form_Y",
                             "Disp_Form_X", "Disp_Form_Y", "Edit_Form_X", "Edit_Form_Y"}) {
      QCOMPARE(ReadInt(*store, kWindowConfig, name), 0);
    }
  }

  void closing_savesThePositionTheNextStartRestores_data() {
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("close box") << false;
    QTest::newRow("終了") << true;
  }
  void closing_savesThePositionTheNextStartRestores() {
    QFETCH(bool, byMenu);
    UiFixture f;
    {
      auto main = f.makeMain();
      main->move(123, 45);
      // The (void) cast gives both arms of the conditional the type void, since close() returns
      // bool; either path must save the same position.
      byMenu ? main->M_ExitClick() : (void)main->close();
    }
    auto store = f.openStore();
    QCOMPARE(ReadInt(*store, kWindowConfig, "Main_Form_X"), 123);
    QCOMPARE(ReadInt(*store, kWindowConfig, "Main_Form_Y"), 45);
    // A second window over the same fixture must read the saved 123, 45 back.
    auto again = f.makeMain();
    QCOMPARE(again->pos(), QPoint(123, 45));
  }

  void failingLoad_repairsWhateverTheAnswer_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("Yes") << int(MsgResult::Yes);
    QTest::newRow("No") << int(MsgResult::No);
  }
  void failingLoad_repairsWhateverTheAnswer() {
    QFETCH(int, answer);
    UiFixture f;
    {
      auto main = f.makeMain();
      main->move(50, 60);
      main->close();
    }
    // Removing the EXECUTE key and its values makes the next settings load fail, even though a
    // position (50, 60) was saved before.
    Exec(f.registryPath(),
         "DELETE FROM reg_value WHERE key IN (SELECT id FROM reg_key WHERE name='EXECUTE');"
         "DELETE FROM reg_key WHERE name='EXECUTE';");
    // The preset answer goes to the error box; both data rows expect the same repaired result.
    f.messages.setNextAnswer(MsgResult(answer));
    auto main = f.makeMain();
    QVERIFY(!f.messages.messages().empty());
    QCOMPARE(f.messages.messages().front().kind, MsgKind::Error);
    QCOMPARE(f.messages.messages().front().buttons, MsgButtons::YesNo);
    // After a repair the window keeps its designed place and can start.
    QCOMPARE(main->pos(), QPoint(0, 0));
    QVERIFY(main->LW_Count_Start->isEnabled());
    // Connect_Time back at its default 10 shows that the repair rewrote the settings whatever the
    // answer.
    QCOMPARE(main->config().settei().Connect_Time, 10);
  }

  void noSoftwareKey_refusesToStart() {
    UiFixture f;
    { auto first = f.makeMain(); }
    // Every value and every key with a parent are deleted, leaving only root keys, so the SOFTWARE
    // key the message names is gone.
    Exec(f.registryPath(), "DELETE FROM reg_value; DELETE FROM reg_key WHERE parent IS NOT NULL;");
    // Clears the first start's messages, so exactly one refusal is counted.
    f.messages.clear();
    auto main = f.makeMain();
    QVERIFY(!main->startupOk());
    QCOMPARE(f.messages.messages().size(), size_t(1));
    // The refusal names the store file and the cause.
    QCOMPARE(f.messages.messages().front().text,
             "レジストリー異常のためＬＷ起動できません。\r\n" + f.registryPath() +
                 "\r\n原因：HKEY_LOCAL_MACHINE\\SOFTWARE キーがありません");
  }

  void layout_matchesTheDesignedGeometryAndFonts() {
    UiFixture f;
    auto main = f.makeMain();
    QCOMPARE(main->centralWidget()->size(), QSize(190, 112));
    QCOMPARE(main->windowTitle(), QStringLiteral("Lineward"));
    QCOMPARE(main->Label1->geometry(), QRect(18, 31, 141, 37));
    QCOMPARE(main->Label1->text(), QStringLiteral("0:00:00"));
    QCOMPARE(main->Label2->geometry(), QRect(15, 5, 52, 16));
    QCOMPARE(main->LW_Count_Start->geometry(), QRect(15, 75, 161, 30));
    QCOMPARE(main->LW_Count_Start->text(), QStringLiteral("通信監視　スタート！！"));
    QCOMPARE(main->Label1->font().pixelSize(), 37);
    QCOMPARE(QFontInfo(main->Label1->font()).family(), QStringLiteral("IPAGothic"));
    QCOMPARE(QFontInfo(main->font()).family(), QStringLiteral("IPAPGothic"));
    QCOMPARE(main->centralWidget()->palette().color(QPalette::Window), QColor(0, 128, 0));
    // Timer1 ticks every 940 ms as a precise timer, and Timer2 every 59200 ms; the tests below
    // advance the clock by the same 940 ms per tick.
    QCOMPARE(main->Timer1->interval(), 940);
    QCOMPARE(main->Timer1->timerType(), Qt::PreciseTimer);
    QCOMPARE(main->Timer2->interval(), 59200);
    // Timer1 stays stopped until the start button is pressed.
    QVERIFY(!main->Timer1->isActive());
    const QStringList captions = {main->M_File->title(), main->M_Show->title(),
                                  main->M_Settei->title(), main->M_Help->title()};
    QCOMPARE(captions, (QStringList{"ファイル", "表示", "設定", "ヘルプ"}));
    QCOMPARE(main->M_Kakin->text(), QStringLiteral("課金情報集計　...."));
    QCOMPARE(main->M_Edit->text(), QStringLiteral("実績修正・削除 ..."));
  }

  // The bold caption's "！！" must not read "ＩＩ": in the picture of the
  // button each exclamation mark shows a blank row between bar and dot.
  void startButton_drawsEachExclamationMarkWithItsDot() {
    UiFixture f;
    auto main = f.makeMain();
    main->show();
    // Renders the button off screen; the 4-pixel trim drops the frame so only the caption's face
    // is scanned.
    const QImage shot = main->LW_Count_Start->grab().toImage();
    const QImage face = shot.copy(shot.rect().adjusted(4, 4, -4, -4));
    const std::vector<test::Span> glyphs = test::InkRuns(face, 2);
    QVERIFY(glyphs.size() >= 2);
    // The top-left pixel of the trimmed face is taken as the background grey.
    const int background = qGray(face.pixel(0, 0));
    // Scans only the last two spans, which are the two exclamation marks ending the caption.
    for (std::size_t g = glyphs.size() - 2; g < glyphs.size(); ++g) {
      std::vector<bool> inked;
      for (int y = 0; y < face.height(); ++y) {
        bool ink = false;
        for (int x = int(glyphs[g].left); x < int(glyphs[g].right); ++x)
          ink = ink || qGray(face.pixel(x, y)) + 64 < background;
        inked.push_back(ink);
      }
      // Between the first and last inked rows, a row without ink must exist; that blank row is the
      // gap between bar and dot, and the failure message names the span index.
      const auto first = std::find(inked.begin(), inked.end(), true);
      const auto last = std::find(inked.rbegin(), inked.rend(), true).base();
      QVERIFY2(std::find(first, last, false) != last, qPrintable(QString::number(g)));
    }
  }

  void version_showsTheTitleInAnInformationBox() {
    UiFixture f;
    auto main = f.makeMain();
    main->M_VersionClick();
    QCOMPARE(f.messages.messages().size(), size_t(1));
    // The information box shows the title "Lineward" followed directly by the version 1.4.
    QCOMPARE(f.messages.messages().front().text, std::string("Lineward1.4"));
    QCOMPARE(f.messages.messages().front().kind, MsgKind::Information);
  }

  void watching_disablesThreeMenusAndRunsTheTimer() {
    UiFixture f;
    auto main = f.makeMain();
    main->LW_Count_StartClick();
    QVERIFY(!main->M_File->menuAction()->isEnabled());
    QVERIFY(!main->M_Show->menuAction()->isEnabled());
    QVERIFY(!main->M_Settei->menuAction()->isEnabled());
    // Only Help remains usable while watching.
    QVERIFY(main->M_Help->menuAction()->isEnabled());
    QVERIFY(main->Timer1->isActive());
    QCOMPARE(main->LW_Count_Start->text(), QStringLiteral("通信監視　ストップ！！"));
    // The press does not refresh the time; the first tick does.
    QCOMPARE(main->Label1->text(), QStringLiteral("0:00:00"));
    // The clock is advanced by hand before the tick is called, exactly as the real 940 ms timer
    // would.
    f.clock.Advance(940);
    main->Timer1Timer();
    // 0:03:09 is 189 s, the unit length named in the end-to-end test.
    QCOMPARE(main->Label1->text(), QStringLiteral("0:03:09"));
    QVERIFY(main->Timer2->isActive());
  }

  // A silent alarm stops nobody: no box, the count and the colour go on,
  // and the window's tooltip says why.
  void failingAlarm_opensNoBox() {
    UiFixture f;
    // The player will fail on Open with a NoFile fault.
    f.player.failOpen = true;
    f.player.fault = AlarmFault::NoFile;
    auto main = f.makeMain();
    main->LW_Count_StartClick();
    int ticks = 0;
    // Ticks until the player is first called, capped at 400 ticks (376 s) so a missing alarm
    // cannot hang the test.
    while (f.player.calls.empty() && ticks++ < 400) {
      f.clock.Advance(940);
      main->Timer1Timer();
    }
    // Only Open is attempted; after it fails, Play is never called.
    QCOMPARE(f.player.calls, std::vector<std::string>{"Open"});
    // Lets any queued box be shown and recorded before the check that none appeared.
    QCoreApplication::processEvents();
    QVERIFY(f.messages.messages().empty());
    QCOMPARE(main->centralWidget()->toolTip(),
             QStringLiteral("サウンドファイルが設定されていないため、アラームを鳴らせません。"));
    // The background turns red, compared with green (0, 128, 0) at rest, and Timer1 keeps running.
    QCOMPARE(main->centralWidget()->palette().color(QPalette::Window), QColor(255, 0, 0));
    QVERIFY(main->Timer1->isActive());
  }

  // Start, ticks across one unit end, stop: the log line, the stored totals
  // and the summary, end to end through the window.
  void connection_endToEnd_logsStoresAndSummarises() {
    UiFixture f;
    {
      auto first = f.makeMain();
      // The first start writes the defaults; closing it frees the store before the test edits it.
      first->close();
    }
    auto store = f.openStore();
    QVERIFY(store->Reg_Open(kHkeyLocalMachine, kExecute, false));
    // Total_Disp true makes the stop show the month summary box.
    QVERIFY(store->Reg_Write_Bool("Total_Disp", true));
    store->Reg_Close();
    f.messages.clear();

    auto main = f.makeMain();
    const DateTime press = MakeDateTime(2024, 3, 10, 14, 0, 0, 400);
    f.clock.Set(press);
    main->LW_Count_StartClick();
    int ticks = 0;
    for (; ticks < 400; ++ticks) {  // 400 ticks: one unit of 189 s ends
      f.clock.Advance(940);
      main->Timer1Timer();
      // Timer2Timer is fired every 63rd tick: 63 × 940 = 59220 ms, just past Timer2's 59200 ms
      // interval.
      if (ticks % 63 == 62) main->Timer2Timer();
    }
    QCOMPARE(main->Lbl_Dosuu->text(), QStringLiteral("3"));
    // The clock is set to press plus exactly 400 × 940 ms, so the stop time is fixed at
    // 14:06:16.400.
    f.clock.Set(press + 400 * 940);
    main->LW_Count_StartClick();

    QVERIFY(!main->Timer1->isActive());
    QVERIFY(!main->Timer2->isActive());
    QCOMPARE(main->LW_Count_Start->text(), QStringLiteral("通信監視　スタート！！"));
    QCOMPARE(main->Lbl_Dosuu->text(), QStringLiteral("0"));
    // 14:00:00.400 + 10 s connect delay; 376 s later.
    const std::string line =
        "\"1\",\"20240310 14:00:10\",\"20240310 14:06:16\",\"00:06:06\",\"3\",\"" + FromUtf8("　") +
        "\"\r\n";
    // Each log field is quoted: row number "1", start, end, length 00:06:06, units 3, and a
    // full-width space as the last field.
    QCOMPARE(f.readLog(), line);
    // 366 is 00:06:06 in seconds (6 × 60 + 6).
    QCOMPARE(ReadInt(*store, kExecute, "Total_Time"), 366);
    QCOMPARE(ReadInt(*store, kExecute, "Total_Dosuu"), 3);
    QCOMPARE(f.messages.messages().size(), size_t(1));
    const auto& summary = f.messages.messages().front();
    QCOMPARE(summary.kind, MsgKind::Information);
    QCOMPARE(summary.buttons, MsgButtons::Ok);
    QCOMPARE(summary.text,
             std::string("今月分の通信時間は 　 00 : 06 : 06 です。\r\n累計度数は 3 度数です。"));
  }
};

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
