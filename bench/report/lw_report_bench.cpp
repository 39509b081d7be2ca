// The report's own code path without the windows' libraries:
//
//   lw_report_bench report FOLDER [ARGS...]
// runs `lineward report ARGS...` on FOLDER/LW10.CSV exactly as the program does
// (settings from $XDG_CONFIG_HOME, the system clock), in a process that loads
// no Qt, the way lw_bench times the period total.

#include <iostream>
#include <string>
#include <vector>

#include "cli/RunCommand.h"
#include "common/Clock.h"
#include "config/RegOpe.h"

int main(int argc, char** argv) {
  if (argc < 3 || std::string(argv[1]) != "report") {
    std::cerr << "usage: lw_report_bench report FOLDER [ARGS...]\n";
    return 2;
  }
  std::vector<std::string> args{"report"};
  for (int i = 3; i < argc; ++i) args.emplace_back(argv[i]);
  lw::SystemClock clock;
  return lw::RunCommandWith(args,
                            {clock, std::cout, std::cerr, argv[2], lw::DefaultRegistryPath(), ""});
}
