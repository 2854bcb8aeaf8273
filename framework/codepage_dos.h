// The code-page tables between the DOS code pages 437 and 850 and Latin-1.
//
// Each table is a 512-byte "CHARSETXTABLE": entry i (of the first 128) is
// the output byte for the input byte 128 + i; the other 384 bytes are 0;
// bytes below 128 map to themselves. The four tables are compiled in and
// found by name: "DOS437_LATIN1", "DOS850_LATIN1" (DOS text to Latin-1) and
// "LATIN1_DOS437", "LATIN1_DOS850" (Latin-1 text to DOS).
#pragma once

#include <cstddef>
#include <cstdint>

namespace lore {

constexpr size_t kCharsetTableSize = 512;
constexpr size_t kCharsetTableEntries = 128;

// The table of that name, or null when there is none.
const uint8_t* CharsetTableFind(const char* name);

// Maps one byte through a table (null: unchanged).
inline uint8_t CharsetByteMap(const uint8_t* table, uint8_t b) {
  return (table && b >= 0x80) ? table[b - 0x80] : b;
}

// The active DOS code page of the machine (the platform's answer): 437
// unless DosCodePageSelect chose another (tests select 850 or others).
uint16_t DosCodePageGet();
void DosCodePageSelect(uint16_t codePage);

// The DOS-to-Latin-1 table of the active code page: 437 selects
// "DOS437_LATIN1", every other code page "DOS850_LATIN1".
const uint8_t* DosCharsetTableLoad();

}  // namespace lore
