#pragma once
// What the command line asks for, decided before any window system is
// touched, so that a wrong one never opens a window:
//
//   lineward                              -> Window
//   lineward --data ~/lw -platform xcb    -> Window (Qt's own options pass)
//   lineward report --json --data ~/lw    -> Command {"report", "--json"}
//   lineward --version / --help           -> Version / Help
//   lineward help, lineward -V            -> Wrong, with the reason
//
// --data FOLDER (or --data=FOLDER) may stand anywhere; every other option
// after a command is the command's own.

#include <string>
#include <vector>

namespace lw {

struct CommandLine {
  enum class Kind { Window, Command, Help, Version, Wrong };
  Kind kind = Kind::Window;
  std::string dataFolder;            // --data as given; "" when not given
  std::vector<std::string> command;  // Command: its name, then its own arguments
  std::string error;                 // Wrong: what is wrong, in Japanese
};

// args without the program name.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The text of --help, and the few lines shown after a wrong command line.
std::string HelpText();
std::string UsageText();

}  // namespace lw
