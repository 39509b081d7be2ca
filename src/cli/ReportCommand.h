#pragma once
// lineward report: the table of the billing periods, or the same as JSON.
//
//   lineward report                      the last 12 periods up to the current one
//   lineward report --periods 24         the last 24
//   lineward report --from 2023-04 --to 2024-03-10 --json
//
// Reads Simebi and II_Plan from the settings store (the defaults of a first
// start when it holds no configuration yet, with a note) and LW10.CSV from the
// data folder; writes nothing. Exit code 0, 1 on an unreadable log or store,
// a store another program holds for longer than a few seconds, or a log that
// is no regular file (message on the error stream), 2 on a wrong command
// line, a date or a number of periods that reaches outside 1900 to 9999.

#include <string>
#include <vector>

#include "cli/RunCommand.h"
#include "report/Report.h"

namespace lw {

int Run_Report(const std::vector<std::string>& args, const CommandEnv& env);

// The two settings as the store holds them; found is false when it holds no
// configuration. Opens the store for reading only: never creates or changes
// it. A store another program holds is waited for waitMs, then AppError.
ReportSettings Read_Report_Settings(const std::string& registryPath, int waitMs, bool& found);

}  // namespace lw
