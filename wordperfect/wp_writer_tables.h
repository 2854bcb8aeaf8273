// Fixed data of the WordPerfect 5.1 writer: the host's Latin-1 bytes as
// WordPerfect characters, the font descriptors of the font group, the
// attribute numbers and the fixed codes it writes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace lore {

// A WordPerfect character: its character set and its number in that set.
struct WpCharCode {
  uint8_t set;
  uint8_t number;
};

// The WordPerfect character of each host byte 0x80 to 0xFF (entry = byte -
// 0x80). The C1 controls 0x80 to 0x9F have no glyph and all become (3, 2).
extern const std::array<WpCharCode, 128> Latin1WpTable;

// Extended character: C0, number, set, C0.
constexpr uint8_t kWpExtendedChar = 0xC0;
constexpr size_t kWpExtendedCharSize = 4;

// Attribute on and off: C3 n C3 and C4 n C4.
constexpr uint8_t kWpAttributeOn = 0xC3;
constexpr uint8_t kWpAttributeOff = 0xC4;
constexpr size_t kWpAttributeCodeSize = 3;

// WordPerfect attribute numbers of the host's attribute bits that have one
// (hidden and CD have none), in bit order.
struct WpAttributeCode {
  uint8_t bit;
  uint8_t number;
};
extern const std::array<WpAttributeCode, 6> WpAttributeCodes;

// Size attributes: extra large, very large, large, small, fine.
constexpr uint8_t kWpSizeExtraLarge = 0;
constexpr uint8_t kWpSizeVeryLarge = 1;
constexpr uint8_t kWpSizeLarge = 2;
constexpr uint8_t kWpSizeSmall = 3;
constexpr uint8_t kWpSizeFine = 4;
constexpr uint8_t kWpSizeNone = 0xFF;

// The size attribute of a size in twentieths of a point, kWpSizeNone for
// the normal sizes. Sizes from 440 on are counted in fourths of a point.
uint8_t WpSizeAttributeOf(uint16_t size);

// Font descriptor of the D1 01 font group: 31 bytes, the size word at 28.
constexpr size_t kWpFontDescriptorSize = 31;
constexpr size_t kWpFontDescriptorSizeWord = 28;
using WpFontDescriptor = std::array<uint8_t, kWpFontDescriptorSize>;
// The descriptor of a family (1 to 5); character set 3 takes the row of
// family 5; every other font the row of zeros.
const WpFontDescriptor& WpFontDescriptorOf(uint8_t family, uint8_t charSet);
// The size word written into the descriptor: 10 or 40 points in 50ths.
constexpr uint16_t kWpFontSizeSmall = 500;
constexpr uint16_t kWpFontSizeLarge = 2000;
// Sizes at and above this one (22 points) are written as large fonts.
constexpr uint16_t kWpLargeFontFrom = 440;

// Tab and margin release: C1 with a flag byte, six zeros and C1.
constexpr size_t kWpTabCodeSize = 9;
extern const std::array<uint8_t, kWpTabCodeSize> kWpTabCode;
extern const std::array<uint8_t, kWpTabCodeSize> kWpMarginReleaseCode;

// Paragraph end and line break, the page break.
constexpr uint8_t kWpLineEnd[2] = {0x0D, 0x0A};
constexpr uint8_t kWpPageBreak = 0x0C;

// Note number code that begins a footnote's text.
constexpr uint8_t kWpNoteNumberCode = 0x8D;

}  // namespace lore
