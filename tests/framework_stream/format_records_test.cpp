// The host's persisted style records against bytes worked out by hand.
#include <gtest/gtest.h>

#include <cstring>

#include "framework/format_records.h"
#include "stream_test_util.h"

namespace lore {
namespace {

using test::Bytes;

// A style with a value in every field, each distinguishable in the bytes.
StyleFormat RichStyle() {
  StyleFormat s;
  CharFormat& c = s.chr;
  // These two flags combine to 0x81, the first byte of the level record.
  c.attributes = kAttrBold | kAttrShadow;
  // Each byte of a multi-byte value differs, so a wrong byte order shows: this one is stored as 01
  // 02 03 04.
  c.fontId = 0x04030201;
  c.family = 3;
  c.charSet = 2;
  c.size = 0x0160;
  c.color = {0x11, 0x12, 0x13, kColorGiven};
  c.backColor = {0x21, 0x22, 0x23, kColorDefault};
  c.offset = -2;
  // Only the character style record stores this mask. The level and paragraph records start
  // directly with the attribute byte.
  c.presence = 0x1FFF;
  ParaFormat& p = s.para;
  p.justify = 2;
  p.lineHeight = 0x0302;
  p.lineSpacing = 0x8001;
  p.width = 0x0504;
  p.spaceBefore = 0x0706;
  p.spaceAfter = 0x0908;
  p.leftIndent = 720;
  // Negative indents are stored in two's complement: -1 becomes FF FF, and -720 is 0xFD30, stored
  // as 30 FD.
  p.rightIndent = -1;
  p.firstIndent = -720;
  p.tabCount = 3;
  p.tabs[0] = {360, 0x01};
  p.tabs[1] = {kTabPositionCentre, 0x12};
  p.tabs[2] = {kTabPositionRight, 0x43};
  p.tabs[3] = {999, 0x55};  // beyond the count: never stored
  // Only two of the four widths and one of the four spacings are set, so a value stored under the
  // wrong side lands where a zero is expected.
  p.border.widths[kBorderLeft] = 0x0A0B;
  p.border.widths[kBorderBottom] = 0x0C0D;
  p.border.lineColor = {0x31, 0x32, 0x33, 0x34};
  p.border.spacings[kBorderTop] = 0x0E0F;
  p.border.shading = {0x41, 0x42, 0x43, 0x44};
  s.baseLevel = 0x0D0C0B0A;
  return s;
}

// The level style record of RichStyle, byte by byte.
Bytes RichLevelBytes() {
  // The record has fixed offsets: 37 bytes of fields, 40 tab stops of 3 bytes each (37 to 156), 24
  // bytes of border and 4 of base level, 185 in all. Starting from zeros supplies the unused tab
  // stops.
  Bytes b(185, 0);
  const uint8_t head[] = {
      0x81,                    // 0 attribute bits
      0x01, 0x02, 0x03, 0x04,  // 1 font id
      3, 2,                    // 5 family, 6 character set
      0x60, 0x01,              // 7 size
      0x11, 0x12, 0x13, 0xFF,  // 9 text colour
      0x21, 0x22, 0x23, 0x00,  // 13 background
      0xFE, 0xFF,              // 17 offset -2
      2,                       // 19 justification
      0x02, 0x03,              // 20 line height
      0x01, 0x80,              // 22 line spacing
      0x04, 0x05,              // 24 width
      0x06, 0x07,              // 26 space before
      0x08, 0x09,              // 28 space after
      0xD0, 0x02,              // 30 left indent 720
      0xFF, 0xFF,              // 32 right indent -1
      0x30, 0xFD,              // 34 first-line indent -720
      3,                       // 36 tab count
      0x68, 0x01, 0x01,        // 37 tab 1
      0xFE, 0x7F, 0x12,        // 40 tab 2
      0xFF, 0x7F, 0x43,        // 43 tab 3
  };
  std::memcpy(b.data(), head, sizeof head);
  const uint8_t border[] = {
      0x0B, 0x0A, 0, 0, 0, 0, 0x0D, 0x0C,  // 157 widths
      0x31, 0x32, 0x33, 0x34,              // 165 line colour
      0, 0, 0x0F, 0x0E, 0, 0, 0, 0,        // 169 spacings
      0x41, 0x42, 0x43, 0x44,              // 177 shading
      0x0A, 0x0B, 0x0C, 0x0D,              // 181 base level
  };
  // The border always begins at 157, however many tabs are in use, because room for 40 stops is
  // reserved: 37 + 40 * 3 = 157.
  std::memcpy(b.data() + 157, border, sizeof border);
  return b;
}

TEST(StyleRecords, LevelStyleBytes) {
  LevelStyleRecord rec;
  // The fill exposes skipped bytes: the writer has to zero unused tab stops itself, or 0xEE would
  // remain there.
  rec.fill(0xEE);
  LevelStyleRecordWrite(RichStyle(), rec);
  EXPECT_EQ(Bytes(rec.begin(), rec.end()), RichLevelBytes());
}

TEST(StyleRecords, ParaStyleIsTheLevelStyleWithoutBaseLevel) {
  ParaStyleRecord rec;
  ParaStyleRecordWrite(RichStyle(), rec);
  const Bytes level = RichLevelBytes();
  // Both records share their first 181 bytes; the level record only adds the 4-byte base level at
  // the end.
  EXPECT_EQ(Bytes(rec.begin(), rec.end()), Bytes(level.begin(), level.begin() + 181));
}

TEST(StyleRecords, CharStyleBytes) {
  CharStyleRecord rec;
  rec.fill(0xEE);
  CharStyleRecordWrite(RichStyle().chr, rec);
  // After the 2-byte mask come the same 19 character bytes that open the level record, so each
  // offset is 2 higher than there.
  const Bytes expected = {0xFF, 0x1F,              // 0 presence
                          0x81,                    // 2 attribute bits
                          0x01, 0x02, 0x03, 0x04,  // 3 font id
                          3, 2,                    // 7 family, 8 character set
                          0x60, 0x01,              // 9 size
                          0x11, 0x12, 0x13, 0xFF,  // 11 text colour
                          0x21, 0x22, 0x23, 0x00,  // 15 background
                          0xFE, 0xFF};             // 19 offset
  EXPECT_EQ(Bytes(rec.begin(), rec.end()), expected);
}

TEST(StyleRecords, PresenceAndSizeAtTheirOffsets) {
  CharFormat f;
  f.presence = 0x0201;
  f.size = 480;
  CharStyleRecord rec;
  CharStyleRecordWrite(f, rec);
  EXPECT_EQ(rec[0], 0x01);
  EXPECT_EQ(rec[1], 0x02);
  // 480 is 0x01E0, so the low byte E0 comes first, at offset 9.
  EXPECT_EQ(rec[9], 0xE0);
  EXPECT_EQ(rec[10], 0x01);
}

TEST(StyleRecords, ThreeTabsLeaveTheRestOfTheTabAreaZero) {
  const LevelStyleRecord rec = [] {
    LevelStyleRecord r;
    LevelStyleRecordWrite(RichStyle(), r);
    return r;
  }();
  // Three stops fill bytes 37 to 45, so the unused area runs from 46 up to the border at 157.
  for (size_t off = 46; off < 157; ++off) EXPECT_EQ(rec[off], 0) << off;
}

TEST(StyleRecords, TabCountAbove40IsStoredAs40AndStaysInTheTabArea) {
  StyleFormat s = RichStyle();
  // The count goes into one byte and 255 would fit there, so the limit has to come from the
  // writer. A 41st stop would start at 157 and overwrite the border.
  s.para.tabCount = 255;
  LevelStyleRecord rec;
  LevelStyleRecordWrite(s, rec);
  EXPECT_EQ(rec[36], 40);
  const Bytes expected = RichLevelBytes();
  // The border and base level behind the 40 stops are untouched.
  EXPECT_EQ(Bytes(rec.begin() + 157, rec.end()), Bytes(expected.begin() + 157, expected.end()));
}

TEST(StyleRecords, SizeByClass) {
  // Class 16 is the level style, 17 the paragraph style and 18 to 21 share the character style.
  // The neighbours 15 and 22 and the extremes give 0, meaning no record.
  const struct {
    uint16_t cls;
    uint16_t size;
  } cases[] = {{0, 0},   {15, 0},  {16, 185}, {17, 181}, {18, 21},
               {19, 21}, {20, 21}, {21, 21},  {22, 0},   {0xFFFF, 0}};
  for (const auto& c : cases) EXPECT_EQ(FormatRecordSizeGet(c.cls), c.size) << c.cls;
}

TEST(StyleRecords, StoreWritesByClassAndNothingForOthers) {
  const StyleFormat s = RichStyle();
  uint8_t out[200];
  std::memset(out, 0xEE, sizeof out);
  EXPECT_EQ(FormatRecordStore(22, s, out, sizeof out), 0);
  EXPECT_EQ(FormatRecordStore(15, s, out, sizeof out), 0);
  // One byte short of 185: the store refuses as a whole instead of writing a partial record.
  EXPECT_EQ(FormatRecordStore(16, s, out, 184), 0);  // too small
  for (uint8_t b : out) ASSERT_EQ(b, 0xEE);

  EXPECT_EQ(FormatRecordStore(16, s, out, sizeof out), 185);
  EXPECT_EQ(Bytes(out, out + 185), RichLevelBytes());
  // The result is also the number of bytes written, so the byte just behind the record keeps its
  // fill.
  EXPECT_EQ(out[185], 0xEE);
  EXPECT_EQ(FormatRecordStore(21, s, out, sizeof out), 21);
  EXPECT_EQ(out[0], 0xFF);
  EXPECT_EQ(out[1], 0x1F);
  // The shorter character record covers bytes 0 to 20 only. Byte 21 still holds the high byte of
  // the line height 0x0302 from the level record.
  EXPECT_EQ(out[21], 0x03);  // what the level record left there
}

TEST(StyleRecords, ReadBackGivesTheStoredFields) {
  const StyleFormat s = RichStyle();
  LevelStyleRecord rec;
  LevelStyleRecordWrite(s, rec);
  StyleFormat back;
  ASSERT_TRUE(LevelStyleRecordRead(rec.data(), rec.size(), back));
  LevelStyleRecord again;
  LevelStyleRecordWrite(back, again);
  // Writing the read-back style again and comparing records covers every stored byte. Comparing
  // the structs would fail on the fourth tab stop, which lies beyond the count and is not stored.
  EXPECT_EQ(again, rec);
  EXPECT_EQ(back.baseLevel, s.baseLevel);
  EXPECT_EQ(back.para.tabCount, 3);
  EXPECT_EQ(back.para.tabs[3].position, 0);  // only stored stops come back

  CharStyleRecord crec;
  CharStyleRecordWrite(s.chr, crec);
  CharFormat cback;
  ASSERT_TRUE(CharStyleRecordRead(crec.data(), crec.size(), cback));
  EXPECT_EQ(cback.presence, 0x1FFF);
  EXPECT_EQ(cback.offset, -2);
  EXPECT_EQ(cback.fontId, 0x04030201u);
}

TEST(StyleRecords, ReadRefusesShortRecordsAndCapsTabCount) {
  LevelStyleRecord rec;
  LevelStyleRecordWrite(RichStyle(), rec);
  StyleFormat back;
  EXPECT_FALSE(LevelStyleRecordRead(rec.data(), 184, back));
  // The record holds 0x04030201 here, so 0 shows that the refused read did not pass on this field.
  EXPECT_EQ(back.chr.fontId, 0u);
  // The limits are exact: 185 bytes for a level style, 181 for a paragraph style and 21 for a
  // character style, and one byte less is refused.
  EXPECT_FALSE(ParaStyleRecordRead(rec.data(), 180, back));
  CharFormat c;
  EXPECT_FALSE(CharStyleRecordRead(rec.data(), 20, c));
  EXPECT_FALSE(CharStyleRecordRead(nullptr, 21, c));

  rec[36] = 200;  // a hostile tab count
  // A level record can be read as a paragraph style because the first 181 bytes have the same
  // layout.
  ASSERT_TRUE(ParaStyleRecordRead(rec.data(), 181, back));
  EXPECT_EQ(back.para.tabCount, 40);
  // The shading comes from its fixed offset 177. A position worked out from the count of 200 would
  // be past 37 + 600, far outside the record.
  EXPECT_EQ(back.para.border.shading.red, 0x41);
}

TEST(FormatInit, InitialValuesKeepThePresenceMask) {
  CharFormat f;
  // The mask is the one field here that must survive. The other fields get values unlike their
  // initial ones, so that a field left untouched would show.
  f.presence = 0x0204;
  f.attributes = 0xFF;
  f.fontId = 9;
  CharFormatInit(f);
  EXPECT_EQ(f.presence, 0x0204);
  EXPECT_EQ(f.attributes, 0);
  EXPECT_EQ(f.fontId, 0u);
  EXPECT_EQ(f.size, 240);
  EXPECT_EQ(f.color.flag, kColorGiven);
  EXPECT_EQ(f.backColor.red, 255);
  // The background gets a colour value, 255 in red, yet is flagged as default, while the text
  // colour is flagged as given.
  EXPECT_EQ(f.backColor.flag, kColorDefault);

  ParaFormat p;
  p.tabCount = 5;
  p.justify = 1;
  ParaFormatInit(p);
  // Initialising a paragraph does not zero everything: line spacing starts at 1.
  EXPECT_EQ(p.lineSpacing, 1);
  EXPECT_EQ(p.tabCount, 0);
  EXPECT_EQ(p.justify, 0);
}

}  // namespace
}  // namespace lore
