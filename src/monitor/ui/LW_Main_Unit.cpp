/*
 * Builds and drives the main window: fixed-size widgets and menus, start-up through
 * Config_Startup, and forwarding of button, menu and timer events to Monitor. After each event the
 * window calls render, which copies Monitor's view into the labels, colour, menus, button caption
 * and timer states, then runs afterRender. Every message box goes through RenderFirst, which
 * renders first and, inside a timer tick, posts a notice to the event loop instead of opening it.
 * The other windows are reached only through the Openers the shell hands over.
 */
#include "monitor/ui/LW_Main_Unit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "common/Sjis.h"
#include "config/ConfigStartup.h"
#include "monitor/ConnectionClose.h"
#include "widgets/ActionGuard.h"
#include "widgets/BoldButton.h"

namespace lw {
namespace {

// The designed client area in pixels; the menu bar's height is added on top of it for the window
// size.
constexpr int kClientWidth = 190;
constexpr int kClientHeight = 112;
// The designed width of the time label and the least width that render gives it.
constexpr int kLabel1Width = 141;

QFont GothicFont(const char* family, int pixels, bool bold) {
  QFont font(QString::fromUtf8(family));
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

QColor ColorOf(WindowColor color) {
  switch (color) {
    case WindowColor::Green:
      return QColor(0, 128, 0);
    case WindowColor::Yellow:
      return QColor(255, 255, 0);
    case WindowColor::Red:
      return QColor(255, 0, 0);
  }
  // Reached only for a value outside the three enumerators, which falls back to green.
  return QColor(0, 128, 0);
}

QLabel* MakeLabel(QWidget* parent, const char* text, QRect geometry, const QFont& font) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setGeometry(geometry);
  label->setFont(font);
  return label;
}

}  // namespace

// Members are initialised in declaration order: messages_ wraps the injected service before
// config_ and monitor_ take it, and config_ is built before monitor_ reads its settings.
TLW_Main::TLW_Main(const MainServices& services)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                               Qt::WindowCloseButtonHint),
      services_(services),
      messages_(*this, services.messages),
      config_(services.reg, messages_, services.dataFolder, services.defaultSound),
      monitor_(services.clock, config_.settei(), services.player, messages_) {
  setWindowTitle(QStringLiteral("Lineward"));
  setFont(GothicFont("ＭＳ Ｐゴシック", 12, false));
  BuildWidgets();
  BuildMenus();
  // Single border, not resizable: the client area below the menu bar is fixed.
  setFixedSize(kClientWidth, menuBar()->sizeHint().height() + kClientHeight);
  move(0, 0);  // the designed place, kept unless a saved one is loaded
  // FormCreate needs the widgets, because it enables the start button and may move the window;
  // render then shows the monitor's first view.
  FormCreate();
  render();
}

TLW_Main::~TLW_Main() = default;

void TLW_Main::BuildWidgets() {
  client_ = new QWidget(this);
  client_->setAutoFillBackground(true);
  client_->setFixedSize(kClientWidth, kClientHeight);
  setCentralWidget(client_);

  const QFont gothic16 = GothicFont("ＭＳ ゴシック", 16, true);
  // The label is placed at its designed width, and render widens it when the text needs more.
  Label1 =
      MakeLabel(client_, "0:00:00", QRect(18, 31, 141, 37), GothicFont("ＭＳ ゴシック", 37, true));
  Label2 = MakeLabel(client_, "度数：", QRect(15, 5, 52, 16), gothic16);
  Lbl_Dosuu = MakeLabel(client_, "0", QRect(75, 5, 10, 16), gothic16);
  // The counter grows to the right as units add digits.
  Lbl_Dosuu->setMinimumWidth(10);
  Lbl_Dosuu->resize(60, 16);

  LW_Count_Start = new BoldButton(QStringLiteral("通信監視　スタート！！"), client_);
  LW_Count_Start->setGeometry(15, 75, 161, 30);
  LW_Count_Start->setFont(GothicFont("ＭＳ ゴシック", 12, true));
  LW_Count_Start->setFocus();
  connect(LW_Count_Start, &QPushButton::clicked, this, &TLW_Main::LW_Count_StartClick);

  Timer1 = new QTimer(this);
  // PreciseTimer asks Qt for millisecond accuracy rather than the coarse default timer type.
  Timer1->setInterval(static_cast<int>(kTimer1Interval));
  Timer1->setTimerType(Qt::PreciseTimer);
  connect(Timer1, &QTimer::timeout, this, &TLW_Main::Timer1Timer);
  Timer2 = new QTimer(this);
  Timer2->setInterval(static_cast<int>(kTimer2Interval));
  Timer2->setTimerType(Qt::PreciseTimer);
  connect(Timer2, &QTimer::timeout, this, &TLW_Main::Timer2Timer);
}

