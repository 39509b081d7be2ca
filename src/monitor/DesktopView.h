#pragma once
// What the tray icon shows and when the desktop is notified, decided from the
// monitor alone so that it can be tested on a clock that stands still.
//
//   watching, count-down, 2 units, 0:02:31 left, yellow
//     -> Tray_View{watching, Yellow, "Lineward1.4\n残り 0:02:31　2 度数", "通信監視　ストップ！！"}
//   the tick that turns the window red -> one notice "残り 0:00:19　3 度数"

#include <optional>
#include <string>

#include "monitor/Monitor.h"

namespace lw {

struct Tray_View {
  bool watching = false;  // the icon shows color; idle, the program's icon
  WindowColor color = WindowColor::Green;
  std::string tooltip;
  std::string startStop;    // the caption of the start/stop item, as the button's
  bool quitEnabled = true;  // as the menu ファイル: not while watching
};

Tray_View TrayViewOf(const Monitor& monitor);

struct Desktop_Notice {
  std::string summary;
  std::string body;
};

// Notices a silent alarm once a connection, when the monitor first finds it.
class AlarmFaultNotice {
 public:
  std::optional<Desktop_Notice> Observe(const Monitor& monitor);

 private:
  bool told_ = false;
};

// Notices the moment a unit turns red (the moment the alarm starts): once
// per unit, only while watching.
class RedNotice {
 public:
  std::optional<Desktop_Notice> Observe(const Monitor& monitor);

 private:
  bool red_ = false;
};

}  // namespace lw
