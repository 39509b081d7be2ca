#pragma once
// The stop press: ends the watch, logs the finished connection, recomputes
// the billing month's totals and shows the month summary.

#include <string>

#include "common/Clock.h"
#include "common/MessageService.h"
#include "config/ConfigStore.h"
#include "log/KakinKikan.h"
#include "monitor/Monitor.h"

namespace lw {

// The summary text for the month so far, or "" when none is shown; kind is
// set to the box it goes in. dayMark is CP932 as Nisuu_Text gives it.
std::string Summary_Text(const Kyoutuu_Settei& settei, const std::string& dayMark, Duration total,
                         MsgKind& kind);

// Runs the whole close against monitor's state and view. The settings of
// config are read and the totals written back; period is set to the current
// billing month. An unreadable log ends the close with the standard error
// box after the row was logged (no totals, no summary).
void Close_Connection(Monitor& monitor, ConfigStore& config, BillingPeriod& period,
                      const Clock& clock, MessageService& messages);

}  // namespace lw
