#pragma once
// lineward import-reg FILE: the Windows version's settings from a regedit
// export into the settings store (see config/RegImport.h). Prints every value
// taken and every one left out with the reason. Refused while the window
// runs (it holds the instance lock). Exit code 0 when at least one value was
// stored, 1 when none could be, the file or store failed or the window runs,
// 2 on a wrong command line.

#include <string>
#include <vector>

#include "cli/RunCommand.h"

namespace lw {

int Run_Import_Reg(const std::vector<std::string>& args, const CommandEnv& env);

}  // namespace lw
