#include "log/DataAccess.h"

#include "log/LogRewrite.h"
#include "log/MRV_CSV.h"
#include "log/PeriodTotal.h"

namespace lw {
std::string LogPath(const std::string& folder, const std::string& name) {
  return folder + "/" + name;
}

bool Log_Create(const std::string& folder, MessageService& messages) {
  TMRV_CSV csv;
  PrepareLogWriter(csv);
  csv.OpenWrite(LogPath(folder));
  if (csv.ErrorDetect) {
    messages.ShowMessage(LogPath(folder) + "ファイルの作成に失敗しました。");
    return false;
  }
  csv.Close();
  return true;
}

bool Log_Append(const std::string& folder, const Log_Connection& connection,
                MessageService& messages) {
  TMRV_CSV csv;
  PrepareLogWriter(csv);
  // O_APPEND without O_CREAT: a missing log is reported, never made here.
  csv.OpenAppend(LogPath(folder));
  if (csv.ErrorDetect) {
    messages.ShowMessage(LogPath(folder) + "ファイルのOPENに失敗しました。");
    return false;
  }
  // Cut the fractions first, so the length is a difference of whole seconds.
  const DateTime start = TruncateToSecond(connection.Start_Time);
  const DateTime end = TruncateToSecond(connection.End_Time);
  const Duration length = end - start;
  csv.Item[1] = "1";
  csv.Item[2] = FormatYmdHms(start);
  csv.Item[3] = FormatYmdHms(end);
  csv.Item[4] = FormatHms(length);
  csv.Item[5] = connection.Dosuu_Text;
  csv.Item[6] = Nisuu_Text(length).mark;
  // One line is one write() at Close, then fsync: a reported row is on disk,
  // and a failed one is cut off again.
  csv.WriteLine();
  csv.Close();
  return true;
}

}  // namespace lw
