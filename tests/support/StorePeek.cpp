/*
 * Opens a separate SQLite connection to a store file and runs queries on it. Text, Values and
 * HasKey all go through Query, which keeps only the first column of the first row. Exec and
 * DeleteKey run statements and fail the current test on error.
 */
#include "support/StorePeek.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <stdexcept>

namespace lw::test {

Peek::Peek(const std::string& path) {
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    // sqlite3_open_v2 can hand back a handle even when opening fails, so it is closed before
    // throwing.
    sqlite3_close(db_);
    throw std::runtime_error("cannot open " + path);
  }
}

Peek::~Peek() { sqlite3_close(db_); }

std::string Peek::Query(const std::string& sql, const std::string& nullText) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
    throw std::runtime_error(sqlite3_errmsg(db_));
  }
  std::string out;
  if (sqlite3_step(s) == SQLITE_ROW) {
    const auto* t = sqlite3_column_text(s, 0);
    // The length comes from sqlite3_column_bytes rather than a terminator, so zero bytes inside
    // the text are kept.
    out = t == nullptr ? nullText
                       : std::string(reinterpret_cast<const char*>(t),
                                     static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
  }
  sqlite3_finalize(s);
  return out;
}

std::string Peek::Text(const std::string& sql) { return Query(sql, "<null>"); }

void Peek::Exec(const std::string& sql) {
  ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(db_);
}

std::string Peek::Values(const std::string& key) {
  // typeof picks the form: an integer 5 comes out as "n=k:5", a text "ab" as "n=k:6162". Rows are
  // ordered by rowid before the join. group_concat over no rows gives NULL, which becomes nullText
  // "".
  return Query(
      "SELECT group_concat(v.name || '=' || v.kind || ':' || "
      "CASE typeof(v.data) WHEN 'integer' THEN v.data ELSE hex(v.data) END, ' ') "
      "FROM (SELECT * FROM reg_value ORDER BY rowid) v JOIN reg_key k ON v.key = k.id "
      "WHERE k.name = '" +
          key + "'",
      "");
}

bool Peek::HasKey(const std::string& key) {
  // count(*) always yields one row, so the text is "1" only when exactly one key row has that
  // name.
  return Text("SELECT count(*) FROM reg_key WHERE name = '" + key + "'") == "1";
}

void Peek::DeleteKey(const std::string& key) {
  // The values go first and then the key, as two statements in one sqlite3_exec call.
  Exec("DELETE FROM reg_value WHERE key IN (SELECT id FROM reg_key WHERE name = '" + key +
       "'); DELETE FROM reg_key WHERE name = '" + key + "'");
}

}  // namespace lw::test
