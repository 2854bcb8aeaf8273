// Records made inside a transaction: their rows wait for their text, yet
// every reader of the records sees them, a rollback takes them away, and a
// generated name that is taken already is skipped.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/store/lorebank.h"

namespace lore::host {
namespace {

std::string TempBank(const std::string& name) {
  return ::testing::TempDir() + "records_" + std::to_string(getpid()) + "_" + name + ".lbk";
}

struct Made {
  std::string name;
  int64_t key = 0;
};

Made Create(Lorebank& bank, const std::string* after = nullptr) {
  Made m;
  EXPECT_EQ(bank.RecordCreate(after, 0, m.name, m.key), kStatusOk);
  return m;
}

std::vector<std::string> Names(Lorebank& bank) {
  std::vector<std::string> names;
  EXPECT_EQ(bank.RecordNames(names), kStatusOk);
  return names;
}

// Runs SQL on the file behind the store's back (what another program or an
// older host may have left in it).
void Tamper(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

TEST(StoreRecords, ARecordWithoutItsRowYetIsSeenByEveryReader) {
  // Each case makes a record in a transaction and, before its text is
  // written, asks about it in one way.
  struct Case {
    const char* what;
    std::function<void(Lorebank&, const Made&)> check;
  };
  const std::vector<Case> cases = {
      {"find",
       [](Lorebank& b, const Made& m) {
         int64_t key = 0;
         uint32_t level = 7;
         EXPECT_EQ(b.RecordFind(m.name, key, level), kStatusOk);
         EXPECT_EQ(key, m.key);
         EXPECT_EQ(level, 0u);
       }},
      {"names", [](Lorebank& b, const Made& m) { EXPECT_EQ(Names(b).back(), m.name); }},
      {"records",
       [](Lorebank& b, const Made& m) {
         std::vector<RecordView> all;
         ASSERT_EQ(b.Records(all), kStatusOk);
         ASSERT_FALSE(all.empty());
         EXPECT_EQ(all.back().name, m.name);
         EXPECT_EQ(all.back().text, "");
       }},
      {"text",
       [](Lorebank& b, const Made& m) {
         std::string text = "x";
         EXPECT_EQ(b.RecordTextGet(m.key, text), kStatusOk);
         EXPECT_EQ(text, "");
       }},
      {"level", [](Lorebank& b,
                   const Made& m) { EXPECT_EQ(b.RecordLevelSet(m.name, 0), kStatusOk); }},
      {"a record after it",
       [](Lorebank& b, const Made& m) {
         const Made next = Create(b, &m.name);
         const std::vector<std::string> names = Names(b);
         ASSERT_GE(names.size(), 2u);
         EXPECT_EQ(names[names.size() - 2], m.name);
         EXPECT_EQ(names.back(), next.name);
       }},
      {"a later chunk first",
       [](Lorebank& b, const Made& m) {
         ASSERT_EQ(b.RecordChunkAppend(m.key, 1, "tail", 4), kStatusOk);
         std::string text;
         EXPECT_EQ(b.RecordTextGet(m.key, text), kStatusOk);
         EXPECT_EQ(text, "tail");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<Lorebank> bank;
    ASSERT_EQ(Lorebank::Open(":memory:", true, bank), kStatusOk);
    ASSERT_EQ(bank->Begin(), kStatusOk);
    const Made first = Create(*bank);
    ASSERT_EQ(bank->RecordTextSet(first.key, "first"), kStatusOk);
    const Made made = Create(*bank);
    EXPECT_NE(made.key, first.key);
    c.check(*bank, made);
    ASSERT_EQ(bank->Commit(), kStatusOk);
    int64_t key = 0;
    uint32_t level = 0;
    EXPECT_EQ(bank->RecordFind(made.name, key, level), kStatusOk);
    EXPECT_EQ(key, made.key);
    std::string text;
    ASSERT_EQ(bank->RecordTextGet(first.key, text), kStatusOk);
    EXPECT_EQ(text, "first");
  }
}

TEST(StoreRecords, TheTextGoesInWithTheRowAndARollbackTakesBoth) {
  std::unique_ptr<Lorebank> bank;
  ASSERT_EQ(Lorebank::Open(":memory:", true, bank), kStatusOk);
  ASSERT_EQ(bank->Begin(), kStatusOk);
  const Made kept = Create(*bank);
  const std::string big(40000, 'k');
  ASSERT_EQ(bank->RecordChunkAppend(kept.key, 0, big.data(), big.size()), kStatusOk);
  ASSERT_EQ(bank->RecordChunkAppend(kept.key, 1, "end", 3), kStatusOk);
  const Made empty = Create(*bank);  // never written: committed empty
  ASSERT_EQ(bank->Commit(), kStatusOk);
  ASSERT_EQ(bank->Begin(), kStatusOk);
  const Made dropped = Create(*bank);
  ASSERT_EQ(bank->RecordTextSet(dropped.key, "gone"), kStatusOk);
  Create(*bank);  // pending at the rollback
  ASSERT_EQ(bank->Rollback(), kStatusOk);
  EXPECT_EQ(Names(*bank), (std::vector<std::string>{kept.name, empty.name}));
  std::string text;
  ASSERT_EQ(bank->RecordTextGet(kept.key, text), kStatusOk);
  EXPECT_EQ(text, big + "end");
  // The keys and names handed out after a rollback are those of its start.
  ASSERT_EQ(bank->Begin(), kStatusOk);
  const Made again = Create(*bank);
  EXPECT_EQ(again.name, dropped.name);
  EXPECT_EQ(again.key, dropped.key);
  ASSERT_EQ(bank->Commit(), kStatusOk);
}

TEST(StoreRecords, ATakenGeneratedNameIsSkippedInsideATransaction) {
  // Records stored under names that the counter hands out next: the
  // counter set back behind the store's back, and a record further ahead
  // stored by another program.
  for (const bool ahead : {false, true}) {
    SCOPED_TRACE(ahead ? "a name further ahead" : "the counter set back");
    const std::string path = TempBank(ahead ? "ahead" : "back");
    std::remove(path.c_str());
    std::unique_ptr<Lorebank> bank;
    ASSERT_EQ(Lorebank::Open(path, true, bank), kStatusOk);
    ASSERT_EQ(bank->Begin(), kStatusOk);
    for (int i = 0; i < 3; ++i) Create(*bank);  // Record 1 to 3
    ASSERT_EQ(bank->Commit(), kStatusOk);
    bank.reset();
    Tamper(path, "UPDATE meta SET value = 2 WHERE key = 'record_serial'");
    if (ahead) Tamper(path, "INSERT INTO records(pos, name) VALUES(1, 'Record 9')");
    ASSERT_EQ(Lorebank::Open(path, false, bank), kStatusOk);
    ASSERT_EQ(bank->Begin(), kStatusOk);
    std::vector<std::string> made;
    for (int i = 0; i < 6; ++i) made.push_back(Create(*bank).name);
    ASSERT_EQ(bank->Commit(), kStatusOk);
    const std::vector<std::string> expected =
        ahead ? std::vector<std::string>{"Record 4", "Record 5", "Record 6",
                                         "Record 7", "Record 8", "Record 10"}
              : std::vector<std::string>{"Record 4", "Record 5", "Record 6",
                                         "Record 7", "Record 8", "Record 9"};
    EXPECT_EQ(made, expected);
    EXPECT_EQ(Names(*bank).size(), ahead ? 10u : 9u);
    bank.reset();
    std::remove(path.c_str());
  }
}

}  // namespace
}  // namespace lore::host
