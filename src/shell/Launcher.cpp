// The program as the user starts it. The commands (report, import-reg) run
// here, in a process that never loads the window libraries, so they answer
// at once; anything else is the window program, started in this process's
// place with the same arguments.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "cli/RunCommand.h"
#include "common/ErrnoText.h"
#include "config/ProgramFiles.h"

int main(int argc, char* argv[]) {
  if (const int code = lw::RunCommand(argc, argv); code >= 0) return code;
  const std::string windows = lw::WindowProgram(lw::RunningExecutable());
  ::execv(windows.c_str(), argv);
  std::fprintf(stderr, "lineward: %s を起動できません（%s）。\n", windows.c_str(),
               lw::ErrnoText(errno).c_str());
  return 127;
}
