// Prepared statements over one SQLite connection. Every statement is
// prepared once, kept in a cache keyed by its (constant) SQL text, and used
// through a scoped handle that binds parameters and resets it afterwards:
// texts from documents only ever travel as bound values.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <unordered_map>

namespace lore::host {

class Statement {
 public:
  // A cached statement marks itself busy through `busy` while in use; one
  // without a cache entry (`busy` null) is finalized when done.
  Statement(sqlite3_stmt* stmt, bool* busy) : stmt_(stmt), busy_(busy) {
    if (busy_ != nullptr) *busy_ = true;
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement(Statement&& other) noexcept : stmt_(other.stmt_), busy_(other.busy_) {
    other.stmt_ = nullptr;
    other.busy_ = nullptr;
  }
  ~Statement();

  bool ok() const { return stmt_ != nullptr; }

  Statement& Bind(int index, int64_t value);
  Statement& Bind(int index, const std::string& text);
  Statement& BindBlob(int index, const std::string& bytes);
  // Bound without a copy: the bytes must stay put while the statement runs.
  Statement& BindBlob(int index, const char* bytes, size_t length);
  Statement& BindNull(int index);

  // One step: true when a row is ready. Done() tells a clean end from an error.
  bool Row();
  // Runs a statement that returns no rows; true on success.
  bool Run();
  bool failed() const { return failed_; }

  int64_t Int(int column) const;
  std::string Text(int column) const;
  std::string Blob(int column) const;

 private:
  sqlite3_stmt* stmt_ = nullptr;
  bool* busy_ = nullptr;
  bool failed_ = false;
};

class Database {
 public:
  Database() = default;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database();

  // Opens (or creates, when `create`) the database; false on failure.
  bool Open(const std::string& path, bool create);
  // How long a lock that another connection holds is waited for, in
  // milliseconds, each time one is needed; negative: as long as it takes.
  void WaitSet(int32_t milliseconds) { waitMs_ = milliseconds; }
  // The last call failed because another connection held the lock.
  bool Busy() const;
  // The file could only be opened for reading.
  bool ReadOnly() const { return db_ != nullptr && sqlite3_db_readonly(db_, "main") == 1; }
  sqlite3* handle() const { return db_; }
  // The main database's full file name; empty for one in memory.
  std::string FileName() const;

  // The cached statement for `sql`, which must be a string literal (its
  // address is the cache key). While it is in use, a second use of the same
  // text gets a statement of its own. One that fails to prepare is not ok.
  Statement Use(const char* sql);

  // Runs constant SQL text without parameters (schema, pragmas, transactions).
  bool Exec(const char* sql);
  int64_t LastRowId() const;
  int Changes() const;

 private:
  static int BusyWait(void* self, int attempt);

  sqlite3* db_ = nullptr;
  int32_t waitMs_ = -1;
  int64_t waitStart_ = 0;  // when the current wait began (monotonic, ms)
  struct Cached {
    sqlite3_stmt* stmt;
    bool busy;
  };
  std::unordered_map<const char*, Cached> cache_;
};

}  // namespace lore::host
