#pragma once
// Settings of the desktop features (tray, notification, automatic start and
// stop), kept next to the program's own under <Reg_Base>\LINUX and read and
// written by the same load and save.
//
//   Extra_Settei e;                        // the defaults: all features quiet
//   Extra_Load(reg, "SOFTWARE\\MRV\\LW10", e);  // a missing key keeps them
//   e.Link_Interface = "ppp0";
//   Extra_Save(reg, "SOFTWARE\\MRV\\LW10", e);

#include <string>

#include "config/RegOpe.h"

namespace lw {

inline constexpr const char* kExtraSubkey = "LINUX";

struct Extra_Settei {
  bool Tray_Close = false;     // the close box hides the window in the tray
  bool Notify = true;          // a desktop notification when a unit turns red
  std::string Link_Interface;  // e.g. "ppp0": watch while it is up; "" off
};

// Reads the values that are there; missing ones keep their field.
void Extra_Load(RegOpe& reg, const std::string& regBase, Extra_Settei& extra);
// Writes all values, creating the key; true when it could be opened.
bool Extra_Save(RegOpe& reg, const std::string& regBase, const Extra_Settei& extra);

}  // namespace lw
