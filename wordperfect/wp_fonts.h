// The document's font list: names taken from the font-name pool and point
// sizes, by font number.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "wordperfect/wp_input.h"

namespace lore {

constexpr size_t kWpFontSlots = 256;
constexpr size_t kWpFontListCap = 255;  // font numbers a list can fill
constexpr size_t kWpFontNameSize = 30;  // name buffer, NUL included
constexpr uint8_t kWpDefaultPointSize = 12;

// Font list entry, 86 bytes (the last may be shorter).
constexpr size_t kWpFontEntrySize = 86;
constexpr size_t kWpFontEntryNameOffset = 18;  // word: offset of the name in the pool
constexpr size_t kWpFontEntrySize50ths = 47;   // word: point size in fiftieths
constexpr uint16_t kWpFontEntryEmpty = 0xFFFF;  // first word of an unused entry
constexpr uint16_t kWpFiftiethsPerPoint = 50;

struct WpFontTable {
  std::array<std::array<char, kWpFontNameSize>, kWpFontSlots> names{};  // "" = none
  std::array<uint8_t, kWpFontSlots> sizes{};                           // points
  size_t count = 0;

  bool Has(size_t n) const { return n < kWpFontSlots && names[n][0] != 0; }
  const char* Name(size_t n) const { return n < kWpFontSlots ? names[n].data() : ""; }
  void Clear() { *this = WpFontTable{}; }
  // Names font n (when it has no name yet), keeping the buffer's bound.
  void Set(size_t n, const char* name, uint8_t points);
};

// Point size from a size word in fiftieths of a point (12 when 0 or too big).
uint8_t WpFontPoints(uint16_t fiftieths);

// Reads the font list packet [listPos, listPos + listLength) with the names
// in the pool [poolPos, poolPos + poolLength). The table is cleared first;
// entries and names that run past their packet are cut there.
void WpFontListRead(WpInput& input, uint32_t listPos, uint32_t listLength, uint32_t poolPos,
                    uint32_t poolLength, WpFontTable& fonts);

}  // namespace lore
