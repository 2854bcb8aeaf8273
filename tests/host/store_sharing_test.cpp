// Two hosts on one lorebank file, as two store connections: the write lock
// and the journal of a new file that another host wrote into first.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "host/store/lorebank.h"

namespace lore::host {
namespace {

std::string TempBank(const std::string& name) {
  return ::testing::TempDir() + "store_" + std::to_string(getpid()) + "_" + name + ".lbk";
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// A record with its text: its row is in the file once this returns.
int16_t AddRecord(Lorebank& bank) {
  std::string name;
  int64_t key = 0;
  int16_t status = bank.RecordCreate(nullptr, 0, name, key);
  return status == kStatusOk ? bank.RecordTextSet(key, "text") : status;
}

// A new file's first transaction keeps its journal in memory only while the
// file holds nothing but its schema: once another host has committed into
// it, a crash part-way could destroy that host's records.
TEST(StoreSharing, ANewFileKeepsItsJournalOnDiskOnceAnotherHostWroteIntoIt) {
  for (const bool otherWrites : {false, true}) {
    const std::string path = TempBank(otherWrites ? "shared" : "alone");
    const std::string journal = path + "-journal";
    std::remove(path.c_str());
    std::unique_ptr<Lorebank> first, other;
    ASSERT_EQ(Lorebank::Open(path, true, first), kStatusOk);
    ASSERT_EQ(Lorebank::Open(path, true, other), kStatusOk);
    if (otherWrites) {
      ASSERT_EQ(other->Begin(), kStatusOk);
      ASSERT_EQ(AddRecord(*other), kStatusOk);
      ASSERT_EQ(other->Commit(), kStatusOk);
    }
    ASSERT_EQ(first->Begin(), kStatusOk);
    ASSERT_EQ(AddRecord(*first), kStatusOk);
    EXPECT_EQ(Exists(journal), otherWrites) << (otherWrites ? "shared" : "alone");
    ASSERT_EQ(first->Commit(), kStatusOk);
    EXPECT_FALSE(Exists(journal));
    std::vector<std::string> names;
    ASSERT_EQ(other->RecordNames(names), kStatusOk);
    EXPECT_EQ(names.size(), otherWrites ? 2u : 1u);
    first.reset();
    other.reset();
    std::remove(path.c_str());
  }
}

TEST(StoreSharing, TheWriteLockIsTakenAtBeginAndWaitedForAsLongAsAsked) {
  const std::string path = TempBank("lock");
  std::remove(path.c_str());
  std::unique_ptr<Lorebank> holder, waiter;
  ASSERT_EQ(Lorebank::Open(path, true, holder), kStatusOk);
  ASSERT_EQ(Lorebank::Open(path, true, waiter, 150), kStatusOk);
  // Held from Begin on, before anything is written.
  ASSERT_EQ(holder->Begin(), kStatusOk);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(waiter->Begin(), kStatusBusy);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(140));
  EXPECT_FALSE(waiter->inTransaction());
  ASSERT_EQ(holder->Rollback(), kStatusOk);
  ASSERT_EQ(waiter->Begin(), kStatusOk);
  EXPECT_EQ(AddRecord(*waiter), kStatusOk);
  EXPECT_EQ(waiter->Commit(), kStatusOk);
  holder.reset();
  waiter.reset();
  std::remove(path.c_str());
}

}  // namespace
}  // namespace lore::host
