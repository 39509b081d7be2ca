/*
 * Drives the usage chart through UiFixture, whose clock stands at 2024-03-10 14:00 with closing
 * day 5. After Reload or Open the chart holds 24 period bars oldest first, stacks the forecast
 * remainder on the current one, and draws the allowance line only when a plan is set. Hovering a
 * bar puts that period's figures into the hint label. While shown, setting the billing period
 * makes the chart read the log again; while hidden it does not, and an unreadable log is reported
 * once in a message box and afterwards only in the hint.
 */
#include <QBarSet>
#include <QChartView>
#include <QLabel>
#include <QLineSeries>
#include <QStackedBarSeries>
#include <QtTest>

#include "report/ui/LW_Graph_Unit.h"
#include "support/LogRows.h"
#include "support/ui/UiFixture.h"
#include "widgets/Fonts.h"

using namespace lw;
using lw::test::RowAt;
using lw::test::UiFixture;

namespace {

// The fixture's clock stands at 2024-03-10 14:00; closing day 5.
const std::string kLog = RowAt("1", "20240110 10:00:00", "01:00:00", "30") +
                         RowAt("9", "20240200 00:00:00", "02:00:00", "50") +
                         RowAt("1", "20240306 09:00:00", "00:30:00", "10") +
                         RowAt("1", "20240309 22:00:00", "00:10:00", "2");

}  // namespace

