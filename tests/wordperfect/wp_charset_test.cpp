#include <gtest/gtest.h>

#include "wordperfect/wp_charset.h"

namespace lore {
namespace {

TEST(WpCharset, MapsCharactersToHostBytes) {
  struct Case {
    uint8_t number, set, byte;
  };
  const Case cases[] = {
      {'A', 0, 'A'},  {126, 0, 126},   {127, 0, 0},    {0, 0, 0},      {9, 0, 0},      {31, 0, 0},
      {26, 1, 0xC1},  {27, 1, 0xE1},   {33, 1, 0xE0},  {41, 1, 0xE9},  {0, 1, 0x60},   {15, 1, 0xB7},
      {233, 1, 0},    {234, 1, 0},     {7, 4, 0xA1},   {8, 4, 0xBF},   {23, 4, 0xA9},  {26, 4, 0xB3},
      {20, 4, 0xB2},  {27, 4, 0x27},   {28, 4, 0x27},  {29, 4, 0x27},  {30, 4, 0x22},  {31, 4, 0x22},
      {32, 4, 0x22},  {33, 4, 0x2D},   {47, 4, 0},     {62, 4, 0x2C},  {21, 1, 0x2D},  {75, 1, 0},
      {0, 10, 0x41},  {5, 10, 0x62},   {0, 7, 0},      {0, 12, 0},     {0, 13, 0},     {0, 255, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WpExtendedChar(c.number, c.set), c.byte) << int(c.set) << "," << int(c.number);
}

// Every byte the export writes as an extended character comes back as the
// same byte, apart from the characters that read back as their plain forms.
TEST(WpCharset, ReadsBackTheExportsLatin1Characters) {
  struct Char {
    uint8_t set, number;
  };
  // The export's choice for 0xA1 to 0xFF.
  const Char exported[] = {
      {4, 7},  {4, 19}, {4, 11}, {4, 24}, {4, 12}, {0, 124}, {4, 6},  {4, 30}, {4, 23}, {4, 15}, {4, 9},
      {3, 11}, {4, 33}, {4, 22}, {1, 21}, {1, 14}, {6, 1},   {4, 20}, {4, 26}, {4, 27}, {6, 37}, {4, 5},
      {4, 47}, {4, 62}, {4, 78}, {4, 16}, {4, 10}, {4, 18},  {4, 17}, {4, 25}, {4, 8},  {1, 32}, {1, 26},
      {1, 28}, {1, 76}, {1, 30}, {1, 34}, {1, 36}, {1, 38},  {1, 46}, {1, 40}, {1, 42}, {1, 44}, {1, 54},
      {1, 48}, {1, 50}, {1, 52}, {1, 78}, {1, 56}, {1, 64},  {1, 58}, {1, 60}, {1, 82}, {1, 62}, {0, 120},
      {1, 80}, {1, 72}, {1, 66}, {1, 68}, {1, 70}, {1, 84},  {1, 88}, {1, 23}, {1, 33}, {1, 27}, {1, 29},
      {1, 77}, {1, 31}, {1, 35}, {1, 37}, {1, 39}, {1, 47},  {1, 41}, {1, 43}, {1, 45}, {1, 55}, {1, 49},
      {1, 51}, {1, 53}, {1, 79}, {1, 57}, {1, 65}, {1, 59},  {1, 61}, {1, 83}, {1, 63}, {6, 8},  {1, 81},
      {1, 73}, {1, 67}, {1, 69}, {1, 71}, {1, 85}, {1, 89},  {1, 75},
  };
  static_assert(sizeof exported / sizeof exported[0] == 0x100 - 0xA1, "one per byte");
  // Bytes that come back as something else, on purpose.
  auto expected = [](uint8_t byte) -> uint8_t {
    switch (byte) {
      case 0xA6: return 0x7C;  // broken bar: written as '|'
      case 0xA8: return 0x22;
      case 0xAD: return 0x2D;
      case 0xAF: return 0x2D;
      case 0xB4: return 0x27;
      case 0xB7: return 0;
      case 0xB8: return 0x2C;
      case 0xD7: return 'x';  // written as the letter
      case 0xC3: case 0xE3: case 0xFF: return 0;
      default: return byte;
    }
  };
  for (int byte = 0xA1; byte <= 0xFF; ++byte) {
    const Char& c = exported[byte - 0xA1];
    EXPECT_EQ(WpExtendedChar(c.number, c.set), expected(static_cast<uint8_t>(byte)))
        << std::hex << byte << " from " << int(c.set) << "," << int(c.number);
  }
}

}  // namespace
}  // namespace lore
