#pragma once
// The command line's answer before any window is made:
//
//   lineward report [--json] [--periods N] [--from DATE] [--to DATE]
//   lineward import-reg FILE
//   lineward --help | --version
// and a wrong command line (message and usage on the error stream, exit 2).
// RunCommand returns the process exit code, or -1 when the command line asks
// for the window (then the windows start as usual).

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
  std::string dataFolder;  // when the command line names none
  std::string registryPath;
  std::string instanceLock;  // held while the window runs ("": none)
  // How long a command waits for a store another program is writing.
  int storeWaitMs = 3000;
};

int RunCommand(int argc, char* argv[]);
// args without the program name: {"report", "--json"}. A --data among them
// takes the place of env.dataFolder.
int RunCommandWith(const std::vector<std::string>& args, const CommandEnv& env);

}  // namespace lw
