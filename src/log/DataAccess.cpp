#include "log/DataAccess.h"

#include <sys/stat.h>

#include "log/LogLock.h"
#include "log/LogRewrite.h"
#include "log/MRV_CSV.h"
#include "log/PeriodTotal.h"

namespace lw {
std::string LogPath(const std::string& folder, const std::string& name) {
  return folder + "/" + name;
}

bool Log_Create(const std::string& folder, MessageService& messages) {
  {
    const LogLock lock(folder);
    TMRV_CSV csv;
    PrepareLogWriter(csv);
    csv.OpenWrite(LogPath(folder));
    if (!csv.ErrorDetect) {
      csv.Close();
      return true;
    }
  }
  messages.ShowMessage(LogPath(folder) + "ファイルの作成に失敗しました。");
  return false;
}

namespace {

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

bool Log_Append(const std::string& folder, const Log_Connection& connection,
                MessageService& messages) {
  // Cut the fractions first, so the length is a difference of whole seconds.
  const DateTime start = TruncateToSecond(connection.Start_Time);
  const DateTime end = TruncateToSecond(connection.End_Time);
  const Duration length = end - start;
  {
    // Under the writers' lock, from the look at the log's end to the
    // roll-back of a failed write: a rewrite cannot replace the file
    // meanwhile, and a roll-back never cuts another writer's row.
    const LogLock lock(folder);
    TMRV_CSV csv;
    PrepareLogWriter(csv);
    // O_APPEND without O_CREAT: a missing log is reported, never made here.
    // A row written to a FIFO or a device would be gone: only a regular file.
    if (IsRegularFile(LogPath(folder))) csv.OpenAppend(LogPath(folder));
    if (csv.IsOpen() && !csv.ErrorDetect) {
      csv.Item[1] = "1";
      csv.Item[2] = FormatYmdHms(start);
      csv.Item[3] = FormatYmdHms(end);
      csv.Item[4] = FormatHms(length);
      csv.Item[5] = connection.Dosuu_Text;
      csv.Item[6] = Nisuu_Text(length).mark;
      // One line is one write() at Close, then fsync: a reported row is on
      // disk, and a failed one is cut off again.
      csv.WriteLine();
      csv.Close();
      return true;
    }
  }
  messages.ShowMessage(LogPath(folder) + "ファイルのOPENに失敗しました。");
  return false;
}

}  // namespace lw
