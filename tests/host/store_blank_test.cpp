// A new lorebank file is given the blank image made when the store was
// built: it must be the lorebank that running the schema makes.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/store/lorebank.h"
#include "host/store/schema.h"

namespace lore::host {
namespace {

// The process id in the name keeps two test runs at the same time off each other's files.
std::string TempBank(const std::string& name) {
  return ::testing::TempDir() + "blank_" + std::to_string(getpid()) + "_" + name + ".lbk";
}

// Every row that the query gives, as text, one string a row.
std::vector<std::string> Rows(sqlite3* db, const char* sql) {
  std::vector<std::string> rows;
  sqlite3_stmt* stmt = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), SQLITE_OK) << sql;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    std::string row;
    for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
      const unsigned char* text = sqlite3_column_text(stmt, c);
      // SQLite gives a null pointer for a NULL column, and no std::string may be built from one,
      // so the word NULL stands in. A bar joins the columns: a record's name and text give "Record
      // 1|kept".
      row += (c > 0 ? "|" : "") + std::string(text != nullptr ? reinterpret_cast<const char*>(text)
                                                              : "NULL");
    }
    rows.push_back(row);
  }
  // A statement left unfinalized would make the later sqlite3_close answer SQLITE_BUSY and keep
  // the file open.
  sqlite3_finalize(stmt);
  return rows;
}

TEST(StoreBlank, ANewFileIsTheLorebankThatTheSchemaMakes) {
  const std::string made = TempBank("made");
  const std::string ran = TempBank("ran");
  // A file left by an earlier run would not be new, and a new file is what both sides of the
  // comparison start from.
  std::remove(made.c_str());
  std::remove(ran.c_str());
  {
    // The store lives only in this block, so it is gone before SQLite opens the same file
    // directly.
    std::unique_ptr<Lorebank> bank;
    ASSERT_EQ(Lorebank::Open(made, true, bank), kStatusOk);
    // It takes records at once, and they stay.
    ASSERT_EQ(bank->Begin(), kStatusOk);
    std::string name;
    int64_t key = 0;
    ASSERT_EQ(bank->RecordCreate(nullptr, 0, name, key), kStatusOk);
    ASSERT_EQ(bank->RecordTextSet(key, "kept"), kStatusOk);
    ASSERT_EQ(bank->Commit(), kStatusOk);
  }
  sqlite3* a = nullptr;
  sqlite3* b = nullptr;
  ASSERT_EQ(sqlite3_open(made.c_str(), &a), SQLITE_OK);
  ASSERT_EQ(sqlite3_open(ran.c_str(), &b), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(b, kApplicationPragma, nullptr, nullptr, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(b, kSchema, nullptr, nullptr, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(b, kSchemaVersionPragma, nullptr, nullptr, nullptr), SQLITE_OK);
  // The first file holds a record by now, so record_serial, the counter behind generated names, is
  // left out: it has moved in that file alone. Ordering by name makes the order in which the
  // tables were created irrelevant.
  for (const char* sql : {"SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name",
                          "PRAGMA application_id", "PRAGMA user_version", "PRAGMA page_size",
                          "PRAGMA encoding", "PRAGMA auto_vacuum",
                          "SELECT key, value FROM meta WHERE key <> 'record_serial' ORDER BY key"}) {
    EXPECT_EQ(Rows(a, sql), Rows(b, sql)) << sql;
  }
  // A sound file answers with the single row "ok"; each problem would give a row of its own, which
  // the failure then prints.
  EXPECT_EQ(Rows(a, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
  EXPECT_EQ(Rows(a, "SELECT name, text FROM records"),
            std::vector<std::string>{"Record 1|kept"});
  sqlite3_close(a);
  sqlite3_close(b);
  std::remove(made.c_str());
  std::remove(ran.c_str());
}

}  // namespace
}  // namespace lore::host
