#pragma once
// A folder that runs out of room: a forked child mounts a small tmpfs on it
// in a private mount namespace and fills it, so that a file there can grow by
// only a few bytes more. Where no tmpfs can be mounted (not root, no user
// namespaces) a file-size limit (RLIMIT_FSIZE, SIGXFSZ ignored) does the same
// for that one file.
//
//   const auto how = RunWithFullDisk(dir.File("data"), "LW10.CSV", log, 30,
//       [&](TightFolder& f) {
//         try { Log_Append(f.path, ...); } catch (const AppError& e) { save e.what() }
//         f.makeRoom();                // the disk has space again
//         ...                          // write findings to files outside f.path
//       });
//
// The child's findings must go to files outside the folder: in tmpfs mode the
// parent never sees what is inside it.

#include <cstddef>
#include <functional>
#include <string>

namespace lw::test {

struct TightFolder {
  std::string path;
  std::function<void()> makeRoom;  // gives the file system its space back
};

enum class FullDiskKind { Tmpfs, FileSizeLimit };

// In a child: folder (created, empty) gets the file name holding bytes, with
// exactly room bytes more that can be written to it; then body runs. For a
// tmpfs, bytes.size() + room must be a whole number of pages. Throws
// std::runtime_error when the child fails or body throws.
FullDiskKind RunWithFullDisk(const std::string& folder, const std::string& name,
                             const std::string& bytes, std::size_t room,
                             const std::function<void(TightFolder&)>& body);

}  // namespace lw::test
