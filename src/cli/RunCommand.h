#pragma once
// The commands that run without a display, before any window is made:
//
//   lineward report [--json] [--periods N] [--from DATE] [--to DATE]
//   lineward import-reg FILE
//
// RunCommand returns the process exit code, or -1 when argv names no command
// (then the windows start as usual).

#include <ostream>
#include <string>
#include <vector>

#include "common/Clock.h"

namespace lw {

// Where a command reads and writes; the program passes the real ones.
struct CommandEnv {
  const Clock& clock;
  std::ostream& out;
  std::ostream& err;
  std::string dataFolder;
  std::string registryPath;
  // How long a command waits for a store another program is writing.
  int storeWaitMs = 3000;
};

int RunCommand(int argc, char* argv[]);
// args without the program name: {"report", "--json"}.
int RunCommandWith(const std::vector<std::string>& args, const CommandEnv& env);

}  // namespace lw
