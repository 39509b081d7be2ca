#pragma once
// Permissions do not stop root, so as root the code runs as the user nobody
// while the object lives; as any other user it changes nothing. With it, a
// folder of mode 0555 holding a file of mode 0666 is a store whose file can
// be written but whose folder cannot take SQLite's journal.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace lw::test {

class AsNobody {
 public:
  AsNobody() : active_(geteuid() == 0) {
    if (active_ && seteuid(65534) != 0) throw std::runtime_error("seteuid failed");
  }
  ~AsNobody() {
    if (active_ && seteuid(0) != 0) std::abort();
  }
  AsNobody(const AsNobody&) = delete;
  AsNobody& operator=(const AsNobody&) = delete;

 private:
  bool active_;
};

// Lets the user nobody reach folder and read and write file in it, but not
// create anything beside file. False when a mode cannot be set.
inline bool ReadOnlyFolderWritableFile(const std::string& parent, const std::string& folder,
                                       const std::string& file) {
  return chmod(parent.c_str(), 0755) == 0 && chmod(folder.c_str(), 0555) == 0 &&
         chmod(file.c_str(), 0666) == 0;
}

}  // namespace lw::test
