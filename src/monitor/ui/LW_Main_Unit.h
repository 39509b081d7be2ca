#pragma once
// The main window: start-up work, the time label, the unit counter, the
// start/stop button and the menu that opens the other windows. The counting
// itself lives in Monitor; this class forwards events and shows its view.

#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>

#include "common/AlarmPlayer.h"
#include "common/Clock.h"
#include "common/MessageService.h"
#include "config/AppContext.h"
#include "config/ConfigStore.h"
#include "log/KakinKikan.h"
#include "monitor/Monitor.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;

namespace lw {

// What the main window needs from the platform, injected so tests can run
// any date, any store and any data folder.
struct MainServices {
  const Clock& clock;
  MessageService& messages;
  AlarmPlayer& player;
  RegOpe& reg;
  std::string dataFolder;    // the folder current at start, without a trailing "/"
  std::string defaultSound;  // the alarm a repair stores
};

class TLW_Main : public QMainWindow {
  Q_OBJECT

 public:
  explicit TLW_Main(const MainServices& services);
  ~TLW_Main() override;

  // False when no registry base key could be opened: the program ends.
  bool startupOk() const { return startupOk_; }

  ConfigStore& config() { return config_; }
  Monitor& monitor() { return monitor_; }
  BillingPeriod& period() { return period_; }
  const MainServices& services() const { return services_; }

  // What the other windows need of the running program.
  AppContext context() { return {config_, period_, services_.clock, services_.messages}; }

  // How the menu opens the other windows, handed over by the shell once they
  // exist; a command without one stays disabled. The settings dialog is
  // opened with this window disabled: the shell enables it again when the
  // dialog closes.
  struct Openers {
    std::function<void()> settei, disp, kakin, edit, graph;
  };
  void setOpeners(Openers openers);

  int Check_Registry() { return config_.Check_Registry(); }

  // Shows the monitor's state: labels, colour, timers, menus, button.
  void render();

  // Desktop features hook in here: after each render, and at the close box
  // (true: hide the window and keep running; the menu's 終了 still quits).
  std::function<void()> afterRender;
  std::function<bool()> hideOnClose;

  // Widgets, for tests and screenshots.
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Lbl_Dosuu = nullptr;
  QPushButton* LW_Count_Start = nullptr;
  QTimer* Timer1 = nullptr;
  QTimer* Timer2 = nullptr;
  QMenu* M_File = nullptr;
  QMenu* M_Show = nullptr;
  QMenu* M_Settei = nullptr;
  QMenu* M_Help = nullptr;
  QAction* M_Exit = nullptr;
  QAction* M_Disp = nullptr;
  QAction* M_Kakin = nullptr;
  QAction* M_Edit = nullptr;
  QAction* M_Graph = nullptr;
  QAction* M_Settei_Disp = nullptr;
  QAction* M_Reset = nullptr;
  QAction* M_Version = nullptr;

 public slots:
  void LW_Count_StartClick();
  void Timer1Timer();
  void Timer2Timer();
  void M_ExitClick();
  void M_DispClick();
  void M_KakinClick();
  void M_EditClick();
  void M_GraphClick();
  void M_Settei_DispClick();
  void M_ResetClick();
  void M_VersionClick();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormCreate();
  void FormClose();
  void BuildWidgets();
  void BuildMenus();

  // Every box the window's core shows goes through here, so the window is
  // drawn as it stands (timers stopped, captions set) before a modal box.
  // A notice raised inside a timer's handler opens once the handler has
  // returned: Qt does not run a timer again while its handler waits on a
  // box, and the count must go on meanwhile.
  class RenderFirst final : public MessageService {
   public:
    RenderFirst(TLW_Main& window, MessageService& inner) : window_(window), inner_(inner) {}
    void ShowMessage(const std::string& text) override;
    MsgResult MessageDlg(const std::string& text, MsgKind kind, MsgButtons buttons) override;
    void ShowError(const std::string& text) override;
    bool inTimer = false;

   private:
    void Notice(void (MessageService::*show)(const std::string&), const std::string& text);
    TLW_Main& window_;
    MessageService& inner_;
  };
  template <typename Tick>
  void RunTimer(Tick tick);

  MainServices services_;
  RenderFirst messages_;
  ConfigStore config_;
  BillingPeriod period_;
  Monitor monitor_;
  bool startupOk_ = true;
  bool exiting_ = false;
  Openers openers_;
  QWidget* client_ = nullptr;
};

}  // namespace lw
