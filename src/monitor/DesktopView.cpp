/*
 * Derives the tray icon, menu state and tooltip from the monitor afresh on each call, and raises
 * desktop notices. Each notice class keeps one flag across calls, so Observe can run every tick
 * yet return a notice only on the change it watches.
 */
#include "monitor/DesktopView.h"

#include "common/MessageService.h"

namespace lw {
namespace {

std::string TimeAndUnits(const Monitor& monitor) {
  return "残り " + monitor.view().Label1 + "　" + monitor.view().Lbl_Dosuu + " 度数";
}

}  // namespace

Tray_View TrayViewOf(const Monitor& monitor) {
  Tray_View tray;
  const MonitorView& view = monitor.view();
  tray.watching = monitor.state().Monitoring;
  tray.color = view.Color;
  tray.startStop = view.Button_Caption;
  tray.quitEnabled = view.Menus_Enabled;
  tray.tooltip = kAppTitle;
  if (!tray.watching) return tray;
  tray.tooltip += "\n";
  // The count-down shows time and units left; the count-up shows only the connection time.
  tray.tooltip += monitor.state().Count_Down ? TimeAndUnits(monitor) : "通信時間 " + view.Label1;
  if (!view.Alarm_Fault.empty()) tray.tooltip += "\n" + view.Alarm_Fault;
  return tray;
}

std::optional<Desktop_Notice> AlarmFaultNotice::Observe(const Monitor& monitor) {
  // A new connection starts without a fault, and may be told its own.
  const std::string& fault = monitor.view().Alarm_Fault;
  if (fault.empty()) {
    told_ = false;
    return std::nullopt;
  }
  if (told_) return std::nullopt;
  told_ = true;
  return Desktop_Notice{"アラームを鳴らせません", fault};
}

std::optional<Desktop_Notice> RedNotice::Observe(const Monitor& monitor) {
  // A stopped watch counts as not red, so the first red after a new start is noticed again.
  const bool red = monitor.state().Monitoring && monitor.view().Color == WindowColor::Red;
  const bool turned = red && !red_;
  red_ = red;
  if (!turned) return std::nullopt;
  return Desktop_Notice{"まもなく次の度数です", TimeAndUnits(monitor)};
}

}  // namespace lw
