#pragma once
// Settings of the desktop features (tray, notification, automatic start and
// stop, hang-up when idle), kept next to the program's own under
// <Reg_Base>\LINUX and read and written by the same load and save
// (ConfigStore).
//
//   Extra_Settei& e = store.extra();   // the defaults until a load finds the key
//   e.Link_Interface = "ppp0";
//   store.ExtraSetteiSave();           // one transaction, as every save

#include <cstdint>
#include <string>

namespace lw {

inline constexpr const char* kExtraSubkey = "LINUX";

// How an idle line is hung up.
enum HangupWay : std::int32_t { kHangupNetworkManager = 0, kHangupCommand = 1 };

// The ranges of the idle hang-up's seconds; the dialog offers only these and
// a stored value outside them is taken at the nearer end.
inline constexpr std::int32_t kIdleLeadMin = 3, kIdleLeadMax = 60, kIdleLeadDefault = 10;
inline constexpr std::int32_t kIdleQuietMin = 5, kIdleQuietMax = 600, kIdleQuietDefault = 30;

struct Extra_Settei {
  bool Tray_Close = false;     // the close box hides the window in the tray
  bool Notify = true;          // a desktop notification when a unit turns red
  std::string Link_Interface;  // e.g. "ppp0": watch while it is up; "" off
  // Hang up by itself before the next unit when Link_Interface carried no
  // traffic for Idle_Quiet seconds, decided Idle_Lead seconds before the end.
  bool Idle_Hangup = false;
  std::int32_t Idle_Lead = kIdleLeadDefault;
  std::int32_t Idle_Quiet = kIdleQuietDefault;
  std::int32_t Hangup_Way = kHangupNetworkManager;
  std::string Hangup_Command;  // e.g. "poff"; run without a shell
};

}  // namespace lw
