#pragma once
// The one-time conversion of a five-field log to six fields, done when a
// configuration of an earlier version is loaded.

#include <functional>
#include <string>
#include <string_view>

#include "common/MessageService.h"

namespace lw {

// Each non-blank line of a five-field log, leading blanks dropped, followed
// by the empty day-mark field ,"　" and CR LF. Blank lines go; a byte 26
// ends the log as it does for every reader.
std::string AddDayMarkField(std::string_view oldLog);

// Called between the steps of the file rewrite with the step just done:
// "temp-written", "backup-kept", "renamed".
using UpgradeStepHook = std::function<void(const char* step)>;

// Rewrites folder/LW10.CSV through a temporary file, keeping the old log as
// LW10.IKO, so that LW10.CSV always holds either the whole old or the whole
// new log. A folder without a log is left alone (true). On failure shows the
// path of the file concerned and returns false with LW10.CSV untouched.
bool UpgradeLogFile(const std::string& folder, MessageService& messages,
                    const UpgradeStepHook& hook = {});

}  // namespace lw
