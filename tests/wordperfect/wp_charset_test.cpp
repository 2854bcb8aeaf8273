#include <gtest/gtest.h>

#include <string>
#include <vector>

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
      {233, 1, 'u'},  {234, 1, 0},     {7, 4, 0xA1},   {8, 4, 0xBF},   {23, 4, 0xA9},  {26, 4, 0xB3},
      {20, 4, 0xB2},  {27, 4, 0x27},   {28, 4, 0x27},  {29, 4, 0x27},  {30, 4, 0x22},  {31, 4, 0x22},
      {32, 4, 0x22},  {33, 4, 0x2D},   {47, 4, 0xB7},  {62, 4, 0x2C},  {21, 1, 0x2D},  {75, 1, 0xFF},
      {0, 10, 0x41},  {5, 10, 0x62},   {0, 7, ' '},    {0, 12, 0},     {0, 13, 0},     {0, 255, 0},
      // Latin-1 letters and signs of the multinational, mathematical and
      // Greek sets.
      {76, 1, 0xC3},  {77, 1, 0xE3},   {86, 1, 0xD0},  {87, 1, 0xF0},  {25, 1, 'j'},   {131, 1, 'i'},
      {20, 6, 0xAC},  {32, 6, 0xB7},   {36, 6, 0xB0},  {39, 6, 0xD7},  {5, 6, '/'},    {72, 8, 0xA8},
      {7, 2, '_'},    {57, 4, '$'},    {63, 4, 0x22},
      // Dashes: en, em, figure, the second em dash, minus.
      {34, 4, '-'},   {50, 4, '-'},    {77, 4, '-'},   {0, 6, '-'},
      // Letters Latin-1 lacks: their base letter. Caron, ogonek, double
      // acute, stroke, dot, breve, cedilla, horn, eng, the first and the last
      // pair of the paired letters.
      {98, 1, 'C'},   {99, 1, 'c'},    {170, 1, 'R'},  {171, 1, 'r'},  {207, 1, 'z'},  {95, 1, 'a'},
      {112, 1, 'E'},  {162, 1, 'O'},   {191, 1, 'u'},  {152, 1, 'L'},  {153, 1, 'l'},  {129, 1, 'h'},
      {208, 1, 'Z'},  {130, 1, 'I'},   {117, 1, 'g'},  {179, 1, 's'},  {231, 1, 'o'},  {211, 1, 'n'},
      {90, 1, 'A'},   {91, 1, 'a'},    {74, 1, 'Y'},   {24, 1, 'k'},   {8, 2, 'k'},
      // Two-letter ligatures of the multinational set: their first letter.
      {138, 1, 'I'},  {139, 1, 'i'},   {166, 1, 'O'},  {167, 1, 'o'},
      // Letter-like signs: florin, angstrom, script and double-struck
      // letters; apostrophe-like phonetic marks. The superscript n is an
      // exponent: a space.
      {14, 4, 'f'},   {21, 4, ' '},    {35, 6, 0xC5},  {49, 6, 'l'},   {216, 6, 'R'},  {19, 2, 0x27},
      // Nothing like them in Latin-1: a space keeps the words apart. Box
      // drawing, card suits, typographic ligatures ff, ffl, fi, Greek,
      // Hebrew, Cyrillic, Japanese, arrows, phonetic primes.
      {18, 3, ' '},   {0, 5, ' '},     {51, 4, ' '},   {53, 4, ' '},   {54, 4, ' '},   {0, 8, ' '},
      {1, 8, ' '},    {0, 9, ' '},     {2, 10, ' '},   {101, 10, ' '}, {99, 11, ' '},  {218, 6, ' '},
      {53, 6, ' '},   {222, 7, ' '},   {27, 2, ' '},   {0, 2, ' '},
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
      case 0xB8: return 0x2C;
      case 0xD7: return 'x';  // written as the letter
      default: return byte;
    }
  };
  for (int byte = 0xA1; byte <= 0xFF; ++byte) {
    const Char& c = exported[byte - 0xA1];
    EXPECT_EQ(WpExtendedChar(c.number, c.set), expected(static_cast<uint8_t>(byte)))
        << std::hex << byte << " from " << int(c.set) << "," << int(c.number);
  }
}

bool IsLatin1Letter(uint8_t b) {
  return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= 0xC0 && b != 0xD7 && b != 0xF7);
}

// The multinational set is all letters from the sharp s on: each one gives a
// letter, so no word of a Latin-script language is split by a space.
TEST(WpCharset, EveryMultinationalLetterGivesALetter) {
  for (int number = 23; number < CharsetCounts[1]; ++number) {
    const uint8_t b = WpExtendedChar(static_cast<uint8_t>(number), 1);
    EXPECT_TRUE(IsLatin1Letter(b)) << "1," << number << " gives " << int(b);
  }
}

// Words spelled with extended characters, character by character as the
// reader meets them.
TEST(WpCharset, WordsKeepTheirLettersTogether) {
  struct Char {
    uint8_t set, number;
  };
  struct Case {
    std::vector<Char> chars;
    std::string text;
  };
  auto ascii = [](const char* s) {
    std::vector<Char> out;
    for (; *s; ++s) out.push_back({0, static_cast<uint8_t>(*s)});
    return out;
  };
  auto join = [](std::vector<Char> a, const std::vector<Char>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const Case cases[] = {
      {join(join(ascii("Dvo"), {{1, 171}, {1, 27}}), ascii("k")), "Dvor\xE1k"},
      {join(join(ascii("Gda"), {{1, 155}}), ascii("sk")), "Gdansk"},
      {join(ascii("Erd"), {{1, 163}, {0, 's'}}), "Erdos"},
      {{{1, 152}, {1, 59}, {0, 'd'}, {1, 205}}, "L\xF3" "dz"},
      {join(ascii("O"), {{2, 19}, {0, 'a'}, {0, 'h'}, {0, 'u'}}), "O'ahu"},
      // A typographic ligature has no one-byte form: the space stays.
      {join(join(ascii("e"), {{4, 51}}), ascii("ect")), "e ect"},
  };
  for (const Case& c : cases) {
    std::string text;
    for (const Char& ch : c.chars) {
      const uint8_t b = WpExtendedChar(ch.number, ch.set);
      if (b != 0) text.push_back(static_cast<char>(b));
    }
    EXPECT_EQ(text, c.text);
  }
}

// Every character of sets 1 to 11 gives a printable byte (never nothing,
// never a stream control byte); set 0 gives its printable characters as
// they are and drops its control characters.
TEST(WpCharset, EveryCharacterGivesAPrintableByteOrIsADroppedControl) {
  for (uint8_t set = 0; set < kWpCharsetCount; ++set) {
    for (int number = 0; number < CharsetCounts[set]; ++number) {
      const uint8_t b = WpExtendedChar(static_cast<uint8_t>(number), set);
      if (set == 0) {
        EXPECT_EQ(b, number >= 0x20 && number < 0x7F ? number : 0) << number;
      } else {
        EXPECT_GE(b, 0x20) << int(set) << "," << number;
        EXPECT_NE(b, 0x7F) << int(set) << "," << number;
      }
    }
  }
}

}  // namespace
}  // namespace lore
