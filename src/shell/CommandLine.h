#pragma once
// The terminal side of the program: --help and --version answer on standard
// output and end the program, without a display. Anything else is left to
// the windows (Qt's own options such as -platform included).
//
//   lineward --version   -> "lineward 1.4", exit 0
//   lineward --help      -> usage, where the log is kept, exit 0

#include <optional>

namespace lw {

// The exit code when the command line was answered here; nullopt to start
// the windows.
std::optional<int> AnswerCommandLine(int argc, char* argv[]);

}  // namespace lw
