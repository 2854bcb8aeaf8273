// The reader's model without an engine: the information block's older
// layout, the style sheet's bounded walk, the sprm operands and the
// character properties.
#include <gtest/gtest.h>

#include <vector>

#include "wordwin/ww_read_chp.h"
#include "wordwin/ww_read_fib.h"
#include "wordwin/ww_read_sprm.h"
#include "wordwin/ww_read_styles.h"
#include "wordwin/ww_read_stylesheet.h"

namespace lore {
namespace {

TEST(WfwFib, OlderLayoutMovesItsLastFieldsUp) {
  std::vector<uint8_t> b(kFibSize + 10, 0);
  b[0] = 0x9B;
  b[1] = 0xA5;
  b[0x18] = 0x80;
  b[0x19] = 0x01;
  for (size_t i = 0; i < 58; ++i) b[0x100 + i] = static_cast<uint8_t>(i + 1);
  WfwFib f;
  ASSERT_EQ(WfwFibParse(b.data(), b.size(), 0x200, f), kFibOk);
  EXPECT_TRUE(f.oldLayout);
  // What the file had at 0x132 to 0x138 is read at 0x13E to 0x144.
  EXPECT_EQ(f.Word(0x13E), LoadU16le(b.data() + 0x132));
  EXPECT_EQ(f.Word(0x144), LoadU16le(b.data() + 0x138));
  EXPECT_EQ(f.Long(0x112), LoadU32le(b.data() + 0x106));
}

TEST(WfwFib, MainTextEndsAtTheSmallestOfItsBounds) {
  std::vector<uint8_t> b(kFibSize, 0);
  b[0] = 0xDB;
  b[1] = 0xA5;
  StoreU32le(b.data() + 0x18, 0x180);
  StoreU32le(b.data() + 0x34, 0xFFFFFFF0u);  // a length that wraps
  StoreU32le(b.data() + 0x1C, 0x900);
  WfwFib f;
  ASSERT_EQ(WfwFibParse(b.data(), b.size(), 0x1000, f), kFibOk);
  EXPECT_EQ(f.MainEnd(), 0x900u);
  StoreU32le(b.data() + 0x1C, 0x2000);
  ASSERT_EQ(WfwFibParse(b.data(), b.size(), 0x1000, f), kFibOk);
  EXPECT_EQ(f.MainEnd(), 0x1000u) << "the file's end";
}

TEST(WfwStyleSheet, TablesAreBoundedByTheirOwnLengths) {
  // Standard count 1; names: 0 (built-in), 3 "Abc"; CHPX table whose length
  // overruns the sheet: it and the parts after it stay empty.
  const std::vector<uint8_t> sheet = {1, 0, 8, 0, 0, 3, 'A', 'b', 'c', 0xF0, 0x00, 1, 2};
  WfwStyleSheet s;
  ASSERT_TRUE(WfwStyleSheetParse(sheet, s));
  EXPECT_EQ(s.standardCount, 1);
  ASSERT_EQ(s.names.size(), 2u);
  EXPECT_EQ(s.names[1].length, 3);
  EXPECT_TRUE(s.chpx.empty());
  EXPECT_EQ(s.styleCount, 0);
  EXPECT_FALSE(s.Has(0));
  // An entry that runs past its table ends the table's walk.
  const std::vector<uint8_t> cut = {0, 0, 4, 0, 5, 'x', 2, 0, 2, 0, 1, 0, 0, 222};
  ASSERT_TRUE(WfwStyleSheetParse(cut, s));
  EXPECT_TRUE(s.names.empty());
  EXPECT_EQ(s.styleCount, 1);
  EXPECT_EQ(s.bases[0], 222);
}

TEST(WfwSprm, OperandsTakeTheirFormAndNeverPassTheList) {
  struct Case {
    std::vector<uint8_t> list;  // sprm, operand...
    bool ok;
    size_t operand;
  } const cases[] = {
      {{5, 1}, true, 1},                // justification
      {{17, 0x20, 0x03}, true, 2},      // left indent
      {{17, 0x20}, false, 0},           // a word cut short
      {{37, 0}, true, 1},               // wrap: one byte
      {{46, 3}, true, 1},               // drop cap: one byte
      {{15, 3, 1, 2, 0}, true, 3},      // tabs: a length byte
      {{15, 9, 1}, false, 0},           // a length past the list
      {{154, 10, 0, 1, 2}, false, 0},   // a row definition cut short
      {{200, 1}, false, 0},             // no known operand
  };
  for (const Case& c : cases) {
    ByteCursor cur(c.list.data(), c.list.size());
    uint8_t sprm = 0;
    ASSERT_TRUE(cur.U8(sprm));
    ByteCursor operand;
    EXPECT_EQ(SprmOperandTake(sprm, cur, operand), c.ok) << int(sprm);
    if (c.ok) {
      EXPECT_EQ(operand.size(), c.operand) << int(sprm);
    }
  }
  // A cut row definition is taken as far as it goes where that is allowed.
  const std::vector<uint8_t> row = {10, 0, 1, 2};
  ByteCursor cur(row.data(), row.size());
  ByteCursor operand;
  EXPECT_TRUE(SprmOperandTake(154, cur, operand, true));
  EXPECT_EQ(operand.size(), 2u);
}

TEST(WfwChp, OlderFormConvertsFieldByField) {
  // Bold, italic, strike (byte 0 bit 2), special (byte 1 bit 1), colour and
  // font given (byte 1 bits 2, 3), font 5, 12 points, raised 3, colour 6,
  // underline 1, picture position.
  const uint8_t old[12] = {0x07, 0x0E, 5, 0, 24, 3, 0, 0x16, 0x78, 0x56, 0x34, 0x03};
  const WfwChp c = WfwChpDecode(old, sizeof old, true);
  EXPECT_EQ(c.flags, 0x03);
  EXPECT_EQ(c.flags1, kChpSpecial | kChpStrike);
  EXPECT_EQ(c.given, kChpHasColor | kChpHasFont);
  EXPECT_EQ(c.font, 5);
  EXPECT_EQ(c.halfPoints, 24);
  EXPECT_EQ(c.position, 3);
  EXPECT_EQ(c.colorIndex, 6);
  EXPECT_EQ(c.underlineKind, 1);
  EXPECT_EQ(c.picturePos, 0x03345678u);
  // A short CHPX gives nothing beyond its bytes.
  const uint8_t shortChpx[2] = {0x01, 0x04};
  const WfwChp s = WfwChpDecode(shortChpx, sizeof shortChpx, false);
  EXPECT_EQ(s.length, 2u);
  EXPECT_EQ(s.given, 0);
  uint8_t r = 1, g = 1, b = 1;
  EXPECT_FALSE(WfwColorGet(17, r, g, b));
  EXPECT_EQ(r, 1);
  ASSERT_TRUE(WfwColorGet(15, r, g, b));
  EXPECT_EQ(r, 130);
}

}  // namespace
}  // namespace lore
