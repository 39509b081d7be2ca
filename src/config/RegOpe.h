#pragma once
// A registry-like store in one SQLite file: keys under four roots, names
// compared without regard to case, typed values (1 string as CP932 bytes,
// 4 32-bit integer). One current key at a time, as the program uses it.
//
//   RegOpe reg("/home/u/.config/lineward/registry.sqlite3");
//   reg.Reg_Open(2, "SOFTWARE\\MRV\\LW10\\EXECUTE", true);
//   reg.Reg_Write_Int("connect_time", 10);
//   std::int32_t v = 0; reg.Reg_Read_Int("CONNECT_TIME", v);  // true, v == 10
//   reg.Reg_Close();
// No operation throws: every failure of the store becomes a result.

#include <cstdint>
#include <memory>
#include <string>

struct sqlite3;

namespace lw {

class RegOpe {
 public:
  // The file is created (mode 0600, with the four roots and
  // HKEY_LOCAL_MACHINE\SOFTWARE) on first use.
  explicit RegOpe(std::string dbPath);
  ~RegOpe();
  RegOpe(const RegOpe&) = delete;
  RegOpe& operator=(const RegOpe&) = delete;

  bool Reg_Open(int root, const std::string& path, bool create);
  bool Reg_Close();
  void Reg_Read_Str(const std::string& name, std::string& value);
  bool Reg_Write_Str(const std::string& name, const std::string& value);
  bool Reg_Read_Int(const std::string& name, std::int32_t& value);
  bool Reg_Write_Int(const std::string& name, std::int32_t value);
  bool Reg_Read_Bool(const std::string& name, bool& value);
  bool Reg_Write_Bool(const std::string& name, bool value);

  const std::string& path() const { return dbPath_; }
  // How long an open waits for another writer's lock before it fails.
  void setBusyTimeoutMs(int ms) { busyTimeoutMs_ = ms; }

 private:
  bool EnsureDatabase();
  bool WriteValue(const std::string& name, int kind, const std::string* text, std::int32_t number);

  std::string dbPath_;
  sqlite3* db_ = nullptr;
  std::int64_t currentKey_ = -1;  // -1: no key open
  int busyTimeoutMs_ = 3000;
};

// $XDG_CONFIG_HOME/lineward/registry.sqlite3, or ~/.config/... by default.
std::string DefaultRegistryPath();

}  // namespace lw
