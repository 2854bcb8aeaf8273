#include "wordperfect/wp_charset.h"

namespace lore {
namespace {

struct CharMap {
  uint8_t set;
  uint8_t number;
  uint8_t byte;
};

// Characters of sets 1 to 10 that have a Latin-1 byte: the accented letters,
// the typographic and mathematical symbols the host can show. Quotes, dashes
// and the cedilla become their plain ASCII forms; the dotless i and j their
// dotted letters.
constexpr CharMap kCharMaps[] = {
    // Set 1, multinational: accents and marks, then the letters in pairs.
    {1, 0, 0x60}, {1, 1, 0x2E}, {1, 2, 0x7E}, {1, 3, 0x5E}, {1, 4, 0x5F}, {1, 5, 0x2F},
    {1, 6, 0xB4}, {1, 7, 0xA8}, {1, 8, 0xAF}, {1, 9, 0x27}, {1, 10, 0x27}, {1, 11, 0x27},
    {1, 12, 0x2C}, {1, 13, 0x2C}, {1, 14, 0xB0}, {1, 15, 0xB7}, {1, 21, 0x2D}, {1, 23, 0xDF},
    {1, 26, 0xC1}, {1, 27, 0xE1}, {1, 28, 0xC2}, {1, 29, 0xE2}, {1, 30, 0xC4}, {1, 31, 0xE4},
    {1, 32, 0xC0}, {1, 33, 0xE0}, {1, 34, 0xC5}, {1, 35, 0xE5}, {1, 36, 0xC6}, {1, 37, 0xE6},
    {1, 38, 0xC7}, {1, 39, 0xE7}, {1, 40, 0xC9}, {1, 41, 0xE9}, {1, 42, 0xCA}, {1, 43, 0xEA},
    {1, 44, 0xCB}, {1, 45, 0xEB}, {1, 46, 0xC8}, {1, 47, 0xE8}, {1, 48, 0xCD}, {1, 49, 0xED},
    {1, 50, 0xCE}, {1, 51, 0xEE}, {1, 52, 0xCF}, {1, 53, 0xEF}, {1, 54, 0xCC}, {1, 55, 0xEC},
    {1, 56, 0xD1}, {1, 57, 0xF1}, {1, 58, 0xD3}, {1, 59, 0xF3}, {1, 60, 0xD4}, {1, 61, 0xF4},
    {1, 62, 0xD6}, {1, 63, 0xF6}, {1, 64, 0xD2}, {1, 65, 0xF2}, {1, 66, 0xDA}, {1, 67, 0xFA},
    {1, 68, 0xDB}, {1, 69, 0xFB}, {1, 70, 0xDC}, {1, 71, 0xFC}, {1, 72, 0xD9}, {1, 73, 0xF9},
    {1, 78, 0xD0}, {1, 79, 0xF0}, {1, 80, 0xD8}, {1, 81, 0xF8}, {1, 82, 0xD5}, {1, 83, 0xF5},
    {1, 84, 0xDD}, {1, 85, 0xFD}, {1, 88, 0xDE}, {1, 89, 0xFE},
    {1, 25, 0x6A}, {1, 75, 0xFF}, {1, 76, 0xC3}, {1, 77, 0xE3}, {1, 86, 0xD0}, {1, 87, 0xF0},
    {1, 131, 0x69},
    // Set 2, phonetic: the low line.
    {2, 7, 0x5F},
    // Set 3, box drawing: the negation sign.
    {3, 11, 0xAC},
    // Set 4, typographic symbols.
    {4, 5, 0xB6}, {4, 6, 0xA7}, {4, 7, 0xA1}, {4, 8, 0xBF}, {4, 9, 0xAB}, {4, 10, 0xBB},
    {4, 11, 0xA3}, {4, 12, 0xA5}, {4, 15, 0xAA}, {4, 16, 0xBA}, {4, 17, 0xBD}, {4, 18, 0xBC},
    {4, 19, 0xA2}, {4, 20, 0xB2}, {4, 22, 0xAE}, {4, 23, 0xA9}, {4, 24, 0xA4}, {4, 25, 0xBE},
    {4, 26, 0xB3}, {4, 27, 0x27}, {4, 28, 0x27}, {4, 29, 0x27}, {4, 30, 0x22}, {4, 31, 0x22},
    {4, 32, 0x22}, {4, 33, 0x2D}, {4, 62, 0x2C}, {4, 78, 0xB9},
    {4, 4, 0x2A}, {4, 47, 0xB7}, {4, 57, 0x24}, {4, 63, 0x22},
    // Set 4, the other dashes: em, figure and the second em dash.
    {4, 34, 0x2D}, {4, 50, 0x2D}, {4, 77, 0x2D},
    // Set 6, mathematical: minus, plus-minus, solidus, division, negation,
    // middle dot, degree, multiplication, micro.
    {6, 0, 0x2D}, {6, 1, 0xB1}, {6, 5, 0x2F}, {6, 8, 0xF7}, {6, 20, 0xAC}, {6, 32, 0xB7},
    {6, 36, 0xB0}, {6, 39, 0xD7}, {6, 37, 0xB5},
    // Set 8, Greek: the diaeresis.
    {8, 72, 0xA8},
    // Set 10, Cyrillic: the letters that look Latin.
    {10, 0, 0x41}, {10, 1, 0x61}, {10, 4, 0x42}, {10, 5, 0x62},
};

// Latin letters that Latin-1 lacks become the nearest letter it has, so a
// word keeps its letters together: "Dvořák" reads "Dvorák", not "Dvo ák".
//
// Set 1 from index 90 on holds letters in pairs, capital then small: the
// letters with breve, macron, ogonek, caron, dot, double acute, stroke,
// cedilla, horn and the rest, the ligatures Ĳ and Œ (their first letter) and
// the eng. One base capital a pair; the small letter is its lower case.
constexpr size_t kFirstPairedLetter = 90;
constexpr char kPairedBaseLetters[] =
    "AAACCCCDEEEEGGGGGGHHIIIIIJKLLLLLNNNNOOORRRSSSSTTTUUUUUUWYZZZNDLNRSTYYDOU";
static_assert(kFirstPairedLetter + 2 * (sizeof kPairedBaseLetters - 1) == CharsetCounts[1],
              "one base letter for each pair up to the end of the multinational set");

// Other letters and letter-like signs of sets 1, 2, 4 and 6 without a
// Latin-1 form, and the apostrophe-like marks of the phonetic set that sit
// inside transliterated words. Greek, Hebrew, Cyrillic (beyond the letters
// that look Latin) and Japanese keep no letter: a wrong letter would be
// worse than the space. So do the typographic ligatures ff, fi, fl, ffi and
// ffl: one byte cannot hold them, and half a ligature misspells the word.
constexpr CharMap kNearLetters[] = {
    // Kra and Y with diaeresis.
    {1, 24, 'k'}, {1, 74, 'Y'},
    // Phonetic: kra; modifier apostrophe, turned and reversed commas, right
    // half ring.
    {2, 8, 'k'}, {2, 4, 0x27}, {2, 11, 0x27}, {2, 13, 0x27}, {2, 19, 0x27}, {2, 23, 0x27},
    // Typographic: the f with hook (florin). The superscript n is an
    // exponent, not a letter of a word, and stays a space.
    {4, 14, 'f'},
    // Mathematical: the angstrom sign, script, black-letter and double-struck
    // letters.
    {6, 35, 0xC5}, {6, 48, 'e'}, {6, 49, 'l'}, {6, 51, 'I'}, {6, 52, 'R'}, {6, 105, 'L'},
    {6, 106, 'C'}, {6, 107, 'Z'}, {6, 211, 'E'}, {6, 212, 'F'}, {6, 213, 'C'}, {6, 215, 'N'},
    {6, 216, 'R'},
};

// Any other character of sets 1 to 11 that Latin-1 lacks (a box-drawing
// piece, an arrow, a Greek or Hebrew letter) still stands between the words
// around it: it becomes a space rather than nothing.
constexpr uint8_t kNoLatin1 = 0x20;

constexpr std::array<uint8_t, kWpCharsetTotal> CharsetAnsiBuild() {
  std::array<uint8_t, kWpCharsetTotal> table{};
  // Set 0 is ASCII. Its control characters would forge stream codes and are
  // dropped.
  for (size_t i = 0x20; i < CharsetCounts[0]; ++i) table[i] = static_cast<uint8_t>(i);
  for (size_t i = CharsetCounts[0]; i < kWpCharsetTotal; ++i) table[i] = kNoLatin1;
  for (size_t pair = 0; pair + 1 < sizeof kPairedBaseLetters; ++pair) {
    const size_t capital = WpCharsetBase(1) + kFirstPairedLetter + 2 * pair;
    const char base = kPairedBaseLetters[pair];
    table[capital] = static_cast<uint8_t>(base);
    table[capital + 1] = static_cast<uint8_t>(base - 'A' + 'a');
  }
  for (const CharMap& m : kNearLetters) table[WpCharsetBase(m.set) + m.number] = m.byte;
  // The exact forms come last: a character with a Latin-1 byte keeps it.
  for (const CharMap& m : kCharMaps) table[WpCharsetBase(m.set) + m.number] = m.byte;
  return table;
}

constexpr bool NoControlBytes(const std::array<uint8_t, kWpCharsetTotal>& table) {
  for (uint8_t b : table)
    if (b != 0 && b < 0x20) return false;
  return true;
}

template <size_t N>
constexpr bool MapsInRange(const CharMap (&maps)[N]) {
  for (const CharMap& m : maps)
    if (m.set >= kWpCharsetCount || m.number >= CharsetCounts[m.set]) return false;
  return true;
}

constexpr bool SameChar(const CharMap& a, const CharMap& b) {
  return a.set == b.set && a.number == b.number;
}

constexpr bool MapsOnce() {
  constexpr size_t exact = sizeof kCharMaps / sizeof kCharMaps[0];
  constexpr size_t near = sizeof kNearLetters / sizeof kNearLetters[0];
  for (size_t i = 0; i < exact; ++i)
    for (size_t j = i + 1; j < exact; ++j)
      if (SameChar(kCharMaps[i], kCharMaps[j])) return false;
  for (size_t i = 0; i < near; ++i) {
    if (kNearLetters[i].set == 1 && kNearLetters[i].number >= kFirstPairedLetter) return false;
    for (size_t j = i + 1; j < near; ++j)
      if (SameChar(kNearLetters[i], kNearLetters[j])) return false;
    for (size_t j = 0; j < exact; ++j)
      if (SameChar(kNearLetters[i], kCharMaps[j])) return false;
  }
  return true;
}

constexpr bool PairedBasesAreCapitals() {
  for (size_t i = 0; i + 1 < sizeof kPairedBaseLetters; ++i)
    if (kPairedBaseLetters[i] < 'A' || kPairedBaseLetters[i] > 'Z') return false;
  return true;
}

static_assert(MapsInRange(kCharMaps) && MapsInRange(kNearLetters),
              "every mapped character lies inside its set");
static_assert(MapsOnce(), "no character is mapped twice");
static_assert(PairedBasesAreCapitals(), "each pair's base is a capital letter");
constexpr std::array<uint8_t, kWpCharsetTotal> kCharsetAnsi = CharsetAnsiBuild();
static_assert(NoControlBytes(kCharsetAnsi), "no character becomes a stream control byte");

}  // namespace

const std::array<uint8_t, kWpCharsetTotal> CharsetAnsi = kCharsetAnsi;

uint8_t WpExtendedChar(uint8_t c, uint8_t s) {
  if (s >= kWpCharsetCount || c >= CharsetCounts[s]) return 0;
  return CharsetAnsi[WpCharsetBase(s) + c];
}

}  // namespace lore
