/*
 * Handles every use of the program that is not the window. RunCommand builds the real environment,
 * and RunCommandWith parses the arguments again. RunCommandWith answers help, version and wrong
 * lines itself, and hands a command with its own arguments to Run_Report or Run_Import_Reg. A
 * return of -1 tells the caller to start the window instead.
 */
#include "cli/RunCommand.h"

#include <iostream>

#include "cli/CommandLine.h"
#include "cli/ImportRegCommand.h"
#include "cli/ReportCommand.h"
#include "common/AppError.h"
#include "common/Version.h"
#include "config/DataFolder.h"
#include "config/InstanceLock.h"
#include "config/RegOpe.h"

namespace lw {

int RunCommandWith(const std::vector<std::string>& args, const CommandEnv& env) {
  const CommandLine line = ParseCommandLine(args);
  switch (line.kind) {
    case CommandLine::Kind::Window:
      return -1;
    case CommandLine::Kind::Help:
      env.out << HelpText();
      return 0;
    case CommandLine::Kind::Version:
      env.out << "lineward " << kVersion << "\n";
      return 0;
    case CommandLine::Kind::Wrong:
      env.err << "lineward: " << line.error << "\n"
              << UsageText() << "詳しくは lineward --help をご覧ください。\n";
      return 2;
    case CommandLine::Kind::Command:
      break;
  }
  // A copy, so the caller's env keeps its folder; a --data on the line replaces it here.
  CommandEnv named = env;
  if (!line.dataFolder.empty()) named.dataFolder = CurrentDataFolder(line.dataFolder);
  const std::vector<std::string> rest(line.command.begin() + 1, line.command.end());
  // command[0] is one of the two names IsCommandName accepts, so anything but report is
  // import-reg.
  return line.command[0] == "report" ? Run_Report(rest, named) : Run_Import_Reg(rest, named);
}

int RunCommand(int argc, char* argv[]) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const CommandLine line = ParseCommandLine(args);
  // Decided before any environment is built, so the window path makes no clock and looks for no
  // folder.
  if (line.kind == CommandLine::Kind::Window) return -1;
  const std::string name = line.command.empty() ? std::string() : " " + line.command[0];
  try {
    SystemClock clock;
    // The folder is only looked for here; a command that writes makes it.
    const std::string folder =
        line.kind == CommandLine::Kind::Command ? CurrentDataFolder(line.dataFolder) : "";
    return RunCommandWith(
        args, {clock, std::cout, std::cerr, folder, DefaultRegistryPath(), InstanceLockPath()});
  } catch (const std::exception& e) {
    // The command name is in the prefix when there is one, as in "lineward report: ...".
    std::cerr << "lineward" << name << ": " << e.what() << "\n";
    return 1;
  }
}

}  // namespace lw
