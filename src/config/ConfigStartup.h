#pragma once
// The configuration's part of the program's start: choose the base key,
// load both records, repairing the store first where it is missing or a
// load fails, and find out whether the store can be written.
//
//   ConfigStore config(reg, messages, dataFolder, defaultSound);
//   const Startup_Result r = Config_Startup(config);
//   if (!r.run) return;                       // the store is unusable; the user was told
//   if (r.savedPlace) window.move(config.windows().Main_Form_X, ...);
//   startButton.setEnabled(r.loaded);

#include "config/ConfigStore.h"

namespace lw {

struct Startup_Result {
  bool run = false;         // false: the program ends
  bool loaded = false;      // the last load succeeded; else the start button stays disabled
  bool savedPlace = false;  // the first load succeeded: the main window takes its saved place
};

Startup_Result Config_Startup(ConfigStore& config);

}  // namespace lw
