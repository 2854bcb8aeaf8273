// The numbers of tagged text: decimal text only, rounded to the nearest
// unit and saturated to its field, so that every value a writer printed
// with "%g" reads back as the one it came from.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "tagged/tagged_args.h"

namespace lore {
namespace {

struct MeasureCase {
  const char* text;
  int16_t twips;
};

TEST(TaggedNumbers, MeasuresRoundToTheNearestTwipAndSaturate) {
  const MeasureCase cases[] = {
      {"1", 1440},         {"0.0694444", 100},  {"0.0006944", 1},    {"-0.0694444", -100},
      {"  2.5", 3600},     {"+0.5", 720},       {".5", 720},         {"5.", 7200},
      {"1e0", 1440},       {"0.25in", 360},     {"30", 32767},       {"-30", -32768},
      {"1e999", 32767},    {"-1e999", -32768},  {"inf", 0},          {"nan", 0},
      {"0x10", 0},         {"", 0},             {"-", 0},            {".", 0},
      {"1e", 1440},        {"1e+", 1440},       {"0.000347", 0},     {"0.000348", 1},
  };
  for (const MeasureCase& c : cases) EXPECT_EQ(MeasureTwips(c.text), c.twips) << c.text;
}

// Every twip value from 0 to 32767, written as the export writes it (twips
// / 1440.0 with "%g"), reads back exactly.
TEST(TaggedNumbers, EveryWrittenMeasureReadsBackExactly) {
  char text[64];
  for (int twips = 0; twips <= 32767; ++twips) {
    std::snprintf(text, sizeof text, "%g", twips / 1440.0);
    ASSERT_EQ(MeasureTwips(text), twips) << text;
  }
  for (int size = 0; size <= 65535; ++size) {
    std::snprintf(text, sizeof text, "%g", size / 20.0);
    ASSERT_EQ(PointSizeTwentieths(text), size) << text;
  }
}

TEST(TaggedNumbers, PointSizesRoundAndSaturate) {
  EXPECT_EQ(PointSizeTwentieths("10.5"), 210);
  EXPECT_EQ(PointSizeTwentieths("1e6"), 65535);
  EXPECT_EQ(PointSizeTwentieths("-4"), 0);
  EXPECT_EQ(PointSizeTwentieths("nan"), 0);
}

struct SpacingCase {
  const char* text;
  bool accepted;
  uint16_t spacing;  // low byte whole lines, high byte 256ths
};

TEST(TaggedNumbers, LineSpacingIsWholeLinesAndTwoHundredFiftySixths) {
  const SpacingCase cases[] = {
      {"1", true, 0x0001},     {"1.5", true, 0x8001},   {"2.25", true, 0x4002},
      {"1.99999", true, 0x0002}, {"1e10", true, 0xFFFF}, {"255.999", true, 0xFFFF},
      {"0.5", false, 0},       {"nan", false, 0},       {"inf", false, 0},
      {"", false, 0},
  };
  for (const SpacingCase& c : cases) {
    uint16_t spacing = 0;
    EXPECT_EQ(LineSpacingValue(c.text, &spacing), c.accepted) << c.text;
    if (c.accepted) {
      EXPECT_EQ(spacing, c.spacing) << c.text;
    }
  }
}

TEST(TaggedNumbers, ColourComponentsKeepTheirLowEightBits) {
  EXPECT_EQ(ColorComponent("255"), 255);
  EXPECT_EQ(ColorComponent(" 7x"), 7);
  EXPECT_EQ(ColorComponent("256"), 0);
  EXPECT_EQ(ColorComponent("300"), 44);
  EXPECT_EQ(ColorComponent("-1"), 255);
  EXPECT_EQ(ColorComponent("+12"), 12);
  EXPECT_EQ(ColorComponent("99999999999999999999999"), 255);  // 10^23 - 1
  EXPECT_EQ(ColorComponent("0x20"), 0);
  EXPECT_EQ(ColorComponent("1.9"), 1);
}

}  // namespace
}  // namespace lore
