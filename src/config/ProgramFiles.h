#pragma once
// The program's own files as seen from the running executable.
//
//   /usr/bin/lineward          -> /usr/share/lineward/alarm.wav (when it is there)
//   <build>/lineward           -> <source>/resources/alarm.wav
//   /opt/x/bin/lineward, no wav -> ""
// An installed program never names a file of the source or build tree: that
// path would be stored with the settings and break once the tree is gone.

#include <string>

namespace lw {

// The real path of the running executable ("" if it cannot be read).
std::string RunningExecutable();

// The alarm WAV that belongs to the executable at exePath, or "" when there
// is none: <exe folder>/../share/lineward/alarm.wav for an installed program;
// the source tree's copy only for an executable inside the build folder.
std::string ProgramAlarmSound(const std::string& exePath);

// The window program that the command-line front end at exePath starts:
// beside it in the build folder, else <exe folder>/../libexec/lineward-gui.
//   /usr/bin/lineward -> /usr/libexec/lineward-gui
std::string WindowProgram(const std::string& exePath);

}  // namespace lw
