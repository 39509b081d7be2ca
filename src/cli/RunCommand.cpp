#include "cli/RunCommand.h"

#include <iostream>

#include "cli/ImportRegCommand.h"
#include "cli/ReportCommand.h"
#include "common/AppError.h"
#include "config/DataFolder.h"
#include "config/RegOpe.h"

namespace lw {
namespace {

bool IsCommand(const std::string& name) { return name == "report" || name == "import-reg"; }

}  // namespace

int RunCommandWith(const std::vector<std::string>& args, const CommandEnv& env) {
  if (args.empty() || !IsCommand(args[0])) return -1;
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  return args[0] == "report" ? Run_Report(rest, env) : Run_Import_Reg(rest, env);
}

int RunCommand(int argc, char* argv[]) {
  if (argc < 2) return -1;
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (!IsCommand(args[0])) return -1;
  try {
    SystemClock clock;
    return RunCommandWith(
        args, {clock, std::cout, std::cerr, CurrentDataFolder(), DefaultRegistryPath()});
  } catch (const std::exception& e) {
    std::cerr << "lineward " << args[0] << ": " << e.what() << "\n";
    return 1;
  }
}

}  // namespace lw
