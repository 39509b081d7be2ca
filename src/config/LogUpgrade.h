#pragma once
// The one-time conversion of a five-field log to six fields, done when a
// configuration of an earlier version is loaded. It converts by content, so
// running it again (after a stop, or when the version mark could not be
// stored) changes nothing more.
//
//   AddDayMarkField("\"1\",\"a\",\"b\",\"c\",\"3\"\r\n\r\n\"9\"\n")
//     -> "\"1\",\"a\",\"b\",\"c\",\"3\",\"　\"\r\n\"9\"\r\n"   (the mark as CP932)

#include <functional>
#include <string>
#include <string_view>

#include "common/MessageService.h"

namespace lw {

// The upgrade's rule over a whole log: each line (CR LF, LF or a lone CR
// ends one), the blanks in front of it dropped (bytes up to 32, Ctrl-Z among
// them), followed by CR LF; a line of five fields gains the empty day-mark
// field ,"　" before its line end. Other lines keep their text. A Ctrl-Z
// ends a line's text too: none is left to hide rows from the readers.
std::string AddDayMarkField(std::string_view oldLog);

// Called between the steps of the file rewrite with the step just done:
// "temp-written", "backup-kept", "renamed".
using UpgradeStepHook = std::function<void(const char* step)>;

// Converts folder/LW10.CSV where it has five-field lines: the new log goes to
// LW10.NEW (a stale one is removed first; beside the file LW10.CSV links to,
// when it is a link, which stays) and is synced, the old log is kept
// as LW10.IKO unless that file exists already (it then holds the log before
// an earlier upgrade and stays), LW10.NEW is renamed over LW10.CSV and the
// folder synced. LW10.CSV is at every moment the whole old or the whole new
// log. True when the log needs nothing more (converted, six fields already,
// or no log): only then may the version be marked. A failure shows the path
// of the file concerned with the reason and returns false, LW10.CSV as it was.
bool UpgradeLogFile(const std::string& folder, MessageService& messages,
                    const UpgradeStepHook& hook = {});

}  // namespace lw
