#pragma once
// The one lock every writer of the log takes (the append, the aggregation,
// the maintenance write-back, the upgrade): an advisory flock on LW10.LCK
// beside the file the log really is. An append holds it while it writes; a
// rewrite from its last look at the log until the new log is in place, so
// that no row lands in a file about to be replaced.
//
//   {
//     LogLock lock(folder);          // waits while another writer holds it
//     ... append, or check and rename ...
//   }                                // released
//
// LW10.CSV may be a symbolic link (to a synced folder): the file it names is
// the log, and it is rewritten where it stands, the link kept.

#include <string>

namespace lw {

inline constexpr const char* kLockFileName = "LW10.LCK";

// Where the log really is: LW10.CSV of folder, or the file it links to.
struct LogTarget {
  std::string path;    // the file itself
  std::string folder;  // its folder, where its temporary file goes
  std::string name;    // its name in that folder
};
LogTarget ResolveLog(const std::string& folder);

class LogLock {
 public:
  // Waits for the lock. Where the lock file can be neither made nor opened
  // (a folder nobody may write to) it goes on without: no rewrite can make
  // its files there either. held() tells.
  explicit LogLock(const std::string& folder);
  ~LogLock();
  LogLock(const LogLock&) = delete;
  LogLock& operator=(const LogLock&) = delete;

  bool held() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int fd_ = -1;
};

// Removes the temporary and staged files of the log ("<name>.new-<pid>")
// whose process is gone, or is this one (which makes none outside a
// rewrite). Takes the lock for it; never throws. Run at start-up and before
// a rewrite.
void RemoveStaleLogFiles(const std::string& folder);

}  // namespace lw