class TestGraph : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { InstallFontSubstitutions(); }

  void bars_forecastAndAllowance_data() {
    QTest::addColumn<int>("plan");
    QTest::addColumn<int>("allowance");
    QTest::newRow("no plan") << 0 << 0;
    QTest::newRow("1200") << 1200 << 300;
    QTest::newRow("3000") << 3000 << 750;
  }
  void bars_forecastAndAllowance() {
    QFETCH(int, plan);
    QFETCH(int, allowance);
    UiFixture f;
    f.writeLog(kLog);
    f.config().settei().II_Plan = plan;
    TLW_Graph graph(f.context());
    graph.Reload();

    // Always 24 bars whatever the log holds, in two stacked sets, units and forecast; bar 0 here
    // is empty.
    QCOMPARE(graph.Set_Dosuu->count(), 24);
    QCOMPARE(graph.Bars->barSets().size(), 2);
    // Oldest first, the current period (2024-03-06 ..) last.
    QCOMPARE(graph.Set_Dosuu->at(23), 12.0);
    QCOMPARE(graph.Set_Dosuu->at(22), 50.0);  // the aggregate row of the period begun in Feb
    QCOMPARE(graph.Set_Dosuu->at(21), 30.0);
    QCOMPARE(graph.Set_Dosuu->at(0), 0.0);
    QCOMPARE(graph.Set_Dosuu->selectedBars(), QList<int>{23});
    // 12 units in 4 days 14 hours of 31 days: 81 at the end, 69 more.
    QCOMPARE(graph.Set_Yosoku->at(23), 69.0);
    QCOMPARE(graph.Set_Yosoku->at(22), 0.0);
    if (allowance == 0) {
      QVERIFY(graph.Line_Plan == nullptr);
    } else {
      QVERIFY(graph.Line_Plan != nullptr);
      const QList<QPointF> points = graph.Line_Plan->points();
      QCOMPARE(points.size(), 2);
      // The line runs from -0.5 to 23.5 so it spans the full width of bars 0 to 23, at the
      // allowance, a quarter of the plan.
      QCOMPARE(points[0], QPointF(-0.5, allowance));
      QCOMPARE(points[1], QPointF(23.5, allowance));
    }
    // Labels are the two-digit year and month of each period's start: 24 periods ending with the
    // one begun in 2024-03 start from 2022-04.
    const QStringList labels = {QStringLiteral("22/04"), QStringLiteral("24/03")};
    QCOMPARE(QString::fromStdString(graph.data().bars.front().label), labels[0]);
    QCOMPARE(QString::fromStdString(graph.data().bars.back().label), labels[1]);
  }

  void hover_showsTheBarsFigures() {
    UiFixture f;
    f.writeLog(kLog);
    f.config().settei().II_Plan = 1200;
    TLW_Graph graph(f.context());
    graph.Reload();
    const QString idle = graph.Lbl_Hint->text();

    // The hint shows the hovered period's figures whichever set is hovered, as index 22 on the
    // forecast set shows below; 288 is the 300 allowance less 12.
    emit graph.Bars->hovered(true, 23, graph.Set_Dosuu);
    QCOMPARE(graph.Lbl_Hint->text(),
             QStringLiteral("2024-03-06～2024-04-05\n度数 12　通信時間 0:40:00\n接続 2 回\n"
                            "今期: 残り 27 日、予測 81 度\nｉ・アイプラン残り 288 度"));
    emit graph.Bars->hovered(true, 22, graph.Set_Yosoku);
    QCOMPARE(
        graph.Lbl_Hint->text(),
        QStringLiteral("2024-02-06～2024-03-05\n度数 50　通信時間 2:00:00\n接続 0 回　集約 1 件"));
    // Leaving a bar restores the text shown before any hover.
    emit graph.Bars->hovered(false, 22, graph.Set_Dosuu);
    QCOMPARE(graph.Lbl_Hint->text(), idle);
  }

  void followsTheBillingPeriodWhileOpen() {
    UiFixture f;
    f.writeLog(kLog);
    TLW_Graph graph(f.context());
    graph.Open();
    // The figures appear only once events are processed, hence the waiting comparisons.
    QTRY_COMPARE(graph.data().bars.size(), std::size_t(24));
    QCOMPARE(graph.Set_Dosuu->at(23), 12.0);

    // A connection is logged and the close sets the period: the chart reads again.
    f.writeLog(kLog + RowAt("1", "20240310 13:00:00", "00:20:00", "7"));
    // Setting the billing period triggers the reread; the new row adds 7 to the 12.
    f.period.Set_Kakin_Kikan(f.clock, f.config().settei().Simebi);
    QTRY_COMPARE(graph.Set_Dosuu->at(23), 19.0);

    // A new closing day moves every bar.
    f.config().settei().Simebi = 5;
    // Closing on the last day makes the current bar calendar March.
    f.period.Set_Kakin_Kikan(f.clock, 5);
    QTRY_COMPARE(QString::fromStdString(graph.data().bars.back().figures).left(21),
                 QStringLiteral("2024-03-01～2024-03-31"));

    // Hidden, it does not read; shown again, it does.
    graph.hide();
    f.writeLog(kLog);
    f.period.Set_Kakin_Kikan(f.clock, 5);
    QCoreApplication::processEvents();
    // Still 19: the hidden chart ignored the period set although the log went back to 12 units.
    QCOMPARE(graph.Set_Dosuu->at(23), 19.0);
    graph.Open();
    QTRY_COMPARE(graph.Set_Dosuu->at(23), 12.0);
    QVERIFY(f.messages.messages().empty());
  }

  void anUnreadableLog_isReportedAndDrawsNothing() {
    UiFixture f;
    f.writeLog(kLog + RowAt("1", "2024031x 10:00:00", "00:10:00", "1"));
    TLW_Graph graph(f.context());
    graph.Open();
    QTRY_COMPARE(f.messages.messages().size(), std::size_t(1));
    QCOMPARE(f.messages.messages()[0].type, RecordedMessage::Type::Error);
    // The bad row is the log's fifth line, after the four of kLog.
    QVERIFY(f.messages.messages()[0].text.find("の 5 行目") != std::string::npos);
    QVERIFY(graph.data().bars.empty());
    QCOMPARE(graph.Set_Dosuu->count(), 0);
    QVERIFY(graph.Lbl_Hint->text().startsWith(QStringLiteral("ログを読めません: ")));

    // Set while open: the reason below the chart, no second box.
    f.period.Set_Kakin_Kikan(f.clock, 0);
    QCoreApplication::processEvents();
    QCOMPARE(f.messages.messages().size(), std::size_t(1));
  }
};

QTEST_MAIN(TestGraph)
#include "tst_graph.moc"
