#pragma once
// Settings of the desktop features (tray, notification, automatic start and
// stop), kept next to the program's own under <Reg_Base>\LINUX and read and
// written by the same load and save (ConfigStore).
//
//   Extra_Settei& e = store.extra();   // the defaults until a load finds the key
//   e.Link_Interface = "ppp0";
//   store.ExtraSetteiSave();           // one transaction, as every save

#include <string>

namespace lw {

inline constexpr const char* kExtraSubkey = "LINUX";

struct Extra_Settei {
  bool Tray_Close = false;     // the close box hides the window in the tray
  bool Notify = true;          // a desktop notification when a unit turns red
  std::string Link_Interface;  // e.g. "ppp0": watch while it is up; "" off
};

}  // namespace lw
