#include "shell/DesktopExtras.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QSocketNotifier>

#include "config/ui/ExtraSetteiDialog.h"
#include "monitor/NetlinkLinkSource.h"
#include "monitor/ui/LW_Main_Unit.h"
#include "shell/TrayIcon.h"

namespace lw {

DesktopExtras::DesktopExtras(TLW_Main& main, QDBusConnection bus,
                             std::unique_ptr<LinkSource> source, QDBusConnection system)
    : main_(main),
      keeper_(main.config()),
      notifier_(std::move(bus)),
      idle_(main, notifier_, std::move(system)),
      source_(std::move(source)) {
  // A hidden main window and a closed dialog must not end the program;
  // the main window's close ends it explicitly.
  QApplication::setQuitOnLastWindowClosed(false);
  M_Desktop = main_.M_Settei->addAction(QStringLiteral("デスクトップ連携 ...."), this,
                                        &DesktopExtras::OpenSettings);
  tray_ = std::make_unique<TrayIcon>(main_, [this] { OpenSettings(); });
  main_.afterRender = [this] { Rendered(); };
  // Without a tray the close box closes, as ever.
  main_.hideOnClose = [this] { return main_.config().extra().Tray_Close && tray_->shown(); };
  // An orderly end while watching does not log the connection, and leaves
  // nothing to offer: only a killed program keeps its mark.
  connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
    if (main_.monitor().state().Monitoring)
      Run_Mark_Clear(main_.config().reg(), main_.config().Reg_Base());
  });
  ApplySettings();
  Rendered();
}

DesktopExtras::~DesktopExtras() {
  main_.afterRender = nullptr;
  main_.hideOnClose = nullptr;
}

void DesktopExtras::OfferUnfinished() {
  if (!main_.LW_Count_Start->isEnabled()) return;  // no settings to reckon the row by
  Offer_Unfinished(main_.config(), main_.services().messages, main_.services().clock);
}

void DesktopExtras::OpenSettings() {
  ExtraSetteiDialog dialog(main_.config(), &main_);
  if (dialog.exec() == QDialog::Accepted) ApplySettings();
}

void DesktopExtras::ApplySettings() {
  idle_.Apply(main_.config().extra());
  delete linkNotifier_;
  linkNotifier_ = nullptr;
  follower_.reset();
  const std::string& name = main_.config().extra().Link_Interface;
  if (name.empty()) return;
  if (!source_) source_ = std::make_unique<NetlinkLinkSource>();
  follower_ = std::make_unique<LinkFollower>(*source_, name);
  if (source_->Fd() >= 0) {
    linkNotifier_ = new QSocketNotifier(source_->Fd(), QSocketNotifier::Read, this);
    connect(linkNotifier_, &QSocketNotifier::activated, this, &DesktopExtras::PumpLink);
  }
}

void DesktopExtras::PumpLink() {
  if (!follower_) return;
  for (const LinkAction action : follower_->Pump(main_.monitor().state().Monitoring)) {
    const bool monitoring = main_.monitor().state().Monitoring;
    // As the button: not while it is disabled or the settings dialog is open.
    if (!main_.LW_Count_Start->isEnabled() || !main_.isEnabled()) continue;
    if ((action == LinkAction::Start) != monitoring) main_.LW_Count_StartClick();
  }
}

void DesktopExtras::Rendered() {
  keeper_.Observe(main_.monitor());
  idle_.Observe();
  if (tray_) {
    Tray_View view = TrayViewOf(main_.monitor());
    if (!idle_.note().empty()) view.tooltip += "\n" + idle_.note();
    tray_->Update(view);
  }
  if (const auto notice = red_.Observe(main_.monitor()); notice && main_.config().extra().Notify) {
    notifier_.Show(*notice);
    ++noticesSent_;
  }
  // The alarm's fault replaces the box it once opened: told whatever the
  // red-unit setting says.
  if (const auto notice = alarmFault_.Observe(main_.monitor())) {
    notifier_.Show(*notice);
    ++noticesSent_;
  }
}

}  // namespace lw
