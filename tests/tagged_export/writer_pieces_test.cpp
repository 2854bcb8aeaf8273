// The writer pieces that need no lorebank: the query-text filter and the
// set of ids already defined.
#include <gtest/gtest.h>

#include <string>

#include "tagged/tag_writer_seen.h"
#include "tagged/tag_writer_styles.h"

namespace lore {
namespace {

struct StripRow {
  std::string stored;
  std::string shown;
};

TEST(QueryTextStrip, SeparatorsSwitchBetweenShownAndHiddenRuns) {
  // Literals are split where a hex digit follows an escape, as b after \x1F. In that row each of
  // three different separator bytes switches: a shown, b hidden, c shown, d hidden.
  const StripRow rows[] = {
      {"plain words", "plain words"},
      {"text\x01hidden\x01shown\x01", "textshown"},
      {"a\x1F" "b\x80" "c\xFF" "d", "ac"},
      {"\x01\x01" "after", "after"},
      {"", ""},
  };
  for (const StripRow& row : rows) {
    char out[64];
    QueryTextStrip(row.stored.c_str(), out);
    EXPECT_EQ(out, row.shown) << row.stored;
    // In place.
    std::string same = row.stored;
    // Compared through c_str() below, since the string object keeps its old size and only the NUL
    // marks the shorter result.
    QueryTextStrip(&same[0], &same[0]);
    EXPECT_EQ(same.c_str(), row.shown);
  }
}

TEST(SeenIdSet, EachIdOnceAndASecondBlockFromTheThousandAndFirst) {
  SeenIdSet set;
  // Ids 100 to 1099 are exactly 1000 and fill one block.
  for (uint32_t id = 100; id < 1100; ++id) ASSERT_EQ(set.Check(id), 0);
  EXPECT_EQ(set.blockCount(), 1u);
  EXPECT_EQ(set.Check(1100), 0);
  EXPECT_EQ(set.blockCount(), 2u);
  EXPECT_EQ(set.Check(100), 1);
  EXPECT_EQ(set.Check(1100), 1);
  // 0 is an id like the others, not a mark for an empty place.
  EXPECT_EQ(set.Check(0), 0);
  EXPECT_EQ(set.Check(0), 1);
  set.Free();
  EXPECT_EQ(set.blockCount(), 0u);
  // A freed set has forgotten its ids and can be used again.
  EXPECT_EQ(set.Check(100), 0);
}

}  // namespace
}  // namespace lore
