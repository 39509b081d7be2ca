#pragma once
// A registry-like store in one SQLite file: keys under four roots, names
// compared without regard to case, typed values (1 string as CP932 bytes,
// 4 32-bit integer). One current key at a time, as the program uses it.
//
//   RegOpe reg("/home/u/.config/lineward/registry.sqlite3");
//   reg.Reg_Open(kHkeyLocalMachine, "SOFTWARE\\MRV\\LW10\\EXECUTE", true);
//   reg.Reg_Write_Int("connect_time", 10);
//   std::int32_t v = 0; reg.Reg_Read_Int("CONNECT_TIME", v);  // true, v == 10
//   reg.Reg_Close();
//
// Several writes become one, all or nothing, between Reg_Begin and
// Reg_Commit; keys may be opened and closed in between:
//   reg.Reg_Begin();
//   reg.Reg_Open(kHkeyLocalMachine, "SOFTWARE\\A", true); reg.Reg_Write_Int("x", 1);
//   reg.Reg_Close(); reg.Reg_Open(kHkeyLocalMachine, "SOFTWARE\\B", true); reg.Reg_Write_Int("y",
//   2); reg.Reg_Close(); if (!reg.Reg_Commit()) { /* neither is stored; Reg_Error() says why */ }
// No operation throws: every failure of the store becomes a result, and
// Reg_Error() tells a locked store from a broken one.

#include <cstdint>
#include <memory>
#include <string>

struct sqlite3;

namespace lw {

// The four roots, by the index Reg_Open takes; the program keeps everything
// under HKEY_LOCAL_MACHINE.
inline constexpr int kHkeyClassesRoot = 0;
inline constexpr int kHkeyCurrentUser = 1;
inline constexpr int kHkeyLocalMachine = 2;
inline constexpr int kHkeyUsers = 3;

// Why the store refused an operation. None: the store is fine and the key
// or value is simply not there (or a single value could not be taken).
enum class RegFailure { None, Busy, ReadOnly, Full, Damaged, CannotOpen, Io };

struct RegError {
  RegFailure failure = RegFailure::None;
  std::string detail;  // SQLite's and the system's own words
};

// ReadOnly: for a reader that must change nothing, not even make the file
// or its tables; a file without them reads as a store without keys.
enum class RegAccess { ReadWrite, ReadOnly };

class RegOpe {
 public:
  // The file is created (mode 0600, with the four roots and
  // HKEY_LOCAL_MACHINE\SOFTWARE) on first use. Links in the path are
  // followed; a file that can only be read is opened for reading.
  explicit RegOpe(std::string dbPath, RegAccess access = RegAccess::ReadWrite);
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

  // Starts one transaction: for writing (other writers wait until it
  // ends) or for reading (one consistent view of every key read in it).
  bool Reg_Begin(bool write = true);
  // Stores every write since Reg_Begin, or none: false when the commit or
  // any write failed for a reason of the store (locked, read-only, full...).
  bool Reg_Commit();
  void Reg_Rollback();
  // A trial write, taken back at once: false when the store cannot be
  // written (Reg_Error() says why).
  bool Reg_Check_Write();
  // Why the last operation that failed did so.
  const RegError& Reg_Error() const { return error_; }

  const std::string& path() const { return dbPath_; }
  // How long an operation waits for another program's lock before it fails.
  void setBusyTimeoutMs(int ms);

 private:
  bool EnsureDatabase();
  bool OpenForReading();
  void CloseDatabase();
  bool WriteValue(const std::string& name, int kind, const std::string* text, std::int32_t number);
  void Fail(int rc);
  void Fail(RegFailure failure, std::string detail);
  bool InTransaction() const { return transaction_ != Transaction::None; }

  std::string dbPath_;
  RegAccess access_;
  sqlite3* db_ = nullptr;
  std::int64_t currentKey_ = -1;  // -1: no key open
  int busyTimeoutMs_ = 3000;
  enum class Transaction { None, Read, Write } transaction_ = Transaction::None;
  RegError transactionError_;  // the first write of the transaction that the store refused
  RegError error_;
};

// $XDG_CONFIG_HOME/lineward/registry.sqlite3, or ~/.config/... by default.
std::string DefaultRegistryPath();

}  // namespace lw