void TLW_Main::BuildMenus() {
  QMenuBar* bar = menuBar();
  // Four menus must fit the 190-pixel client width.
  bar->setStyleSheet(QStringLiteral("QMenuBar::item { padding: 2px 5px; }"));
  M_File = bar->addMenu(QStringLiteral("ファイル"));
  M_Exit = M_File->addAction(QStringLiteral("終了"), this, &TLW_Main::M_ExitClick);
  M_Show = bar->addMenu(QStringLiteral("表示"));
  M_Disp = M_Show->addAction(QStringLiteral("履歴表示　...."), this, &TLW_Main::M_DispClick);
  M_Kakin = M_Show->addAction(QStringLiteral("課金情報集計　...."), this, &TLW_Main::M_KakinClick);
  M_Edit = M_Show->addAction(QStringLiteral("実績修正・削除 ..."), this, &TLW_Main::M_EditClick);
  M_Graph = M_Show->addAction(QStringLiteral("度数グラフ　...."), this, &TLW_Main::M_GraphClick);
  M_Settei = bar->addMenu(QStringLiteral("設定"));
  M_Settei_Disp =
      M_Settei->addAction(QStringLiteral("設定画面表示 ...."), this, &TLW_Main::M_Settei_DispClick);
  M_Reset = M_Settei->addAction(QStringLiteral("リセット"), this, &TLW_Main::M_ResetClick);
  M_Help = bar->addMenu(QStringLiteral("ヘルプ"));
  M_Version = M_Help->addAction(QStringLiteral("バージョン情報"), this, &TLW_Main::M_VersionClick);
  // Each command stays disabled until its window is handed over.
  M_Disp->setEnabled(false);
  M_Kakin->setEnabled(false);
  M_Edit->setEnabled(false);
  M_Settei_Disp->setEnabled(false);
  M_Graph->setEnabled(false);
}

void TLW_Main::FormCreate() {
  // When no registry base key could be opened, startupOk_ turns false and the rest of set-up is
  // skipped.
  const Startup_Result started = Config_Startup(config_);
  if (!started.run) {
    startupOk_ = false;
    return;
  }
  if (started.savedPlace) move(config_.windows().Main_Form_X, config_.windows().Main_Form_Y);
  // The start button works only when the settings were loaded.
  LW_Count_Start->setEnabled(started.loaded);

  const Kyoutuu_Settei& settei = config_.settei();
  // Monitor takes its watch and sound choices from the loaded settings; the alarm file is set
  // through RunAction with messages_, as the user actions are.
  monitor_.Kansi_Choice = settei.Setuzoku_Kansi;
  monitor_.Sound_Choice = settei.Sound;
  RunAction(messages_, [&] { services_.player.SetFileName(ToUtf8(settei.Sound_FileName)); });
}

void TLW_Main::setOpeners(Openers openers) {
  openers_ = std::move(openers);
  // Each command is enabled exactly when its opener is set, so an empty std::function leaves it
  // disabled.
  M_Settei_Disp->setEnabled(bool(openers_.settei));
  M_Disp->setEnabled(bool(openers_.disp));
  M_Kakin->setEnabled(bool(openers_.kakin));
  M_Edit->setEnabled(bool(openers_.edit));
  M_Graph->setEnabled(bool(openers_.graph));
}

void TLW_Main::render() {
  const MonitorView& view = monitor_.view();
  Label1->setText(QString::fromStdString(view.Label1));
  // Ten hours and more take a digit more than the designed width: the label
  // grows to the right, as the counter does.
  Label1->resize(std::max(kLabel1Width, Label1->sizeHint().width()), Label1->height());
  Lbl_Dosuu->setText(QString::fromStdString(view.Lbl_Dosuu));
  Label2->setVisible(view.Label2_Visible);
  Lbl_Dosuu->setVisible(view.Lbl_Dosuu_Visible);
  QPalette palette = client_->palette();
  palette.setColor(QPalette::Window, ColorOf(view.Color));
  client_->setPalette(palette);
  // The tool tip carries the alarm fault text, and an empty text clears it.
  client_->setToolTip(QString::fromStdString(view.Alarm_Fault));
  LW_Count_Start->setText(QString::fromStdString(view.Button_Caption));
  // The help menu is never disabled here, so version information stays reachable while watching.
  M_File->menuAction()->setEnabled(view.Menus_Enabled);
  M_Show->menuAction()->setEnabled(view.Menus_Enabled);
  M_Settei->menuAction()->setEnabled(view.Menus_Enabled);
  // Restarting an active timer would move its next tick; only switch edges.
  if (view.Timer1_Enabled != Timer1->isActive())
    view.Timer1_Enabled ? Timer1->start() : Timer1->stop();
  if (view.Timer2_Enabled != Timer2->isActive())
    view.Timer2_Enabled ? Timer2->start() : Timer2->stop();
  // The hook runs only after every widget shows the new state.
  if (afterRender) afterRender();
}

