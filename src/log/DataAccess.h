#pragma once
// The two writers of the log file LW10.CSV: create it empty, append one
// finished connection.

#include <string>

#include "common/DateTime.h"
#include "common/MessageService.h"
#include "log/LogMaintenance.h"
#include "log/Syuuyaku.h"

namespace lw {

inline constexpr const char* kLogFileName = "LW10.CSV";

// folder + "/" + name, the one way every log path is formed.
std::string LogPath(const std::string& folder, const std::string& name = kLogFileName);

// The finished connection as the close hands it over.
struct Log_Connection {
  DateTime Start_Time = 0;
  DateTime End_Time = 0;
  std::string Dosuu_Text;  // units as decimal text
};

// Creates an empty LW10.CSV in folder; on failure shows
// folder + "/LW10.CSVファイルの作成に失敗しました。" and returns false.
bool Log_Create(const std::string& folder, MessageService& messages);

// Appends one connection row, durably and whole or not at all, where every
// reader sees it (trailing Ctrl-Z bytes go first); a missing log or folder
// shows folder + "/LW10.CSVファイルのOPENに失敗しました。" and returns false.
// A write that fails after the open (a full disk) leaves the log as it was
// and throws AppError saying so, with the reason in Japanese.
bool Log_Append(const std::string& folder, const Log_Connection& connection,
                MessageService& messages);

}  // namespace lw
