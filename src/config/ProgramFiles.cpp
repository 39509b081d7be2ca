/*
 * Finds the program's companion files, the alarm WAV and the window program, relative to the
 * running executable's resolved path. Build-time macros give the install layout and the build
 * tree. The build tree's resources are returned only when the executable's real path lies inside
 * the build folder, so an installed copy never points into that tree.
 */
#include "config/ProgramFiles.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef LW_BIN_TO_DATA
#define LW_BIN_TO_DATA "../share/lineward"
#endif
#ifndef LW_BUILD_RESOURCES
#define LW_BUILD_RESOURCES ""
#endif
#ifndef LW_BUILD_DIR
// Left empty, LW_BUILD_DIR resolves to "", because realpath fails on an empty path; IsInside then
// refuses an empty folder, so the source copy is never chosen.
#define LW_BUILD_DIR ""
#endif

namespace lw {
namespace {

constexpr const char* kAlarmName = "alarm.wav";

bool IsFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string RealPath(const std::string& path) {
  char buffer[PATH_MAX];
  return realpath(path.c_str(), buffer) != nullptr ? std::string(buffer) : std::string();
}

// The "/" check right after the prefix keeps "/b/build2/x" from counting as inside "/b/build".
bool IsInside(const std::string& path, const std::string& folder) {
  return !folder.empty() && path.size() > folder.size() &&
         path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

}  // namespace

std::string RunningExecutable() { return RealPath("/proc/self/exe"); }

std::string ProgramAlarmSound(const std::string& exePath) {
  const std::size_t slash = exePath.rfind('/');
  if (slash == std::string::npos) return "";
  // "/usr/bin/lineward" resolves "/usr/bin/../share/lineward/alarm.wav" to
  // "/usr/share/lineward/alarm.wav"; RealPath yields "" when that file does not exist.
  std::string installed =
      RealPath(exePath.substr(0, slash) + "/" + LW_BIN_TO_DATA + "/" + kAlarmName);
  if (!installed.empty() && IsFile(installed)) return installed;
  const std::string build = RealPath(LW_BUILD_DIR);
  std::string shipped = std::string(LW_BUILD_RESOURCES) + "/" + kAlarmName;
  // exePath is resolved again, so a link to the executable counts by where the executable really
  // is.
  if (IsInside(RealPath(exePath), build) && IsFile(shipped)) return shipped;
  return "";
}

std::string WindowProgram(const std::string& exePath) {
  const std::size_t slash = exePath.rfind('/');
  // A bare name with no "/" is taken as lying in the current folder.
  const std::string folder = slash == std::string::npos ? "." : exePath.substr(0, slash);
  std::string beside = folder + "/lineward-gui";
  if (IsFile(beside)) return beside;
  // The libexec path is returned without checking that it exists.
  return folder + "/../libexec/lineward-gui";
}

}  // namespace lw
