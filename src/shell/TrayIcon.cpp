/*
 * Builds the tray icon and its menu over the main window and keeps both current. The constructor
 * wires start/stop and quit straight to the window's own handlers, show/hide to ToggleWindow and
 * the settings entry to the given callback. Update then refreshes texts, enabled states, tooltip
 * and icon from each Tray_View. When the desktop has no tray, the constructor stops before making
 * anything, icon_ stays null and Update does nothing.
 */
#include "shell/TrayIcon.h"

#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSystemTrayIcon>

#include "monitor/ui/LW_Main_Unit.h"

namespace lw {
namespace {

// Green and any value outside the listed cases fall through to the dark green below, so a colour
// is always returned.
QColor ColourOf(WindowColor color) {
  switch (color) {
    case WindowColor::Yellow:
      return QColor(255, 255, 0);
    case WindowColor::Red:
      return QColor(255, 0, 0);
    case WindowColor::Green:
      break;
  }
  return QColor(0, 128, 0);
}

// The window's colour behind a white clock face.
QIcon ColourIcon(WindowColor color) {
  // Drawn at run time on a 32 px transparent square: a rounded square in the window colour, a
  // white dial inset 7 px, and two hands from the centre (16,16), one straight up and one down to
  // the right.
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(ColourOf(color));
  p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
  p.setBrush(Qt::white);
  p.drawEllipse(QRectF(7, 7, 18, 18));
  p.setPen(QPen(QColor(32, 32, 32), 2.5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(16, 16), QPointF(16, 10));
  p.drawLine(QPointF(16, 16), QPointF(20, 18));
  return QIcon(pixmap);
}

QIcon ProgramIcon() {
  // The icon theme's "lineward" icon where the theme has one, else the green drawn icon; shown
  // while not watching.
  return QIcon::fromTheme(QStringLiteral("lineward"), ColourIcon(WindowColor::Green));
}

}  // namespace

TrayIcon::TrayIcon(TLW_Main& main, std::function<void()> openSettings) : main_(main) {
  // Without a tray nothing is made, so icon_ and every action stay null; shown() then reports
  // false and Update returns at once.
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
  menu_ = std::make_unique<QMenu>();
  // The text is left empty here; the first Update fills it from view.startStop.
  startStop_ = menu_->addAction(QString(), &main_, &TLW_Main::LW_Count_StartClick);
  showHide_ = menu_->addAction(QString(), this, &TrayIcon::ToggleWindow);
  menu_->addSeparator();
  settings_ = menu_->addAction(QStringLiteral("デスクトップ連携の設定 ...."), this,
                               [open = std::move(openSettings)] { open(); });
  quit_ = menu_->addAction(QStringLiteral("終了"), &main_, &TLW_Main::M_ExitClick);
  // The window's visibility changes outside the menu too (close box, tray click).
  connect(menu_.get(), &QMenu::aboutToShow, this, [this] {
    showHide_->setText(main_.isVisible() ? QStringLiteral("ウィンドウを隠す")
                                         : QStringLiteral("ウィンドウを表示"));
  });
  // Parented to this object, so Qt deletes it with the TrayIcon; the menu has no Qt parent and is
  // owned by menu_ instead.
  icon_ = new QSystemTrayIcon(ProgramIcon(), this);
  icon_->setContextMenu(menu_.get());
  // Only a plain click (Trigger) toggles the window; the context click is left to the menu.
  connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
    if (why == QSystemTrayIcon::Trigger) ToggleWindow();
  });
  icon_->show();
}

TrayIcon::~TrayIcon() = default;

void TrayIcon::ToggleWindow() {
  // A minimised window counts as hidden, so a click brings it back instead of hiding it.
  if (main_.isVisible() && !main_.isMinimized()) {
    main_.hide();
    return;
  }
  // showNormal undoes a minimise; raise and activateWindow then bring it to the front with focus.
  main_.showNormal();
  main_.raise();
  main_.activateWindow();
}

void TrayIcon::Update(const Tray_View& view) {
  if (icon_ == nullptr) return;
  startStop_->setText(QString::fromStdString(view.startStop));
  // Start/stop follows the window's own start button, and is also off while the window as a whole
  // is disabled.
  startStop_->setEnabled(main_.LW_Count_Start->isEnabled() && main_.isEnabled());
  settings_->setEnabled(view.quitEnabled && main_.isEnabled());
  quit_->setEnabled(view.quitEnabled);
  icon_->setToolTip(QString::fromStdString(view.tooltip));
  // Repaint only on a change: most ticks change the tooltip alone.
  const int color = view.watching ? static_cast<int>(view.color) : -1;
  if (color == color_ && view.watching == watching_) return;
  color_ = color;
  watching_ = view.watching;
  icon_->setIcon(view.watching ? ColourIcon(view.color) : ProgramIcon());
}

}  // namespace lw
