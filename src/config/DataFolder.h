#pragma once
// Where the log LW10.CSV is kept, decided once at start-up.
//
//   ChooseDataFolder("/home/u/old", "/home/u")  -> "/home/u/old"   (it holds LW10.CSV)
//   ChooseDataFolder("/home/u",     "/home/u")  -> "/home/u/Lineward"
//   ChooseDataFolder("/",           "/home/u")  -> "/home/u/Lineward"
// A folder that already holds a log is the user's data folder (started from
// a terminal there, as always); any other current folder (a menu start runs
// in the home folder, a terminal may be anywhere) is not, and the fixed
// per-user folder ~/Lineward is used instead.

#include <string>

namespace lw {

inline constexpr const char* kUserDataFolderName = "Lineward";

// current: the current folder; home: the user's home folder. The result has
// no trailing "/" (the root folder becomes "").
std::string ChooseDataFolder(const std::string& current, const std::string& home);

// $HOME, else the home folder of the user's account entry, else "".
std::string HomeFolder();

// Creates folder (mode 0700 where new, as the log is private); true when it
// is a folder afterwards.
bool EnsureFolder(const std::string& folder);

// This run's data folder, for the window and the commands alike: the choice
// above for the current folder and home, made where missing. AppError when
// the current folder cannot be told (removed, or too long).
std::string CurrentDataFolder();

}  // namespace lw
