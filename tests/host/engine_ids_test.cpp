// Object ids handed out inside transactions: unique across resources and
// definitions, given again after a rollback only for what it undid, and
// never given twice once committed, also after the lorebank is reopened.
#include <unistd.h>

#include <cstdio>
#include <set>

#include "tests/host/engine_test_support.h"

namespace lore::host::testing {
namespace {

class ObjectIds : public EngineTest {
 protected:
  uint32_t Resource(const Session& s, const std::string& name) {
    ResourceView r;
    r.resourceClass = 3;
    r.name = name;
    uint32_t id = 0;
    EXPECT_EQ(engine_.api().ResourceCreate(s.host, r, id), kStatusOk) << name;
    return id;
  }
  uint32_t Definition(const Session& s, const std::string& name) {
    DefinitionView d;
    d.kind = 2;
    d.name = name;
    uint32_t id = 0;
    EXPECT_EQ(engine_.api().DefinitionCreate(s.host, d, id), kStatusOk) << name;
    return id;
  }
};

TEST_F(ObjectIds, CommittedIdsAreNeverGivenAgain) {
  const std::string path = ::testing::TempDir() + "host_ids_" + std::to_string(getpid()) + ".lbk";
  std::remove(path.c_str());
  Session file;
  ASSERT_EQ(engine_.OpenBank(path, file), kStatusOk);
  std::set<uint32_t> kept;
  ASSERT_EQ(engine_.Begin(file), kStatusOk);
  kept.insert(Resource(file, "first"));
  kept.insert(Definition(file, "first"));
  kept.insert(Resource(file, "second"));
  ASSERT_EQ(engine_.Commit(file), kStatusOk);
  EXPECT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept.count(0), 0u);
  // Ids of undone work may come again; committed ones may not.
  ASSERT_EQ(engine_.Begin(file), kStatusOk);
  const uint32_t undone = Resource(file, "undone");
  EXPECT_EQ(kept.count(undone), 0u);
  ASSERT_EQ(engine_.Rollback(file), kStatusOk);
  const uint32_t outside = Definition(file, "outside a transaction");
  EXPECT_EQ(kept.count(outside), 0u);
  kept.insert(outside);
  ASSERT_EQ(engine_.CloseBank(file), kStatusOk);

  Session again;
  OpenOptions existing;
  existing.create = false;
  ASSERT_EQ(engine_.OpenBank(path, again, existing), kStatusOk);
  ASSERT_EQ(engine_.Begin(again), kStatusOk);
  for (const char* name : {"third", "fourth"}) {
    const uint32_t id = Resource(again, name);
    EXPECT_EQ(kept.count(id), 0u) << name;
    kept.insert(id);
  }
  ASSERT_EQ(engine_.Commit(again), kStatusOk);
  const uint32_t last = Definition(again, "last");
  EXPECT_EQ(kept.count(last), 0u);
  ASSERT_EQ(engine_.CloseBank(again), kStatusOk);
  std::remove(path.c_str());
}

// A lorebank made by this open keeps its first transaction's journal in
// memory (nothing to lose yet), leaves no journal file beside it, and what
// that transaction committed is there when the lorebank is opened again; a
// later transaction on it is rolled back as on any lorebank.
TEST_F(ObjectIds, ANewLorebankKeepsItsFirstCommitAndLeavesNoJournal) {
  const std::string path = ::testing::TempDir() + "host_new_" + std::to_string(getpid()) + ".lbk";
  const std::string journal = path + "-journal";
  std::remove(path.c_str());
  Session fresh;
  ASSERT_EQ(engine_.OpenBank(path, fresh), kStatusOk);
  ASSERT_EQ(engine_.Begin(fresh), kStatusOk);
  const uint32_t kept = Resource(fresh, "kept");
  ASSERT_EQ(engine_.Commit(fresh), kStatusOk);
  EXPECT_NE(access(journal.c_str(), F_OK), 0) << "a journal file stayed beside the new lorebank";
  ASSERT_EQ(engine_.Begin(fresh), kStatusOk);
  Resource(fresh, "undone");
  ASSERT_EQ(engine_.Rollback(fresh), kStatusOk);
  ASSERT_EQ(engine_.CloseBank(fresh), kStatusOk);

  Session again;
  OpenOptions existing;
  existing.create = false;
  ASSERT_EQ(engine_.OpenBank(path, again, existing), kStatusOk);
  const std::vector<ResourceView> fonts = engine_.Resources(again, 3);
  ASSERT_EQ(fonts.size(), 1u);
  EXPECT_EQ(fonts[0].name, "kept");
  EXPECT_EQ(fonts[0].id, kept);
  ASSERT_EQ(engine_.CloseBank(again), kStatusOk);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace lore::host::testing
