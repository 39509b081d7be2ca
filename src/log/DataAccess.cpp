#include "log/DataAccess.h"

#include <cstdio>

namespace lw {

std::string LogPath(const std::string& folder, const std::string& name) {
  return folder + "/" + name;
}

// Interim: to be routed through TMRV_CSV.
bool Log_Create(const std::string& folder, MessageService& messages) {
  std::FILE* f = std::fopen(LogPath(folder).c_str(), "wb");
  if (f == nullptr) {
    messages.ShowMessage(folder + "/LW10.CSVファイルの作成に失敗しました。");
    return false;
  }
  std::fclose(f);
  return true;
}

}  // namespace lw
