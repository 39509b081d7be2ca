#include "config/RegOpe.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

#include "common/ErrnoText.h"

namespace lw {
namespace {

constexpr int kKindString = 1;  // REG_SZ
constexpr int kKindInt = 4;     // REG_DWORD

// By root index: kHkeyClassesRoot .. kHkeyUsers.
constexpr const char* kRootNames[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",
                                      "HKEY_LOCAL_MACHINE", "HKEY_USERS"};
static_assert(std::size(kRootNames) == kHkeyUsers + 1);

// Owns one prepared statement; every SQL text here takes bound parameters.
class Stmt {
 public:
  Stmt(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
  }
  ~Stmt() { sqlite3_finalize(stmt_); }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;

  bool ok() const { return stmt_ != nullptr; }
  sqlite3_stmt* get() const { return stmt_; }
  bool bindInt(int i, std::int64_t v) {
    return ok() && sqlite3_bind_int64(stmt_, i, v) == SQLITE_OK;
  }
  bool bindNull(int i) { return ok() && sqlite3_bind_null(stmt_, i) == SQLITE_OK; }
  bool bindText(int i, const std::string& v) {
    return ok() && sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()),
                                     SQLITE_TRANSIENT) == SQLITE_OK;
  }
  bool bindBlob(int i, const std::string& v) {
    return ok() && sqlite3_bind_blob(stmt_, i, v.data(), static_cast<int>(v.size()),
                                     SQLITE_TRANSIENT) == SQLITE_OK;
  }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int step() { return ok() ? sqlite3_step(stmt_) : SQLITE_ERROR; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

bool Exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool IsDeniedErrno(int e) { return e == EACCES || e == EPERM || e == EROFS; }
bool IsFullErrno(int e) { return e == ENOSPC || e == EDQUOT; }

// What a failing SQLite call means for the user: a lock is not damage, and a
// folder that refuses the journal is a store that cannot be written.
RegError ErrorOf(sqlite3* db, int rc) {
  const int sys = db != nullptr ? sqlite3_system_errno(db) : 0;
  std::string detail = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  if (sys != 0) detail += std::string(": ") + ErrnoText(sys);
  RegFailure failure = RegFailure::Io;
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      failure = RegFailure::Busy;
      break;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      failure = RegFailure::ReadOnly;
      break;
    case SQLITE_FULL:
      failure = RegFailure::Full;
      break;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      failure = RegFailure::Damaged;
      break;
    case SQLITE_CANTOPEN:
      failure = IsDeniedErrno(sys) ? RegFailure::ReadOnly : RegFailure::CannotOpen;
      break;
    case SQLITE_IOERR:
      failure = IsFullErrno(sys) ? RegFailure::Full : RegFailure::Io;
      break;
    case SQLITE_CONSTRAINT:
    case SQLITE_MISMATCH:
      failure = RegFailure::None;  // this one value, not the store
      break;
    default:
      break;
  }
  return {failure, detail};
}

// Rolls back unless committed, so an early return never leaves a write open.
// Inside a transaction already begun it is a savepoint of that one.
class Transaction {
 public:
  explicit Transaction(sqlite3* db) : db_(db), nested_(sqlite3_get_autocommit(db) == 0) {
    open_ = Exec(db, nested_ ? "SAVEPOINT lw_step" : "BEGIN IMMEDIATE");
  }
  ~Transaction() {
    if (!open_) return;
    if (nested_) {
      Exec(db_, "ROLLBACK TO lw_step");
      Exec(db_, "RELEASE lw_step");
    } else {
      Exec(db_, "ROLLBACK");
    }
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  bool began() const { return open_; }
  bool commit() {
    if (!open_) return false;
    if (Exec(db_, nested_ ? "RELEASE lw_step" : "COMMIT")) {
      open_ = false;
      return true;
    }
    return false;  // the destructor takes it back
  }

 private:
  sqlite3* db_;
  bool nested_;
  bool open_ = false;
};

std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c == '\\') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

// mkdir -p; folders made here are private to the user.
bool MakeFolders(const std::string& folder) {
  if (folder.empty()) return true;
  struct stat st {};
  if (stat(folder.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    errno = ENOTDIR;
    return false;
  }
  const auto slash = folder.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(folder.substr(0, slash))) {
    return false;
  }
  return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// Creates the store file with mode 0600 before SQLite sees it, so it never
// exists with wider rights; SQLite gives its journal the same mode.
bool EnsureFile(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) return true;
  if (errno != ENOENT) return false;
  const auto slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash))) {
    return false;
  }
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return errno == EEXIST;  // another process was first
  const bool ok = fchmod(fd, 0600) == 0;
  return close(fd) == 0 && ok;
}

