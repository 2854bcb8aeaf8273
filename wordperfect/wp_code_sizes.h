// Sizes of the WordPerfect 5.x codes that have a fixed frame: the code byte,
// its data and the code byte again.
#pragma once

#include <array>
#include <cstdint>

namespace lore {

constexpr uint8_t kWpFixedFirst = 0xC0;
constexpr uint8_t kWpFixedLast = 0xCF;
constexpr uint8_t kWpGroupFirst = 0xD0;
constexpr uint8_t kWpGroupLast = 0xDF;
constexpr uint8_t kWpExtendedGroup = 0xFE;

// Frame lengths of 0xC0 to 0xCF, code bytes included.
constexpr std::array<uint8_t, 16> kWpFixedCodeSizes = {
    4, 9, 11, 3, 3, 5, 6, 7,    // 0xC0 extended character .. 0xC7
    4, 5, 6, 6, 8, 10, 10, 12,  // 0xC8 .. 0xCF
};
static_assert(kWpFixedCodeSizes.size() == kWpFixedLast - kWpFixedFirst + 1, "one size per fixed code");

// The codes from 0xC8 on are read as a frame only when the frame closes with
// the code byte again; otherwise the code is a lone byte.
constexpr uint8_t kWpFramedFirst = 0xC8;

constexpr uint8_t WpFixedCodeSize(uint8_t code) {
  return (code >= kWpFixedFirst && code <= kWpFixedLast) ? kWpFixedCodeSizes[code - kWpFixedFirst] : 1;
}

// Length consumed by a code of 0xC8 to 0xCF, given the byte at the end of its
// frame (or whether that byte could be read at all).
constexpr uint32_t WpFramedCodeLength(uint8_t code, bool closingRead, uint8_t closing) {
  return (closingRead && closing == code) ? WpFixedCodeSize(code) : 1;
}

// A variable-length group: code, subfunction, 16-bit length, data, length,
// subfunction, code. The length word counts everything after itself.
constexpr uint32_t kWpGroupHeadSize = 4;     // code, subfunction, length word
constexpr uint32_t kWpGroupMinLength = 4;    // the closing length, subfunction and code

}  // namespace lore
