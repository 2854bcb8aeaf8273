/*
 * Runs SQL over one SQLite connection through reusable prepared statements. Database::Use lends
 * out a Statement, whose parameters are bound first, then stepped with Row or Run, and whose
 * columns are read while a row is current. A failure along the way is remembered in the handle, so
 * calls can be chained and checked once at the end. Destroying the handle returns a cached
 * statement for the next use, so handles must be gone before their Database is.
 */
#include "host/store/sql.h"

#include <time.h>

#include <climits>

namespace lore::host {
namespace {

// Unlike wall-clock time, this does not jump when the system clock is set. The division drops part
// milliseconds: 2 s and 345678901 ns give 2345.
int64_t MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

Statement::~Statement() {
  // A handle that was moved from has nothing to give back.
  if (stmt_ == nullptr) return;
  if (busy_ == nullptr) {
    sqlite3_finalize(stmt_);
    return;
  }
  // A query left after its first row would otherwise keep its read lock, and SQLite refuses new
  // bindings until the reset. Clearing the bindings keeps old values out of the next use.
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
  *busy_ = false;
}

Statement& Statement::Bind(int index, int64_t value) {
  if (stmt_ != nullptr && sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) failed_ = true;
  return *this;
}

Statement& Statement::Bind(int index, const std::string& text) {
  if (stmt_ == nullptr) return *this;
  // The size is checked before the cast, as a negative length would make SQLite read up to a NUL.
  // SQLITE_TRANSIENT has SQLite copy the text, so the caller's string may go away.
  if (text.size() > INT_MAX ||
      sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                        SQLITE_TRANSIENT) != SQLITE_OK) {
    failed_ = true;
  }
  return *this;
}

Statement& Statement::BindBlob(int index, const std::string& bytes) {
  if (stmt_ == nullptr) return *this;
  // An empty blob is bound as a zero-length blob, not as NULL.
  if (bytes.size() > INT_MAX ||
      sqlite3_bind_blob(stmt_, index, bytes.empty() ? "" : bytes.data(),
                        static_cast<int>(bytes.size()), SQLITE_TRANSIENT) != SQLITE_OK) {
    failed_ = true;
  }
  return *this;
}

Statement& Statement::BindBlob(int index, const char* bytes, size_t length) {
  if (stmt_ == nullptr) return *this;
  if (length > INT_MAX ||
      sqlite3_bind_blob(stmt_, index, length == 0 ? "" : bytes, static_cast<int>(length),
                        SQLITE_STATIC) != SQLITE_OK) {
    failed_ = true;
  }
  return *this;
}

Statement& Statement::BindNull(int index) {
  if (stmt_ != nullptr && sqlite3_bind_null(stmt_, index) != SQLITE_OK) failed_ = true;
  return *this;
}

bool Statement::Row() {
  // After a failed bind the statement is never stepped, so it cannot run with a parameter missing.
  if (stmt_ == nullptr || failed_) {
    failed_ = true;
    return false;
  }
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) failed_ = true;
  return false;
}

// One step only; a row that comes back still counts as success.
bool Statement::Run() {
  Row();
  return !failed_;
}

int64_t Statement::Int(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string Statement::Text(int column) const {
  const unsigned char* p = sqlite3_column_text(stmt_, column);
  // Asked for after the text, so that it counts the bytes of the UTF-8 form. Using the count also
  // keeps embedded NULs.
  int n = sqlite3_column_bytes(stmt_, column);
  if (p == nullptr || n <= 0) return std::string();
  return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
}

std::string Statement::Blob(int column) const {
  const void* p = sqlite3_column_blob(stmt_, column);
  int n = sqlite3_column_bytes(stmt_, column);
  if (p == nullptr || n <= 0) return std::string();
  return std::string(static_cast<const char*>(p), static_cast<size_t>(n));
}

Database::~Database() {
  // sqlite3_close refuses to close a connection that still has unfinalized statements.
  for (auto& entry : cache_) sqlite3_finalize(entry.second.stmt);
  if (db_ != nullptr) sqlite3_close(db_);
}

bool Database::Open(const std::string& path, bool create) {
  // The library's allocation statistics cost a lock per allocation and are
  // never read; they can only be turned off before its first use.
  static const int kUnused = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  (void)kUnused;
  // NOMUTEX leaves out the connection's own locking, so two threads must not use it at once.
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
  if (create) flags |= SQLITE_OPEN_CREATE;
  if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails, and it has to be closed.
    if (db_ != nullptr) sqlite3_close(db_);
    db_ = nullptr;
    return false;
  }
  // Another host busy with the same lorebank is waited for rather than
  // failing at once.
  sqlite3_busy_handler(db_, &Database::BusyWait, this);
  return true;
}

// Returning 0 gives up and lets the waiting call fail as busy; 1 makes SQLite try again. Attempts
// 0 to 9 sleep 1 ms each, 10 to 39 sleep 4 ms, later ones 10 ms.
int Database::BusyWait(void* self, int attempt) {
  Database& db = *static_cast<Database*>(self);
  const int64_t now = MonotonicMs();
  if (attempt == 0) db.waitStart_ = now;
  // A limit of 0 gives up on the first attempt, as 0 ms have then passed; a negative one never
  // does.
  if (db.waitMs_ >= 0 && now - db.waitStart_ >= db.waitMs_) return 0;
  // Short sleeps first: a conversion of an ordinary document holds the
  // lock for a few milliseconds.
  const int64_t sleepMs = attempt < 10 ? 1 : attempt < 40 ? 4 : 10;
  const timespec pause{0, static_cast<long>(sleepMs * 1000000)};
  nanosleep(&pause, nullptr);
  return 1;
}

bool Database::Busy() const {
  if (db_ == nullptr) return false;
  const int code = sqlite3_errcode(db_);
  return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

Statement Database::Use(const char* sql) {
  auto it = cache_.find(sql);
  // The busy flag is pointed to inside the map entry, which stays in place when an unordered_map
  // grows.
  if (it != cache_.end() && !it->second.busy) return Statement(it->second.stmt, &it->second.busy);
  sqlite3_stmt* stmt = nullptr;
  if (db_ == nullptr ||
      sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
    if (stmt != nullptr) sqlite3_finalize(stmt);
    // Nothing is cached on failure, so the next use prepares the text again.
    return Statement(nullptr, nullptr);
  }
  if (it != cache_.end()) return Statement(stmt, nullptr);  // the cached one is busy
  auto placed = cache_.emplace(sql, Cached{stmt, false}).first;
  return Statement(stmt, &placed->second.busy);
}

bool Database::Exec(const char* sql) {
  return db_ != nullptr && sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string Database::FileName() const {
  const char* name = db_ == nullptr ? nullptr : sqlite3_db_filename(db_, "main");
  return name == nullptr ? std::string() : std::string(name);
}

int64_t Database::LastRowId() const { return sqlite3_last_insert_rowid(db_); }
// SQLite keeps this count until the next insert, update or delete completes, so it is read right
// after a successful Run().
int Database::Changes() const { return sqlite3_changes(db_); }

}  // namespace lore::host