// -1 when the key is not there (or on any error, reported through ok).
std::int64_t FindChild(sqlite3* db, std::int64_t parent, const std::string& name, bool& ok) {
  Stmt s(db, parent < 0 ? "SELECT id FROM reg_key WHERE parent IS NULL AND name = ?1"
                        : "SELECT id FROM reg_key WHERE parent = ?2 AND name = ?1");
  ok = s.bindText(1, name) && (parent < 0 || s.bindInt(2, parent));
  if (!ok) return -1;
  const int rc = s.step();
  if (rc == SQLITE_ROW) return sqlite3_column_int64(s.get(), 0);
  ok = rc == SQLITE_DONE;
  return -1;
}

std::int64_t InsertKey(sqlite3* db, std::int64_t parent, const std::string& name) {
  Stmt s(db, "INSERT INTO reg_key(parent, name) VALUES(?1, ?2)");
  const bool bound = (parent < 0 ? s.bindNull(1) : s.bindInt(1, parent)) && s.bindText(2, name);
  if (!bound || s.step() != SQLITE_DONE) return -1;
  return sqlite3_last_insert_rowid(db);
}

// The code of the call that just failed, before a rollback overwrites it.
int Failed(sqlite3* db, int& rc) {
  rc = sqlite3_extended_errcode(db);
  if (rc == SQLITE_OK) rc = SQLITE_ERROR;
  return rc;
}

constexpr std::int64_t kNoKey = -1;

// Creates parts[from..] below key as one write, so a failure leaves no half
// path; -1 on failure, with its code in rc.
std::int64_t CreatePath(sqlite3* db, std::int64_t key, const std::vector<std::string>& parts,
                        std::size_t from, int& rc) {
  const auto failed = [&] {
    Failed(db, rc);
    return kNoKey;
  };
  Transaction t(db);
  if (!t.began()) return failed();
  for (std::size_t i = from; i < parts.size(); ++i) {
    bool ok = true;
    std::int64_t child = FindChild(db, key, parts[i], ok);  // another writer may have been first
    if (child < 0 && ok) child = InsertKey(db, key, parts[i]);
    if (child < 0) return failed();
    key = child;
  }
  return t.commit() ? key : failed();
}

bool TablesExist(sqlite3* db, bool& exist) {
  Stmt s(db,
         "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND "
         "name IN ('reg_key', 'reg_value')");
  if (s.step() != SQLITE_ROW) return false;
  exist = sqlite3_column_int(s.get(), 0) == 2;
  return true;
}

bool CreateTablesAndRoots(sqlite3* db) {
  if (!Exec(db,
            "CREATE TABLE reg_key("
            "id INTEGER PRIMARY KEY, "
            "parent INTEGER REFERENCES reg_key(id), "
            "name TEXT NOT NULL COLLATE NOCASE, "
            "UNIQUE(parent, name));"
            "CREATE TABLE reg_value("
            "key INTEGER NOT NULL REFERENCES reg_key(id), "
            "name TEXT NOT NULL COLLATE NOCASE, "
            "kind INTEGER NOT NULL, "
            "data BLOB, "
            "PRIMARY KEY(key, name))")) {
    return false;
  }
  std::int64_t machine = -1;
  for (int i = 0; i < 4; ++i) {
    const std::int64_t id = InsertKey(db, -1, kRootNames[i]);
    if (id < 0) return false;
    if (i == 2) machine = id;
  }
  return InsertKey(db, machine, "SOFTWARE") >= 0;
}

