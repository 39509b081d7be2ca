#pragma once
// lineward import-reg FILE: the Windows version's settings from a regedit
// export into the settings store (see config/RegImport.h). Prints every value
// taken and every one left out with the reason; when the file holds a value
// the program cannot hold, prints those with their lines and stores nothing.
// Only a regular file of up to a few megabytes is read. Refused while the
// window runs (it holds the instance lock). Exit code 0 when the values were
// stored, 1 when none could be, one was refused, the file or store failed or
// the window runs, 2 on a wrong command line.

#include <string>
#include <vector>

#include "cli/RunCommand.h"

namespace lw {

int Run_Import_Reg(const std::vector<std::string>& args, const CommandEnv& env);

}  // namespace lw
