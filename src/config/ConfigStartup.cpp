#include "config/ConfigStartup.h"

#include "log/LogLock.h"

namespace lw {
namespace {

// The store stayed locked and the user went on: run on the defaults
// without reading or writing it, and without any repair.
Startup_Result InUse(ConfigStore& config) {
  config.Go_On_Unread();
  return {true, false, false};
}

}  // namespace

Startup_Result Config_Startup(ConfigStore& config) {
  // What a rewrite killed in an earlier run left beside the log.
  RemoveStaleLogFiles(config.Data_Folder());
  config.Reg_Base().clear();
  switch (config.Open_Store()) {
    case StoreState::Refused:
      return {};
    case StoreState::InUse:
      return InUse(config);
    case StoreState::Usable:
      break;
  }
  if (config.Choose_Reg_Base() == 0) return {};
  config.Check_Writable();

  Startup_Result result{true, false, false};
  if (!config.Base_Exists()) {
    if (config.busyGaveUp()) return InUse(config);
    config.Registry_Repair();
    result.loaded = config.Settei_Load();
  } else if (config.Settei_Load()) {
    result.loaded = true;
    result.savedPlace = true;
  } else if (config.busyGaveUp()) {
    return InUse(config);
  } else {
    // Whatever the answer to a repair question the load asked itself.
    config.Registry_Repair();
    result.loaded = config.Settei_Load();
  }
  return result;
}

}  // namespace lw