void TLW_Main::LW_Count_StartClick() {
  RunAction(messages_, [&] {
    // Start renders at once so the started state shows inside the action; the render after
    // RunAction covers the stop branch and whatever RunAction returned from.
    if (!monitor_.state().Monitoring) {
      monitor_.Start();
      render();
    } else {
      // Shown before the summary box so the window is idle behind it.
      Close_Connection(monitor_, config_, period_, services_.clock, messages_);
    }
  });
  render();
}

void TLW_Main::RenderFirst::Notice(void (MessageService::*show)(const std::string&),
                                   const std::string& text) {
  // Inside a tick the notice is posted with a zero-delay single-shot timer and called again from
  // the event loop. By then RunTimer has reset inTimer, so the second call renders and opens the
  // box.
  if (inTimer) {
    QTimer::singleShot(0, &window_, [this, show, text] { Notice(show, text); });
    return;
  }
  // Label1 is null until BuildWidgets, so a notice raised while config_ or monitor_ is being
  // constructed opens without a render.
  if (window_.Label1 != nullptr) window_.render();
  (inner_.*show)(text);
}

void TLW_Main::RenderFirst::ShowMessage(const std::string& text) {
  Notice(&MessageService::ShowMessage, text);
}

void TLW_Main::RenderFirst::ShowError(const std::string& text) {
  Notice(&MessageService::ShowError, text);
}

MsgResult TLW_Main::RenderFirst::MessageDlg(const std::string& text, MsgKind kind,
                                            MsgButtons buttons) {
  // Dialogs are never deferred: the caller needs the answer, so they open at once even inside a
  // tick.
  if (window_.Label1 != nullptr) window_.render();
  return inner_.MessageDlg(text, kind, buttons);
}

template <typename Tick>
void TLW_Main::RunTimer(Tick tick) {
  // inTimer covers only the tick, so notices the tick raises are posted; the render afterwards
  // shows the tick's result before any posted notice runs.
  messages_.inTimer = true;
  RunAction(messages_, tick);
  messages_.inTimer = false;
  render();
}

void TLW_Main::Timer1Timer() {
  RunTimer([&] { monitor_.Timer1Timer(); });
}

void TLW_Main::Timer2Timer() {
  RunTimer([&] { monitor_.Timer2Timer(); });
}

void TLW_Main::M_ResetClick() {
  monitor_.M_ResetClick();
  render();
}

void TLW_Main::FormClose() {
  config_.windows().Main_Form_X = x();
  config_.windows().Main_Form_Y = y();
  config_.Window_Config_Save();
}

void TLW_Main::closeEvent(QCloseEvent* event) {
  // With the hook set and returning true, the close box only hides the window; exiting_, set by
  // the 終了 command, bypasses this.
  if (!exiting_ && hideOnClose && hideOnClose()) {
    event->ignore();
    hide();
    return;
  }
  // The window's place is saved before the program quits.
  FormClose();
  event->accept();
  // Closing the main window ends the program, whatever else is open; a
  // connection still watched is not logged.
  QApplication::quit();
}

void TLW_Main::M_ExitClick() {
  // Marks the exit so that the closeEvent triggered by close() quits instead of hiding the window.
  exiting_ = true;
  FormClose();
  close();
}

void TLW_Main::M_DispClick() {
  if (openers_.disp) openers_.disp();
}

void TLW_Main::M_KakinClick() {
  if (openers_.kakin) openers_.kakin();
}

void TLW_Main::M_EditClick() {
  if (openers_.edit) openers_.edit();
}

void TLW_Main::M_GraphClick() {
  if (openers_.graph) openers_.graph();
}

void TLW_Main::M_Settei_DispClick() {
  if (!openers_.settei) return;
  // The window stays disabled while the settings dialog is open; the shell enables it again when
  // the dialog closes.
  setEnabled(false);
  openers_.settei();
}

void TLW_Main::M_VersionClick() {
  // The box goes through RenderFirst, so the window renders before it opens.
  messages_.MessageDlg(kAppTitle, MsgKind::Information, MsgButtons::Ok);
}

}  // namespace lw
