#include "wordwin/ww_read_sprm.h"

#include <array>

namespace lore {
namespace {

constexpr SprmOperand Fixed(uint8_t n) { return SprmOperand{SprmForm::kFixed, n}; }
constexpr SprmOperand kByteLength{SprmForm::kLengthByte, 0};
constexpr SprmOperand kWordLength{SprmForm::kLengthWord, 0};

struct SprmRange {
  uint8_t first;
  uint8_t last;
  SprmOperand operand;
};

// Paragraph sprms (2 to 49), picture and section sprms (94 to 145) and the
// table sprms of both versions (146 to 155). Numbers left out have no known
// operand.
constexpr SprmRange kSprmRanges[] = {
    {2, 2, Fixed(1)},        // style code
    {3, 3, kByteLength},     // style permutation
    {4, 14, Fixed(1)},       // level increment, justification, keeps, borders, numbering
    {15, 15, kByteLength},   // tab changes
    {16, 22, Fixed(2)},      // indents, nesting, line height, spacing
    {23, 23, kByteLength},   // tab changes of complex files
    {24, 25, Fixed(1)},      // in table, row end
    {26, 28, Fixed(2)},      // absolute position, width
    {29, 29, Fixed(1)},      // position code
    {30, 36, Fixed(2)},      // older borders, distance from text
    {37, 37, Fixed(1)},      // wrap
    {38, 43, Fixed(2)},      // borders
    {44, 44, Fixed(1)},      // no automatic hyphenation
    {45, 45, Fixed(2)},      // absolute height
    {46, 46, Fixed(1)},      // drop cap
    {47, 49, Fixed(2)},      // shading, distances from text
    {53, 55, Fixed(1)},
    {57, 57, Fixed(1)},
    {60, 67, Fixed(1)},      // character flags
    {68, 68, Fixed(2)},      // font
    {69, 69, Fixed(1)},      // underline
    {70, 70, Fixed(3)},
    {71, 72, Fixed(2)},
    {73, 76, Fixed(1)},      // colour, size, size change, position
    {94, 94, Fixed(1)},
    {96, 99, Fixed(2)},      // picture borders
    {115, 116, Fixed(2)},
    {117, 118, Fixed(1)},
    {119, 120, Fixed(2)},
    {121, 122, Fixed(1)},
    {123, 124, Fixed(2)},
    {125, 128, Fixed(1)},
    {129, 132, Fixed(2)},
    {133, 134, Fixed(1)},
    {135, 136, Fixed(2)},
    {137, 137, Fixed(1)},
    {139, 145, Fixed(2)},
    {146, 146, Fixed(2)},    // row justification
    {147, 147, Fixed(1)},
    {148, 150, Fixed(2)},    // half the gap between cells, left edge, row height
    {151, 151, Fixed(1)},
    {152, 152, kWordLength}, // row definition of Word 1.x
    {153, 153, Fixed(2)},
    {154, 155, kWordLength}, // row definition, cell shading
};

constexpr std::array<SprmOperand, 256> BuildTable() {
  std::array<SprmOperand, 256> table{};
  for (const SprmRange& r : kSprmRanges)
    for (int s = r.first; s <= r.last; ++s) table[static_cast<size_t>(s)] = r.operand;
  return table;
}

constexpr std::array<SprmOperand, 256> kSprmTable = BuildTable();
static_assert(kSprmTable[15].form == SprmForm::kLengthByte, "tab changes carry a length byte");
static_assert(kSprmTable[37].size == 1 && kSprmTable[46].size == 1, "wrap and drop cap carry one byte");

}  // namespace

SprmOperand SprmOperandOf(uint8_t sprm) { return kSprmTable[sprm]; }

bool SprmOperandTake(uint8_t sprm, ByteCursor& c, ByteCursor& operand, bool allowCut) {
  const SprmOperand op = kSprmTable[sprm];
  size_t length = 0;
  switch (op.form) {
    case SprmForm::kUnknown:
      c.Skip(c.remaining() + 1);
      return false;
    case SprmForm::kFixed:
      length = op.size;
      break;
    case SprmForm::kLengthByte: {
      uint8_t n = 0;
      if (!c.U8(n)) return false;
      length = n;
      break;
    }
    case SprmForm::kLengthWord: {
      uint16_t n = 0;
      if (!c.U16le(n)) return false;
      length = n;
      if (allowCut && length > c.remaining()) length = c.remaining();
      break;
    }
  }
  operand = c.Take(length);
  return operand.ok();
}

}  // namespace lore
