#pragma once
// Reads of the registry store through a RegOpe, and raw SQL on the store
// file, for window tests.

#include <cstdint>
#include <string>

#include "config/ConfigStore.h"
#include "config/RegOpe.h"

namespace lw::test {

inline const std::string kExecute = "SOFTWARE\\MRV\\LW10\\EXECUTE";
inline const std::string kWindowConfig = "SOFTWARE\\MRV\\LW10\\WINDOW_CONFIG";

// The integer name under key of HKEY_LOCAL_MACHINE: -99999 if the key does
// not open, -12345 if the value cannot be read.
std::int32_t ReadInt(RegOpe& reg, const std::string& key, const std::string& name);
// The text name under key of HKEY_LOCAL_MACHINE: "<closed>" if the key does
// not open, "" if the value cannot be read.
std::string ReadStr(RegOpe& reg, const std::string& key, const std::string& name);
// Runs sql on the store file at dbPath; a failure fails the test.
void Exec(const std::string& dbPath, const char* sql);

}  // namespace lw::test
