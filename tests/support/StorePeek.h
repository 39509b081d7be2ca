#pragma once
// A second connection to a registry store, to look at the file as other
// tools would and to change it behind the program's back.

#include <sqlite3.h>

#include <string>

namespace lw::test {

class Peek {
 public:
  explicit Peek(const std::string& path);
  ~Peek();
  Peek(const Peek&) = delete;
  Peek& operator=(const Peek&) = delete;

  // The first column of the first row as text, with every byte ("<null>"
  // for NULL, "" for no row).
  std::string Text(const std::string& sql);
  // Runs sql; a failure fails the test.
  void Exec(const std::string& sql);
  // The values of the key of that name, in the order they were first
  // written: "name=kind:data" with integers in decimal, strings in hex;
  // "" for a key without values.
  std::string Values(const std::string& key);
  bool HasKey(const std::string& key);
  // Removes the key of that name and its values.
  void DeleteKey(const std::string& key);

 private:
  // The first column of the first row; nullText for NULL, "" for no row.
  std::string Query(const std::string& sql, const std::string& nullText);

  sqlite3* db_ = nullptr;
};

}  // namespace lw::test
