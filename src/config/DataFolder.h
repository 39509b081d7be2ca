#pragma once
// Where the log LW10.CSV is kept, decided once at start-up.
//
//   ChooseDataFolder("/home/u/old", "/home/u")  -> "/home/u/old"   (it holds LW10.CSV)
//   ChooseDataFolder("/home/u",     "/home/u")  -> "/home/u/Lineward"
//   ChooseDataFolder("/",           "/home/u")  -> "/home/u/Lineward"
// A folder that already holds a log is the user's data folder (started from
// a terminal there, as always); any other current folder (a menu start runs
// in the home folder, a terminal may be anywhere) is not, and the fixed
// per-user folder ~/Lineward is used instead. A folder named by the user
// (--data, or LINEWARD_DATA) goes before both.

#include <optional>
#include <string>

namespace lw {

inline constexpr const char* kUserDataFolderName = "Lineward";
inline constexpr const char* kDataFolderVariable = "LINEWARD_DATA";

// current: the current folder; home: the user's home folder. The result has
// no trailing "/" (the root folder becomes "").
std::string ChooseDataFolder(const std::string& current, const std::string& home);

// The folder the user named: given (--data) if not empty, else env (the
// value of LINEWARD_DATA, may be null), relative ones taken from current;
// no trailing "/". nullopt when neither names one.
//   NamedDataFolder("log", nullptr, "/home/u")   -> "/home/u/log"
//   NamedDataFolder("", "/srv/lw/", "/home/u")   -> "/srv/lw"
std::optional<std::string> NamedDataFolder(const std::string& given, const char* env,
                                           const std::string& current);

// $HOME, else the home folder of the user's account entry, else "".
std::string HomeFolder();

// Creates folder (mode 0700 where new, as the log is private); true when it
// is a folder afterwards.
bool EnsureFolder(const std::string& folder);

// This run's data folder, for the window and the commands alike: the folder
// named by given or LINEWARD_DATA, else the choice above for the current
// folder and home. Creates nothing: the window makes it (EnsureFolder), a
// report never writes. AppError when the current folder cannot be told
// (removed, or too long).
std::string CurrentDataFolder(const std::string& given = "");

}  // namespace lw
