#pragma once
// The tray icon: while watching it shows the main window's colour and, as its
// tooltip, the time left and the units; its menu starts and stops watching,
// shows or hides the window, opens the desktop settings and quits. Made only
// where the desktop has a tray; elsewhere nothing is shown or reported.

#include <QObject>
#include <functional>
#include <memory>

#include "monitor/DesktopView.h"

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace lw {

class TLW_Main;

class TrayIcon : public QObject {
  Q_OBJECT

 public:
  // openSettings opens the desktop settings dialog.
  TrayIcon(TLW_Main& main, std::function<void()> openSettings);
  ~TrayIcon() override;

  void Update(const Tray_View& view);
  // Whether the desktop had a tray to show it in.
  bool shown() const { return icon_ != nullptr; }

 private:
  void ToggleWindow();

  TLW_Main& main_;
  std::unique_ptr<QMenu> menu_;
  QSystemTrayIcon* icon_ = nullptr;
  QAction* startStop_ = nullptr;
  QAction* showHide_ = nullptr;
  QAction* settings_ = nullptr;
  QAction* quit_ = nullptr;
  bool watching_ = false;
  int color_ = -1;
};

}  // namespace lw
