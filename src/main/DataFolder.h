#pragma once
// Where the log and its side files live: the folder current when the program
// starts. The window and the command line both ask here, so a later move of
// the data folder is one change.
//
//   cd /home/u/Lineward && lineward   ->  CurrentDataFolder() == "/home/u/Lineward"
//   cd / && lineward                  ->  CurrentDataFolder() == ""  (paths become "/LW10.CSV")

#include <string>

namespace lw {

// The current folder with one trailing "/" removed; AppError when it cannot be
// told (removed, or too long).
std::string CurrentDataFolder();

}  // namespace lw
