#pragma once
// What a window of the program needs from the running program: the store and
// its loaded settings, the billing period that Set_Kakin_Kikan announces, the
// clock and the message boxes. The shell hands the one set it made to each
// window; a test hands its own, so any window stands on its own.
//
//   AppContext ctx{config, period, clock, messages};
//   TLW10_Disp disp(ctx);

#include "common/Clock.h"
#include "common/MessageService.h"
#include "config/ConfigStore.h"
#include "log/KakinKikan.h"

namespace lw {

struct AppContext {
  ConfigStore& config;
  BillingPeriod& period;
  const Clock& clock;
  MessageService& messages;
};

}  // namespace lw
