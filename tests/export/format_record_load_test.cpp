// Style records written by the import side load back into the same values.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "export/format_record_load.h"

namespace lore {
namespace {

// Gives nearly every field a value of its own, so that two swapped fields show up in the
// comparison. The font id has four different bytes, which exposes a wrong byte order; negative
// offsets and indents test the sign, and 0x8001 uses the top bit of the line spacing.
StyleFormat SampleStyle() {
  StyleFormat s;
  s.chr.attributes = kAttrBold | kAttrShadow;
  s.chr.fontId = 0x01020304;
  s.chr.family = 2;
  s.chr.charSet = 3;
  s.chr.size = 480;
  s.chr.color = {1, 2, 3, kColorGiven};
  s.chr.backColor = {4, 5, 6, kColorDefault};
  s.chr.offset = -20;
  s.para.justify = 3;
  s.para.lineHeight = 300;
  s.para.lineSpacing = 0x8001;
  s.para.width = 9000;
  s.para.spaceBefore = 120;
  s.para.spaceAfter = 240;
  s.para.leftIndent = 720;
  s.para.rightIndent = -360;
  s.para.firstIndent = -720;
  s.para.tabCount = 3;
  s.para.tabs[0] = {720, 0x00};
  // These two stops use the special position constants in place of a measured distance, and must
  // survive the record like the plain 720.
  s.para.tabs[1] = {kTabPositionCentre, 0x11};
  s.para.tabs[2] = {kTabPositionRight, 0x42};
  s.para.border.widths[0] = 10;
  s.para.border.widths[3] = 40;
  s.para.border.lineColor = {7, 8, 9, kColorGiven};
  s.para.border.spacings[1] = 50;
  s.para.border.shading = {11, 12, 13, kColorGiven};
  s.baseLevel = 0x00ABCDEF;
  return s;
}

// Compares field by field, and tabs only up to the stored count, since later slots are not part of
// the record. The presence mask is left out. Pass false for level when the record carries no base
// level.
void ExpectSameStyle(const StyleFormat& a, const StyleFormat& b, bool level) {
  EXPECT_EQ(a.chr.attributes, b.chr.attributes);
  EXPECT_EQ(a.chr.fontId, b.chr.fontId);
  EXPECT_EQ(a.chr.family, b.chr.family);
  EXPECT_EQ(a.chr.charSet, b.chr.charSet);
  EXPECT_EQ(a.chr.size, b.chr.size);
  EXPECT_EQ(0, std::memcmp(&a.chr.color, &b.chr.color, sizeof(ColorValue)));
  EXPECT_EQ(0, std::memcmp(&a.chr.backColor, &b.chr.backColor, sizeof(ColorValue)));
  EXPECT_EQ(a.chr.offset, b.chr.offset);
  EXPECT_EQ(a.para.justify, b.para.justify);
  EXPECT_EQ(a.para.lineHeight, b.para.lineHeight);
  EXPECT_EQ(a.para.lineSpacing, b.para.lineSpacing);
  EXPECT_EQ(a.para.width, b.para.width);
  EXPECT_EQ(a.para.spaceBefore, b.para.spaceBefore);
  EXPECT_EQ(a.para.spaceAfter, b.para.spaceAfter);
  EXPECT_EQ(a.para.leftIndent, b.para.leftIndent);
  EXPECT_EQ(a.para.rightIndent, b.para.rightIndent);
  EXPECT_EQ(a.para.firstIndent, b.para.firstIndent);
  // A differing count ends this helper at once, but the calling test goes on.
  ASSERT_EQ(a.para.tabCount, b.para.tabCount);
  for (size_t i = 0; i < a.para.tabCount; ++i) {
    EXPECT_EQ(a.para.tabs[i].position, b.para.tabs[i].position);
    EXPECT_EQ(a.para.tabs[i].type, b.para.tabs[i].type);
  }
  for (size_t side = 0; side < 4; ++side) {
    EXPECT_EQ(a.para.border.widths[side], b.para.border.widths[side]);
    EXPECT_EQ(a.para.border.spacings[side], b.para.border.spacings[side]);
  }
  EXPECT_EQ(0, std::memcmp(&a.para.border.lineColor, &b.para.border.lineColor, sizeof(ColorValue)));
  EXPECT_EQ(0, std::memcmp(&a.para.border.shading, &b.para.border.shading, sizeof(ColorValue)));
  if (level) {
    EXPECT_EQ(a.baseLevel, b.baseLevel);
  }
}

TEST(FormatRecordLoad, LevelAndParagraphStylesLoadBack) {
  const StyleFormat source = SampleStyle();
  for (uint16_t cls : {kClassLevelStyle, kClassParaStyle}) {
    SCOPED_TRACE(cls);
    std::vector<uint8_t> record(FormatRecordSizeGet(cls));
    // The store reports the bytes it wrote, which must fill the whole record for the class.
    ASSERT_EQ(FormatRecordStore(cls, source, record.data(), record.size()), record.size());
    StyleFormat loaded;
    // Tab slots beyond the stored count keep what they held.
    loaded.para.tabs[5] = {1234, 0x33};
    // A marker: the paragraph record has no base level, so 77 must still be there after loading
    // it, while the level record overwrites it.
    loaded.baseLevel = 77;
    ASSERT_TRUE(FormatRecordLoad(cls, record.data(), record.size(), loaded));
    ExpectSameStyle(source, loaded, cls == kClassLevelStyle);
    EXPECT_EQ(loaded.para.tabs[5].position, 1234);
    EXPECT_EQ(loaded.para.tabs[5].type, 0x33);
    if (cls == kClassParaStyle) {
      EXPECT_EQ(loaded.baseLevel, 77u);
    }
  }
}

TEST(FormatRecordLoad, CharStyleKeepsItsPresenceMask) {
  CharFormat source = SampleStyle().chr;
  // An empty mask, and one whose two bytes differ, so that swapped bytes would show.
  for (uint16_t presence : {uint16_t(0), uint16_t(0x0201)}) {
    source.presence = presence;
    // Counts through the class numbers from character to highlighter style, which share one record
    // layout. A class added inside that range is tested here too.
    for (uint16_t cls = kClassCharStyle; cls <= kClassHighlighterStyle; ++cls) {
      SCOPED_TRACE(cls);
      CharStyleRecord record{};
      CharStyleRecordWrite(source, record);
      CharFormat loaded;
      // With every bit set beforehand, a load that forgot the mask would fail even for the row
      // where it is 0.
      loaded.presence = 0xFFFF;
      ASSERT_TRUE(FormatRecordLoad(cls, record.data(), record.size(), loaded));
      EXPECT_EQ(loaded.presence, presence);
      EXPECT_EQ(loaded.attributes, source.attributes);
      EXPECT_EQ(loaded.fontId, source.fontId);
      EXPECT_EQ(loaded.size, source.size);
      EXPECT_EQ(loaded.offset, source.offset);
      EXPECT_EQ(loaded.color.flag, source.color.flag);
      EXPECT_EQ(loaded.backColor.blue, source.backColor.blue);
    }
  }
}

TEST(FormatRecordLoad, RefusedRecordsLeaveTheDestinationAlone) {
  // The filler differs from the sample values, so even a partly applied load would be noticed.
  std::vector<uint8_t> record(kLevelStyleRecordSize, 0x5A);
  const StyleFormat before = SampleStyle();
  struct Case {
    uint16_t cls;
    size_t size;
  };
  // The first two rows have ample data but a class that is not loaded here; the others name a
  // known class with too few bytes for its record.
  const Case refused[] = {{22, record.size()}, {15, record.size()}, {kClassLevelStyle, 184},
                          {kClassParaStyle, 180}, {kClassCharStyle, 20}, {kClassHighlighterStyle, 0}};
  for (const Case& c : refused) {
    SCOPED_TRACE(c.cls);
    StyleFormat style = before;
    EXPECT_FALSE(FormatRecordLoad(c.cls, record.data(), c.size, style));
    ExpectSameStyle(before, style, true);
    CharFormat chr = before.chr;
    // The same rows go through the overload for character formats. A level style is replaced by
    // class 22, and classes below the character style get size 0, so that each call is one to be
    // refused.
    EXPECT_FALSE(FormatRecordLoad(c.cls == kClassLevelStyle ? uint16_t(22) : c.cls, record.data(),
                                  c.cls >= kClassCharStyle ? c.size : 0, chr));
    EXPECT_EQ(chr.fontId, before.chr.fontId);
  }
}

// A stored count above 40 would reach past the tab area: at most 40 stops
// are read, and the record is never read past its end.
TEST(FormatRecordLoad, TabCountIsCappedAt40) {
  // 41 is the first count over the limit and 255 the largest a byte can hold. Both records still
  // load; the count is cut, not refused.
  for (uint8_t count : {uint8_t(41), uint8_t(255)}) {
    std::vector<uint8_t> record(kParaStyleRecordSize, 0);
    record[style_offset::kTabCount] = count;
    StyleFormat loaded;
    ASSERT_TRUE(FormatRecordLoad(kClassParaStyle, record.data(), record.size(), loaded));
    EXPECT_EQ(loaded.para.tabCount, 40);
  }
}

}  // namespace
}  // namespace lore
