/*
 * Reads single values through RegOpe's open, read, close sequence. Sentinel starting values let a
 * test tell a key that did not open from a value that was not read. Exec runs raw SQL on the store
 * file.
 */
#include "support/ui/StoreReads.h"

#include <sqlite3.h>

#include <QtTest>

namespace lw::test {

std::int32_t ReadInt(RegOpe& reg, const std::string& key, const std::string& name) {
  // Stays -12345 if Reg_Read_Int does not set it.
  std::int32_t value = -12345;
  if (!reg.Reg_Open(kHkeyLocalMachine, key, false)) return -99999;
  reg.Reg_Read_Int(name, value);
  reg.Reg_Close();
  return value;
}

std::string ReadStr(RegOpe& reg, const std::string& key, const std::string& name) {
  std::string value = "<closed>";
  if (!reg.Reg_Open(kHkeyLocalMachine, key, false)) return value;
  reg.Reg_Read_Str(name, value);
  reg.Reg_Close();
  return value;
}

void Exec(const std::string& dbPath, const char* sql) {
  sqlite3* db = nullptr;
  // On a mismatch QCOMPARE records the failure and returns from this function.
  QCOMPARE(sqlite3_open(dbPath.c_str(), &db), SQLITE_OK);
  QCOMPARE(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

}  // namespace lw::test
