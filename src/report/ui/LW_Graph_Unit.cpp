/*
 * A window that loads ChartData through Load_Chart_Data, with the stored settings and the context
 * clock, and maps it onto a newly built Qt chart each time. Reload keeps the data and the hint
 * text, and Draw rebuilds the chart, its series and its axes from them, replacing the view's
 * previous chart. Hovering a bar puts that bar's figures in the label below and in a tooltip. A
 * reload runs after every show, and after every billing-period change while the window is visible;
 * reloadQueued_ merges changes that come before the queued reload runs.
 */
#include "report/ui/LW_Graph_Unit.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineSeries>
#include <QPointer>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

#include "common/AppError.h"
#include "widgets/ActionGuard.h"
#include "widgets/FormLook.h"

namespace lw {
namespace {

const QColor kBar(40, 110, 190);
// kCurrent marks the current bar; a lighter shade of it fills the forecast stacked on top.
const QColor kCurrent(230, 120, 20);
const QColor kPlan(200, 30, 30);

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

}  // namespace

TLW_Graph::TLW_Graph(const AppContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
  setWindowTitle(QStringLiteral("度数グラフ"));
  resize(780, 480);
  auto* layout = new QVBoxLayout(this);
  Chart_View = new QChartView(this);
  Chart_View->setRenderHint(QPainter::Antialiasing);
  layout->addWidget(Chart_View, 1);
  Lbl_Hint = new QLabel(this);
  // Three lines of height are kept, so the layout does not jump when a bar's figures replace the
  // hint.
  Lbl_Hint->setMinimumHeight(3 * fontMetrics().height());
  Lbl_Hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  layout->addWidget(Lbl_Hint);
  BitBtn1 = MakeButton(this, "閉じる(&C)", QRect(0, 0, 80, 25), QStyle::SP_DialogCloseButton);
  BitBtn1->setFixedSize(80, 25);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  connect(BitBtn1, &QPushButton::clicked, this, &QWidget::close);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(BitBtn1);
  layout->addLayout(buttons);
  // The listener may outlive this window in tests; it looks first.
  context_.period.Subscribe([self = QPointer<TLW_Graph>(this)](const Kakin_Kikan&) {
    if (self) self->PeriodSet();
  });
}

void TLW_Graph::Open() {
  show();
  raise();
  activateWindow();
}

void TLW_Graph::Reload() {
  const Kyoutuu_Settei& s = context_.config.settei();
  try {
    data_ =
        Load_Chart_Data(context_.config.Data_Folder(), {s.Simebi, s.II_Plan}, context_.clock.Now());
    hint_ = data_.notice.empty() ? QStringLiteral("棒にマウスを乗せると、その期間の数字が出ます。")
                                 : QString::fromStdString(data_.notice);
  } catch (const AppError& e) {
    // The data is cleared before drawing, so the chart shows nothing from the previous read. The
    // error is rethrown after drawing, so that the caller can still report it.
    data_ = ChartData{};
    hint_ = QStringLiteral("ログを読めません: ") + QString::fromUtf8(e.what());
    Draw();
    throw;
  }
  Draw();
}

void TLW_Graph::Draw() {
  // Every member series pointer is set again below, and they point into this chart; the previous
  // chart is deleted at the end.
  auto* chart = new QChart;
  chart->setTitle(Text(data_.title));
  chart->legend()->setAlignment(Qt::AlignBottom);

  Bars = new QStackedBarSeries;
  Set_Dosuu = new QBarSet(QStringLiteral("度数"));
  Set_Dosuu->setColor(kBar);
  Set_Dosuu->setSelectedColor(kCurrent);  // the current period
  Set_Yosoku = new QBarSet(QStringLiteral("期末までの予測"));
  Set_Yosoku->setColor(kCurrent.lighter(160));
  Set_Yosoku->setBorderColor(kCurrent);
  QStringList labels;
  for (std::size_t i = 0; i < data_.bars.size(); ++i) {
    const ChartBar& bar = data_.bars[i];
    Set_Dosuu->append(static_cast<qreal>(bar.units));
    Set_Yosoku->append(static_cast<qreal>(bar.forecastMore));
    // Selecting the current bar draws it in the selected color, kCurrent.
    if (bar.current) Set_Dosuu->selectBar(static_cast<int>(i));
    labels << Text(bar.label);
  }
  Bars->append(Set_Dosuu);
  Bars->append(Set_Yosoku);
  Bars->setBarWidth(0.7);
  chart->addSeries(Bars);
  connect(Bars, &QStackedBarSeries::hovered, this,
          [this](bool status, int index, QBarSet*) { BarHovered(status, index); });

  auto* x = new QBarCategoryAxis;
  x->append(labels);
  x->setLabelsAngle(-90);
  chart->addAxis(x, Qt::AlignBottom);
  Bars->attachAxis(x);
  // With no bars, top is 0 and the axis gets 0..10; applyNiceNumbers may widen any range to round
  // ticks.
  auto* y = new QValueAxis;
  // Room above the highest bar, then round ticks.
  y->setRange(0, std::max(static_cast<double>(data_.top) * 1.1, 10.0));
  y->applyNiceNumbers();
  y->setLabelFormat(QStringLiteral("%d"));
  y->setTitleText(QStringLiteral("度数"));
  chart->addAxis(y, Qt::AlignLeft);
  Bars->attachAxis(y);

  // Cleared first, so that a chart without a plan keeps no pointer to a series of the deleted
  // chart.
  Line_Plan = nullptr;
  if (data_.allowance != 0 && !data_.bars.empty()) {
    Line_Plan = new QLineSeries;
    Line_Plan->setName(QStringLiteral("ｉ・アイプランの %1 度").arg(data_.allowance));
    Line_Plan->setPen(QPen(kPlan, 2, Qt::DashLine));
    // The categories sit at 0..n-1, so the line runs from -0.5 to n-0.5, across every bar's slot.
    Line_Plan->append(-0.5, data_.allowance);
    Line_Plan->append(static_cast<qreal>(data_.bars.size()) - 0.5, data_.allowance);
    chart->addSeries(Line_Plan);
    Line_Plan->attachAxis(x);
    Line_Plan->attachAxis(y);
  }
  QChart* old = Chart_View->chart();
  Chart_View->setChart(chart);
  delete old;
  ShowHint();
}

void TLW_Graph::ShowHint() { Lbl_Hint->setText(hint_); }

void TLW_Graph::BarHovered(bool status, int index) {
  // Leaving a bar, or an index outside the current data, brings the hint back.
  if (!status || index < 0 || static_cast<std::size_t>(index) >= data_.bars.size()) {
    QToolTip::hideText();
    ShowHint();
    return;
  }
  const QString figures = Text(data_.bars[static_cast<std::size_t>(index)].figures);
  Lbl_Hint->setText(figures);
  QToolTip::showText(QCursor::pos(), figures, Chart_View);
}

void TLW_Graph::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // After the show, so that an error box stands in front of the window.
  QTimer::singleShot(0, this, [this] { RunAction(context_.messages, [this] { Reload(); }); });
}

void TLW_Graph::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();  // as 閉じる
    return;
  }
  QWidget::keyPressEvent(event);
}

void TLW_Graph::PeriodSet() {
  // A hidden window skips the reload, since the next show reloads anyway. A reload that is already
  // queued absorbs any further change.
  if (!isVisible() || reloadQueued_) return;
  // Once the action that set the period is done; its own boxes come first,
  // and a fault of the log is reported there, so here only below the chart.
  reloadQueued_ = true;
  QTimer::singleShot(0, this, [this] {
    reloadQueued_ = false;
    try {
      Reload();
    } catch (const AppError&) {
    }
  });
}

}  // namespace lw
