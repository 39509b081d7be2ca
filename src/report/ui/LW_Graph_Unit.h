#pragma once
// The chart of units per billing period: bars for the last 24 periods, the
// forecast of the current period stacked on its bar, the ｉ・アイプラン
// allowance as a line, and a bar's figures when the mouse is over it. The
// figures come from ChartData; this window only draws them.
//
// Created once at start-up; shown by the main window's 表示 menu, hidden when
// closed. It reads the log each time it is shown, and again when the billing
// period is set (a connection closed, the settings saved) while it is open.

#include <QWidget>

#include "config/AppContext.h"
#include "report/ChartData.h"

class QBarSet;
class QLabel;
class QPushButton;
class QChartView;
class QLineSeries;
class QStackedBarSeries;

namespace lw {

class TLW_Graph : public QWidget {
  Q_OBJECT

 public:
  explicit TLW_Graph(const AppContext& context, QWidget* parent = nullptr);

  // The menu command: shown, raised and active.
  void Open();

  // Reads the log with the current settings and clock and draws it; AppError
  // as the log's readers, after drawing an empty chart with the reason below.
  void Reload();
  const ChartData& data() const { return data_; }

  // Widgets and series, for tests and screenshots; the series are made anew
  // by every Reload.
  QChartView* Chart_View = nullptr;
  QLabel* Lbl_Hint = nullptr;
  QPushButton* BitBtn1 = nullptr;  // 閉じる, as every other window has
  QStackedBarSeries* Bars = nullptr;
  QBarSet* Set_Dosuu = nullptr;
  QBarSet* Set_Yosoku = nullptr;
  QLineSeries* Line_Plan = nullptr;  // null without a plan

 public slots:
  void BarHovered(bool status, int index);

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Draw();
  void ShowHint();
  void PeriodSet();

  AppContext context_;
  ChartData data_;
  QString hint_;
  bool reloadQueued_ = false;
};

}  // namespace lw
