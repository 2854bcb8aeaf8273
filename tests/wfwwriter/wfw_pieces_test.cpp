// Colours, border words, sprms and the placeholder picture of the Word for
// Windows writer.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/bytes.h"
#include "wordwin/writer/wfw_placeholder_picture.h"
#include "wordwin/writer/wfw_writer.h"
#include "wordwin/writer/wfw_writer_sprms.h"

namespace lore {

// The export shell's writer main; these tests do not run the shell.
int16_t DocumentExport() { return 0; }

namespace {

// The grey of 64 lies as far from black as from the grey of 128, and black, the lower index, wins
// the tie. The last case is 72 and 28 away from dark yellow (128, 128, 0) but 55 and 100 from red.
TEST(WfwPieces, NearestWordColour) {
  struct Case {
    uint8_t r, g, b, index;
  };
  const Case cases[] = {{0, 0, 0, 1},       {250, 10, 10, 6},    {128, 128, 128, 15},
                        {255, 255, 255, 8}, {0, 0, 130, 9},      {190, 190, 190, 16},
                        {255, 255, 10, 7},  {64, 64, 64, 1},     {200, 100, 0, 14}};
  for (const Case& c : cases)
    EXPECT_EQ(WfwWriter::ColorNearest(c.r, c.g, c.b), c.index)
        << int(c.r) << "," << int(c.g) << "," << int(c.b);
}

TEST(WfwPieces, BorderWords) {
  struct Case {
    int16_t width;
    uint16_t spacing;
    uint16_t word;  // with a black line
  };
  const ColorValue black{};
  // The low three bits and the width step from bit 3 together stand for the width: 59 gives 4 with
  // step 1, 60 gives 3 with step 2. From 120 up the step stays at 3, so 200 gives the same word as
  // 179. The colour index starts at bit 6 and the spacing at bit 11, in points: 100 twips are 5.
  const Case cases[] = {
      {15, 0, 0x0002 | 1 << 3 | 1 << 6},   {59, 0, 0x0004 | 1 << 3 | 1 << 6},
      {60, 0, 0x0003 | 2 << 3 | 1 << 6},   {119, 0, 0x0004 | 2 << 3 | 1 << 6},
      {120, 0, 0x0003 | 3 << 3 | 1 << 6},  {179, 0, 0x0004 | 3 << 3 | 1 << 6},
      {200, 0, 0x0004 | 3 << 3 | 1 << 6},  {15, 100, 0x0002 | 1 << 3 | 1 << 6 | 5 << 11},
  };
  for (const Case& c : cases) EXPECT_EQ(WfwWriter::BorderWord(c.width, black, c.spacing), c.word) << c.width;
  const ColorValue red{255, 0, 0, 255};
  EXPECT_EQ(WfwWriter::BorderWord(15, red, 0) >> 6 & 0x1F, 6);
}

TEST(WfwPieces, LineSpacingAndTabs) {
  // The low byte counts whole lines and the high byte 256ths of a line, at 240 twips each: 0x8001
  // is 1.5 lines, or 360, stored negated. 255 lines would be 61200, so the result stops at the
  // smallest 16-bit value.
  EXPECT_EQ(static_cast<int16_t>(wfw::LineSpacingWord(0x8001)), -360);
  EXPECT_EQ(static_cast<int16_t>(wfw::LineSpacingWord(0x0002)), -480);
  EXPECT_EQ(static_cast<int16_t>(wfw::LineSpacingWord(0x00FF)), INT16_MIN);

  ParaFormat format;
  format.tabCount = 3;
  // The positions 32766 and 32767 are written as 4320 and 8640, while 500 stays as it is and keeps
  // its place at the end.
  format.tabs[0] = {32766, 0x01};
  format.tabs[1] = {32767, 0x32};
  format.tabs[2] = {500, 0x44};
  uint8_t out[wfw::kSprmsMax] = {};
  ASSERT_EQ(wfw::SprmTabsPut(out, format), 13u);
  // The 11 counts the bytes after it: none deleted, three added, three positions of two bytes and
  // three flag bytes. In a flag byte the low digit is kept and the high digit moves to bit 3, 3
  // becoming 2 and 4 becoming 3: 0x32 gives 0x12 and 0x44 gives 0x1C.
  const std::vector<uint8_t> expected = {15, 11, 0, 3, 0xE0, 0x10, 0xC0, 0x21, 0xF4, 0x01, 0x01, 0x12, 0x1C};
  EXPECT_EQ(std::vector<uint8_t>(out, out + 13), expected);
  EXPECT_EQ(wfw::SprmLength(out, 13), 13u);
}

// A Windows metafile of 165 words: its header, its records each of the size
// it claims, and the end record; 11 zero bytes make up the 341.
TEST(WfwPieces, PlaceholderMetafileIsWellFormed) {
  const auto& m = wfw::PlaceholderMetafile();
  EXPECT_EQ(LoadU16le(&m[0]), 1);
  EXPECT_EQ(LoadU16le(&m[2]), 9);
  EXPECT_EQ(LoadU16le(&m[4]), 0x0300);
  EXPECT_EQ(LoadU32le(&m[6]), 165u);
  EXPECT_EQ(LoadU16le(&m[10]), 7);
  EXPECT_EQ(LoadU32le(&m[12]), 13u);
  size_t at = 18;
  int records = 0;
  uint32_t largest = 0;
  for (;;) {
    const uint32_t words = LoadU32le(&m[at]);
    // A size and a function number take three words; a smaller claim, zero above all, could keep
    // the walk from moving on.
    ASSERT_GE(words, 3u);
    largest = std::max(largest, words);
    const uint16_t function = LoadU16le(&m[at + 4]);
    at += 2u * words;
    ++records;
    if (function == 0) break;
    // Checked after the break, so only the end record may reach the end of the metafile.
    ASSERT_LT(at, wfw::kPlaceholderMetafileSize);
  }
  EXPECT_EQ(at, wfw::kPlaceholderMetafileSize);
  EXPECT_EQ(records, 28);
  EXPECT_EQ(largest, 13u);
  for (size_t i = wfw::kPlaceholderMetafileSize; i < m.size(); ++i) EXPECT_EQ(m[i], 0) << i;
}

}  // namespace
}  // namespace lore
