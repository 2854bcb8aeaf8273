// The format setters that need no lorebank: indents, tab stops, families.
#include <gtest/gtest.h>

#include <vector>

#include "framework/builders_fonts_tabs.h"

namespace lore {
namespace {

// Checks the setters that work on a format in memory alone, mostly through tables of inputs with
// their expected result and stored value. The tab functions keep the stops in rising order within
// 40 slots, and tabCount says how many of them are in use. Refused input is checked for what it
// leaves in the format, since a failed call can still have changed slots.
struct IndentCase {
  int16_t left, right, first, expected;
};

TEST(ParaIndentsSet, FirstLineNeverBelowMinusLeft) {
  const IndentCase cases[] = {
      {720, 0, -1000, -720},         // raised to minus the left indent
      {720, 0, -720, -720},          // exactly at the bound
      {720, 360, 100, 100},          // kept
      {-720, 0, 500, 720},           // a negative left indent raises it above 0
      {-32768, 0, -32768, 32767},    // minus -32768 does not fit: clamped
  };
  for (const IndentCase& c : cases) {
    ParaFormat p;
    // The return value is the first-line indent that was stored, not a status. The bound is minus
    // the left indent, so with 720 on the left a first line of -1000 becomes -720.
    EXPECT_EQ(ParaIndentsSet(p, c.left, c.right, c.first), c.expected) << c.left << " " << c.first;
    EXPECT_EQ(p.firstIndent, c.expected);
    EXPECT_EQ(p.leftIndent, c.left);
    EXPECT_EQ(p.rightIndent, c.right);
  }
}

std::vector<int16_t> Positions(const ParaFormat& p) {
  std::vector<int16_t> out;
  // The clamp keeps the loop inside the tab array even if the count in the format is too large.
  for (size_t i = 0; i < TabCountClamp(p.tabCount); ++i) out.push_back(p.tabs[i].position);
  return out;
}

TEST(ParaTabsSet, ResultsAndPartialStores) {
  struct Case {
    std::vector<int16_t> positions;
    int count;
    int16_t result;
    size_t storedBeforeError;
  };
  // Result 1 is a count outside 0 to 40, 2 a negative position and 3 a position below the one
  // before it. Stops are stored while they are checked: in the second case 720 and 1440 are in
  // their slots when 1000 is refused.
  const Case cases[] = {
      {{720, 1440, 2160}, 3, 0, 3},
      {{720, 1440, 1000}, 3, 3, 2},   // out of order: the first two stay
      {{720, -1, 1440}, 3, 2, 1},     // negative position
      {{720, 720}, 2, 0, 2},          // equal positions are in order
      {{}, 0, 0, 0},
      {{}, -1, 1, 0},
      {std::vector<int16_t>(41, 10), 41, 1, 0},
  };
  for (const Case& c : cases) {
    ParaFormat p;
    // Starts from a known 0, so that the check after a failure can tell an untouched count from
    // one that was set.
    p.tabCount = 0;
    std::vector<uint8_t> types(c.positions.size(), 2);
    EXPECT_EQ(ParaTabsSet(p, c.count, c.positions.data(), types.data()), c.result);
    for (size_t i = 0; i < c.storedBeforeError; ++i) EXPECT_EQ(p.tabs[i].position, c.positions[i]);
    EXPECT_EQ(p.tabCount, c.result == 0 ? c.count : 0) << "the count is set only on success";
  }
}

TEST(ParaTabAdd, EqualPositionGoesFirst) {
  ParaFormat p;
  const int16_t positions[] = {720, 1440, 2160};
  const uint8_t types[] = {0, 0, 0};
  ASSERT_EQ(ParaTabsSet(p, 3, positions, types), 0);
  EXPECT_EQ(ParaTabAdd(p, 1440, 2), 0);
  EXPECT_EQ(Positions(p), (std::vector<int16_t>{720, 1440, 1440, 2160}));
  EXPECT_EQ(p.tabs[1].type, 2) << "the new stop stands before the old one";
  EXPECT_EQ(p.tabs[2].type, 0);
  EXPECT_EQ(ParaTabAdd(p, 5000, 1), 0);
  // Position 0 is valid and goes to the front; a negative one is refused with 2.
  EXPECT_EQ(ParaTabAdd(p, 0, 1), 0);
  EXPECT_EQ(Positions(p), (std::vector<int16_t>{0, 720, 1440, 1440, 2160, 5000}));
  EXPECT_EQ(ParaTabAdd(p, -5, 1), 2);
}

TEST(ParaTabAdd, FortyIsTheLimit) {
  ParaFormat p;
  // Adds 4000 first and 100 last, so every stop after the first has to be put in front of those
  // already there.
  for (int i = 0; i < 40; ++i) ASSERT_EQ(ParaTabAdd(p, static_cast<int16_t>(100 * (40 - i)), 0), 0);
  EXPECT_EQ(p.tabCount, 40);
  EXPECT_EQ(p.tabs[0].position, 100);
  EXPECT_EQ(p.tabs[39].position, 4000);
  // Position 50 would belong in front, but there is no slot for a 41st stop, so nothing moves.
  EXPECT_EQ(ParaTabAdd(p, 50, 0), 1);
  EXPECT_EQ(p.tabCount, 40);
  // A corrupt count above 40 is treated as full, never written past.
  p.tabCount = 200;
  EXPECT_EQ(ParaTabAdd(p, 50, 0), 1);
}

TEST(ParaTabRemove, RemovesExactPositionAndClearsLastSlot) {
  ParaFormat p;
  const int16_t positions[] = {720, 1440, 2160};
  const uint8_t types[] = {1, 2, 3};
  ASSERT_EQ(ParaTabsSet(p, 3, positions, types), 0);
  // 1000 lies between two stops but matches neither, which gives 1; a negative position gives 2 as
  // it does when adding.
  EXPECT_EQ(ParaTabRemove(p, 1000), 1);
  EXPECT_EQ(ParaTabRemove(p, -1), 2);
  EXPECT_EQ(ParaTabRemove(p, 1440), 0);
  EXPECT_EQ(Positions(p), (std::vector<int16_t>{720, 2160}));
  // The stop at 2160 moved down one slot together with its type 3, and the slot it left is zeroed.
  EXPECT_EQ(p.tabs[1].type, 3);
  EXPECT_EQ(p.tabs[2].position, 0);
  EXPECT_EQ(p.tabs[2].type, 0);
}

TEST(CharFontFamilySet, LowByteAboveFiveRefused) {
  const struct {
    uint16_t family;
    int16_t result;
    uint8_t stored;
  } cases[] = {{0, 0, 0}, {5, 0, 5}, {6, 1, 9}, {0x0105, 0, 5}, {0x00FF, 1, 9}};
  for (const auto& c : cases) {
    CharFormat f;
    // 9 lies outside the accepted range of 0 to 5, so finding it afterwards proves that a refused
    // call stored nothing. 0x0105 passes because its low byte is 5.
    f.family = 9;
    EXPECT_EQ(CharFontFamilySet(f, c.family), c.result) << c.family;
    EXPECT_EQ(f.family, c.stored);
  }
}

TEST(CharSetters, PresenceBits) {
  CharFormat f;
  CharSizeSet(f, 480);
  CharColorSet(f, 1, 2, 3, 255);
  CharBackColorSet(f, 4, 5, 6, 0);
  CharPresenceAdd(f, 0x01);
  // Each setter adds its bit and keeps those already there, so the four calls leave 0x0E01.
  EXPECT_EQ(f.presence, 0x0200 | 0x0400 | 0x0800 | 0x01);
  EXPECT_EQ(f.size, 480);
  EXPECT_EQ(f.color.blue, 3);
  EXPECT_EQ(f.backColor.red, 4);
}

}  // namespace
}  // namespace lore
