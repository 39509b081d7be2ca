#pragma once
// The desktop features around the main window: the tray icon, the red-unit
// notification, automatic start and stop on a network link, hanging up that
// link when it is idle, and the mark that keeps a watched connection in the
// store. The decisions are core code
// (DesktopView, LinkWatch, Unfinished); this class only wires them to Qt.
//
//   TLW_Main main(services);
//   DesktopExtras extras(main);
//   main.show();
//   extras.OfferUnfinished();   // a connection left by a killed program

#include <QDBusConnection>
#include <QObject>
#include <memory>

#include "monitor/DesktopView.h"
#include "monitor/LinkWatch.h"
#include "monitor/Unfinished.h"
#include "shell/DesktopNotifier.h"
#include "shell/IdleWatch.h"

class QAction;
class QSocketNotifier;

namespace lw {

class TLW_Main;
class TrayIcon;

class DesktopExtras : public QObject {
  Q_OBJECT

 public:
  // source: where link changes come from (the kernel's when null); system:
  // where NetworkManager is asked to hang up.
  explicit DesktopExtras(TLW_Main& main, QDBusConnection bus = QDBusConnection::sessionBus(),
                         std::unique_ptr<LinkSource> source = nullptr,
                         QDBusConnection system = QDBusConnection::systemBus());
  ~DesktopExtras() override;

  void OfferUnfinished();
  // Opens the settings dialog (modal) and applies what was saved.
  void OpenSettings();
  // Follows the interface named in the settings ("" stops following).
  void ApplySettings();
  // Reads the link source now (the socket notifier calls this).
  void PumpLink();

  QAction* M_Desktop = nullptr;  // 設定 → デスクトップ連携 ....
  int noticesSent() const { return noticesSent_; }
  IdleWatch& idle() { return idle_; }

 private:
  void Rendered();

  TLW_Main& main_;
  RunMarkKeeper keeper_;
  RedNotice red_;
  AlarmFaultNotice alarmFault_;
  DesktopNotifier notifier_;
  IdleWatch idle_;
  std::unique_ptr<TrayIcon> tray_;
  std::unique_ptr<LinkSource> source_;
  std::unique_ptr<LinkFollower> follower_;
  QSocketNotifier* linkNotifier_ = nullptr;
  int noticesSent_ = 0;
};

}  // namespace lw