// Tables and the keys every Windows registry has, made once in one
// transaction so that two first starts cannot both add roots. False with
// the failing code in rc.
bool EnsureSchema(sqlite3* db, int& rc) {
  const auto failed = [&] {
    Failed(db, rc);
    return false;
  };
  bool exist = false;
  if (!TablesExist(db, exist)) return failed();  // also catches a file that is no database
  if (exist) return true;
  Transaction t(db);
  if (!t.began() || !TablesExist(db, exist)) return failed();
  if (!exist && !CreateTablesAndRoots(db)) return failed();
  return t.commit() || failed();
}

}  // namespace

RegOpe::RegOpe(std::string dbPath, RegAccess access)
    : dbPath_(std::move(dbPath)), access_(access) {}

RegOpe::~RegOpe() {
  Reg_Rollback();
  Reg_Close();
}

void RegOpe::Fail(int rc) { error_ = ErrorOf(db_, rc); }

void RegOpe::Fail(RegFailure failure, std::string detail) { error_ = {failure, std::move(detail)}; }

void RegOpe::setBusyTimeoutMs(int ms) {
  busyTimeoutMs_ = ms;
  if (db_ != nullptr) sqlite3_busy_timeout(db_, ms);
}

bool RegOpe::OpenForReading() {
  if (sqlite3_open_v2(dbPath_.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    Fail(sqlite3_extended_errcode(db_));
    CloseDatabase();
    return false;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, busyTimeoutMs_);
  bool exist = false;
  if (!TablesExist(db_, exist)) {  // a lock held elsewhere shows here, after the wait
    Fail(sqlite3_extended_errcode(db_));
    CloseDatabase();
    return false;
  }
  if (!exist) {
    Fail(RegFailure::None, "no keys");
    CloseDatabase();
    return false;
  }
  return true;
}

bool RegOpe::EnsureDatabase() {
  if (db_ != nullptr) return true;
  if (access_ == RegAccess::ReadOnly) return OpenForReading();
  if (!EnsureFile(dbPath_)) {
    const int e = errno;
    Fail(IsDeniedErrno(e) ? RegFailure::ReadOnly : RegFailure::CannotOpen, ErrnoText(e));
    return false;
  }
  // No SQLITE_OPEN_CREATE: the file was made above with its mode. Links in
  // the path are followed: ~/.config may well be one. A file that cannot be
  // written opens for reading, and its writes fail with the reason.
  if (sqlite3_open_v2(dbPath_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    Fail(sqlite3_extended_errcode(db_));
    CloseDatabase();
    return false;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, busyTimeoutMs_);
  int schemaRc = SQLITE_OK;
  if (!Exec(db_, "PRAGMA foreign_keys = ON") || !EnsureSchema(db_, schemaRc)) {
    if (schemaRc == SQLITE_OK) Failed(db_, schemaRc);
    Fail(schemaRc);
    CloseDatabase();
    return false;
  }
  return true;
}

void RegOpe::CloseDatabase() {
  if (db_ == nullptr) return;
  if (sqlite3_close(db_) != SQLITE_OK)
    sqlite3_close_v2(db_);  // released once the last statement is gone
  db_ = nullptr;
}

bool RegOpe::Reg_Open(int root, const std::string& path, bool create) {
  try {
    Reg_Close();
    error_ = {};
    if (root < kHkeyClassesRoot || root > kHkeyUsers) return false;
    if (!EnsureDatabase()) return false;
    bool ok = true;
    std::int64_t key = FindChild(db_, -1, kRootNames[root], ok);
    if (key < 0) {
      if (!ok) Fail(sqlite3_extended_errcode(db_));
      Reg_Close();
      return false;
    }
    const std::vector<std::string> parts = SplitPath(path);
    std::size_t i = 0;
    for (; i < parts.size(); ++i) {
      const std::int64_t child = FindChild(db_, key, parts[i], ok);
      if (child < 0) break;
      key = child;
    }
    if (i < parts.size()) {
      if (!ok) Fail(sqlite3_extended_errcode(db_));
      if (!ok || !create) {
        Reg_Close();
        return false;
      }
      int rc = SQLITE_OK;
      key = CreatePath(db_, key, parts, i, rc);
      if (key < 0) {
        Fail(rc);
        Reg_Close();
        return false;
      }
    }
    currentKey_ = key;
    return true;
  } catch (...) {
    Fail(RegFailure::Io, "unexpected failure");
    Reg_Close();
    return false;
  }
}

bool RegOpe::Reg_Close() {
  currentKey_ = -1;
  if (db_ == nullptr || InTransaction()) return true;  // the transaction keeps the file open
  const bool ok = sqlite3_close(db_) == SQLITE_OK;
  if (!ok) sqlite3_close_v2(db_);  // releases once the last statement is gone
  db_ = nullptr;
  return ok;
}

bool RegOpe::Reg_Begin(bool write) {
  Reg_Rollback();
  Reg_Close();
  error_ = {};
  transactionError_ = {};
  if (!EnsureDatabase()) return false;
  // A read takes its lock at once, so a lock held elsewhere shows here
  // rather than as missing values later.
  const char* sql = write ? "BEGIN IMMEDIATE" : "BEGIN; SELECT count(*) FROM reg_key";
  if (!Exec(db_, sql)) {
    Fail(sqlite3_extended_errcode(db_));
    if (sqlite3_get_autocommit(db_) == 0) Exec(db_, "ROLLBACK");
    CloseDatabase();
    return false;
  }
  transaction_ = write ? Transaction::Write : Transaction::Read;
  return true;
}

bool RegOpe::Reg_Commit() {
  if (!InTransaction()) {
    Fail(RegFailure::Io, "no transaction");
    return false;
  }
  // SQLite takes back a whole transaction after some failures (a full
  // disk); what follows would then be stored piecemeal, so it is refused.
  bool ok = transactionError_.failure == RegFailure::None && sqlite3_get_autocommit(db_) == 0;
  if (!ok) {
    error_ = transactionError_.failure != RegFailure::None
                 ? transactionError_
                 : RegError{RegFailure::Io, "the transaction was lost"};
  } else if (!Exec(db_, "COMMIT")) {
    Fail(sqlite3_extended_errcode(db_));
    ok = false;
  }
  if (sqlite3_get_autocommit(db_) == 0) Exec(db_, "ROLLBACK");
  transaction_ = Transaction::None;
  if (currentKey_ < 0) CloseDatabase();
  return ok;
}

void RegOpe::Reg_Rollback() {
  if (!InTransaction()) return;
  if (db_ != nullptr && sqlite3_get_autocommit(db_) == 0) Exec(db_, "ROLLBACK");
  transaction_ = Transaction::None;
  if (currentKey_ < 0) CloseDatabase();
}

bool RegOpe::Reg_Check_Write() {
  if (!Reg_Begin(true)) return false;
  // A row that changes a page makes SQLite write its journal, which is
  // where a read-only folder or a full disk shows.
  const bool ok = Exec(db_, "INSERT INTO reg_key(parent, name) VALUES(NULL, 'lw write check')");
  if (!ok) Fail(sqlite3_extended_errcode(db_));
  Reg_Rollback();
  return ok;
}

void RegOpe::Reg_Read_Str(const std::string& name, std::string& value) {
  try {
    value.clear();
    if (currentKey_ < 0) return;
    Stmt s(db_, "SELECT kind, data FROM reg_value WHERE key = ?1 AND name = ?2");
    if (!s.bindInt(1, currentKey_) || !s.bindText(2, name) || s.step() != SQLITE_ROW) return;
    if (sqlite3_column_int(s.get(), 0) != kKindString) return;
    const int type = sqlite3_column_type(s.get(), 1);
    if (type != SQLITE_BLOB && type != SQLITE_TEXT) return;
    const void* data = sqlite3_column_blob(s.get(), 1);
    const int size = sqlite3_column_bytes(s.get(), 1);
    if (data != nullptr)
      value.assign(static_cast<const char*>(data), static_cast<std::size_t>(size));
  } catch (...) {
    value.clear();
  }
}

bool RegOpe::Reg_Read_Int(const std::string& name, std::int32_t& value) {
  try {
    if (currentKey_ < 0) return false;
    Stmt s(db_, "SELECT kind, data FROM reg_value WHERE key = ?1 AND name = ?2");
    if (!s.bindInt(1, currentKey_) || !s.bindText(2, name) || s.step() != SQLITE_ROW) return false;
    if (sqlite3_column_int(s.get(), 0) != kKindInt) return false;
    if (sqlite3_column_type(s.get(), 1) != SQLITE_INTEGER) return false;
    const std::int64_t stored = sqlite3_column_int64(s.get(), 1);
    // A DWORD written unsigned by another tool reads back signed, as on Windows.
    if (stored < std::numeric_limits<std::int32_t>::min() ||
        stored > std::numeric_limits<std::uint32_t>::max()) {
      return false;
    }
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(stored));
    return true;
  } catch (...) {
    return false;
  }
}

bool RegOpe::Reg_Read_Bool(const std::string& name, bool& value) {
  std::int32_t stored = 0;
  if (!Reg_Read_Int(name, stored)) return false;
  value = stored != 0;
  return true;
}

bool RegOpe::WriteValue(const std::string& name, int kind, const std::string* text,
                        std::int32_t number) {
  try {
    if (currentKey_ < 0) return false;
    // Taken back already: a write now would be stored on its own.
    if (InTransaction() && sqlite3_get_autocommit(db_) != 0) return false;
    Stmt s(db_,
           "INSERT INTO reg_value(key, name, kind, data) VALUES(?1, ?2, ?3, ?4) "
           "ON CONFLICT(key, name) DO UPDATE SET kind = excluded.kind, data = excluded.data");
    const bool bound = s.bindInt(1, currentKey_) && s.bindText(2, name) && s.bindInt(3, kind) &&
                       (text != nullptr ? s.bindBlob(4, *text) : s.bindInt(4, number));
    if (bound && s.step() == SQLITE_DONE) return true;
    Fail(sqlite3_extended_errcode(db_));
    // One odd value is passed over; a store that refuses writes fails the
    // whole transaction.
    if (InTransaction() && error_.failure != RegFailure::None &&
        transactionError_.failure == RegFailure::None) {
      transactionError_ = error_;
    }
    return false;
  } catch (...) {
    return false;
  }
}

bool RegOpe::Reg_Write_Str(const std::string& name, const std::string& value) {
  return WriteValue(name, kKindString, &value, 0);
}

bool RegOpe::Reg_Write_Int(const std::string& name, std::int32_t value) {
  return WriteValue(name, kKindInt, nullptr, value);
}

bool RegOpe::Reg_Write_Bool(const std::string& name, bool value) {
  return WriteValue(name, kKindInt, nullptr, value ? 1 : 0);
}

std::string DefaultRegistryPath() {
  std::string base;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == '/') {  // relative values are to be ignored
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
      const passwd* pw = getpwuid(getuid());
      home = pw != nullptr ? pw->pw_dir : "";
    }
    base = std::string(home) + "/.config";
  }
  return base + "/lineward/registry.sqlite3";
}

}  // namespace lw
