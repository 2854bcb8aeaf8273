// Character properties of Word for Windows: the CHPX decoded field by field
// into a value that starts at its defaults (absent bytes mean "not given"),
// the 12-byte form of Word 1.x, and Word's colour numbers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lore {

constexpr size_t kChpSize = 18;     // Word 2
constexpr size_t kChpOldSize = 12;  // Word 1.x

// Byte 0.
constexpr uint8_t kChpBold = 0x01;
constexpr uint8_t kChpItalic = 0x02;
constexpr uint8_t kChpOutline = 0x08;
constexpr uint8_t kChpSmallCaps = 0x20;
constexpr uint8_t kChpCaps = 0x40;
constexpr uint8_t kChpHidden = 0x80;
// Byte 1.
constexpr uint8_t kChpSpecial = 0x02;
constexpr uint8_t kChpStrike = 0x04;
// Byte 2: which values the CHPX gives.
constexpr uint8_t kChpHasColor = 0x01;
constexpr uint8_t kChpHasFont = 0x02;
constexpr uint8_t kChpHasSize = 0x04;
constexpr uint8_t kChpHasUnderline = 0x08;
constexpr uint8_t kChpHasPosition = 0x10;

struct WfwChp {
  uint8_t flags = 0;    // byte 0
  uint8_t flags1 = 0;   // byte 1
  uint8_t given = 0;    // byte 2
  uint8_t font = 0;     // low byte of bytes 4-5
  uint16_t halfPoints = 0;
  uint8_t colorIndex = 0;     // byte 9 bits 0-4
  uint8_t underlineKind = 0;  // byte 9 bits 5-7
  int8_t position = 0;        // byte 10, half points, positive raises
  uint32_t picturePos = 0;    // bytes 14-17
  size_t length = 0;          // bytes the CHPX gave
};

// Decodes `n` bytes of a CHPX (older layout: the 12-byte form, converted).
// Bytes beyond n are "not given".
WfwChp WfwChpDecode(const uint8_t* bytes, size_t n, bool oldLayout);

// The family of a document font: Roman, symbol and swiss for fonts 0, 1
// and 2, whose names are fixed; any other keeps the family it had.
inline uint8_t WfwFontFamily(uint8_t index, uint8_t family) {
  constexpr uint8_t kFixedFamilies[] = {1, 5, 2};
  return index < 3 ? kFixedFamilies[index] : family;
}

// Word's colour numbers 0 to 16; false (and nothing stored) above 16.
bool WfwColorGet(uint8_t index, uint8_t& red, uint8_t& green, uint8_t& blue);

}  // namespace lore
