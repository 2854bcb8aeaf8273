/*
 * Checks the conversion tables between DOS code pages and Latin-1, the mapping of single bytes
 * through them, and the choice of a table by the active code page. Tables are found by name, and a
 * name without a table gives null. The active page is shared state that starts at 437, so a test
 * that selects another must set 437 again.
 */
#include "framework/codepage_dos.h"

#include <gtest/gtest.h>

namespace lore {
namespace {

TEST(CodePage, FourTablesOf128BytesAnd384Zeros) {
  for (const char* name : {"DOS437_LATIN1", "DOS850_LATIN1", "LATIN1_DOS437", "LATIN1_DOS850"}) {
    const uint8_t* t = CharsetTableFind(name);
    ASSERT_NE(t, nullptr) << name;
    // High bytes must map to high bytes: bytes below 128 pass unchanged, so a result there could
    // not be mapped back.
    for (size_t i = 0; i < kCharsetTableEntries; ++i) EXPECT_GE(t[i], 0x80) << name << " " << i;
    for (size_t i = kCharsetTableEntries; i < kCharsetTableSize; ++i) ASSERT_EQ(t[i], 0) << name;
  }
  EXPECT_EQ(CharsetTableFind("DOS865_LATIN1"), nullptr);
  EXPECT_EQ(CharsetTableFind(nullptr), nullptr);
}

// Each DOS-to-Latin-1 table and its Latin-1-to-DOS partner undo each other
// for every byte from 128 up (superscript two, 0xFD in 850, included).
TEST(CodePage, PairsAreInverses) {
  const char* pairs[][2] = {{"DOS437_LATIN1", "LATIN1_DOS437"}, {"DOS850_LATIN1", "LATIN1_DOS850"}};
  for (auto& pair : pairs) {
    const uint8_t* there = CharsetTableFind(pair[0]);
    const uint8_t* back = CharsetTableFind(pair[1]);
    // The counter is an int because a uint8_t would wrap from 0xFF to 0 and the loop would not
    // end.
    for (int b = 0x80; b <= 0xFF; ++b) {
      auto byte = static_cast<uint8_t>(b);
      EXPECT_EQ(CharsetByteMap(back, CharsetByteMap(there, byte)), byte) << pair[0] << " " << b;
      EXPECT_EQ(CharsetByteMap(there, CharsetByteMap(back, byte)), byte) << pair[1] << " " << b;
    }
  }
}

TEST(CodePage, KnownLetters) {
  struct Case {
    const char* table;
    uint8_t in, out;
  } cases[] = {
      {"DOS437_LATIN1", 0x81, 0xFC},  // u umlaut
      {"DOS437_LATIN1", 0xE1, 0xDF},  // sharp s
      {"DOS850_LATIN1", 0xFD, 0xB2},  // superscript two
      {"DOS850_LATIN1", 0xFC, 0xB3},  // superscript three
      {"DOS850_LATIN1", 0x9B, 0xF8},  // o slash
      {"LATIN1_DOS850", 0xA2, 0xBD},  // cent
      {"LATIN1_DOS437", 0xA2, 0x9B},
      {"DOS437_LATIN1", 0x41, 0x41},  // below 128 unchanged
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CharsetByteMap(CharsetTableFind(c.table), c.in), c.out) << c.table << " " << int(c.in);
  }
}

TEST(CodePage, ActiveCodePageSelectsTheTable) {
  EXPECT_EQ(DosCodePageGet(), 437);
  EXPECT_EQ(DosCharsetTableLoad(), CharsetTableFind("DOS437_LATIN1"));
  // Pages 865 and 863 get the 850 table too; 865, for one, has no table of its own.
  for (uint16_t page : {uint16_t{850}, uint16_t{865}, uint16_t{863}}) {
    DosCodePageSelect(page);
    EXPECT_EQ(DosCharsetTableLoad(), CharsetTableFind("DOS850_LATIN1")) << page;
  }
  DosCodePageSelect(437);
  EXPECT_EQ(DosCharsetTableLoad(), CharsetTableFind("DOS437_LATIN1"));
}

}  // namespace
}  // namespace lore
