// The Latin-1 to DOS tables of the export side.
#include <gtest/gtest.h>

#include "export/codepage_latin1.h"
#include "framework/codepage_dos.h"

namespace lore {
namespace {

// The tables are checked three ways: which one a code page selects, whether each undoes its
// partner, and a few letters with known codes. The selected code page is shared state that
// LatinCharsetTableLoad depends on, so the first test leaves 437 selected when it is done.
TEST(LatinCharsetTable, CodePageSelectsTheTable) {
  const struct {
    uint16_t codePage;
    const char* name;
  } cases[] = {{437, "LATIN1_DOS437"}, {850, "LATIN1_DOS850"}, {863, "LATIN1_DOS850"},
               {865, "LATIN1_DOS850"}};
  for (const auto& c : cases) {
    EXPECT_EQ(LatinCharsetTableFor(c.codePage), CharsetTableFind(c.name)) << c.codePage;
    DosCodePageSelect(c.codePage);
    EXPECT_EQ(LatinCharsetTableLoad(), CharsetTableFind(c.name)) << c.codePage;
  }
  DosCodePageSelect(437);
}

// Each pair of tables undoes the other for every byte from 128 up.
TEST(LatinCharsetTable, PairsAreMutualInverses) {
  const struct {
    const char* toDos;
    const char* fromDos;
  } pairs[] = {{"LATIN1_DOS437", "DOS437_LATIN1"}, {"LATIN1_DOS850", "DOS850_LATIN1"}};
  for (const auto& p : pairs) {
    const uint8_t* toDos = CharsetTableFind(p.toDos);
    const uint8_t* fromDos = CharsetTableFind(p.fromDos);
    ASSERT_NE(toDos, nullptr);
    ASSERT_NE(fromDos, nullptr);
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never
    // end.
    for (int b = 128; b < 256; ++b) {
      const uint8_t v = static_cast<uint8_t>(b);
      EXPECT_EQ(CharsetByteMap(fromDos, CharsetByteMap(toDos, v)), v) << p.toDos << " " << b;
      EXPECT_EQ(CharsetByteMap(toDos, CharsetByteMap(fromDos, v)), v) << p.fromDos << " " << b;
    }
    for (size_t i = kCharsetTableEntries; i < kCharsetTableSize; ++i) EXPECT_EQ(toDos[i], 0) << i;
  }
}

TEST(LatinCharsetTable, KnownLetters) {
  const uint8_t* t437 = LatinCharsetTableFor(437);
  const uint8_t* t850 = LatinCharsetTableFor(850);
  EXPECT_EQ(CharsetByteMap(t437, 0xE9), 130);  // e acute
  EXPECT_EQ(CharsetByteMap(t437, 0xA2), 155);  // cent
  // The cent sign is 155 in the 437 table and 189 here, so mixed-up tables would show.
  EXPECT_EQ(CharsetByteMap(t850, 0xA2), 189);
  // A byte below 128 comes back unchanged.
  EXPECT_EQ(CharsetByteMap(t850, 0x41), 0x41);
}

}  // namespace
}  // namespace lore
