// The Latin-1 to DOS table of the machine's code page, for export writers
// that write DOS text.
#pragma once

#include <cstdint>

namespace lore {

// The table for a code page: 437 selects "LATIN1_DOS437", 850 and every
// other code page "LATIN1_DOS850". Entry i is the DOS byte for the Latin-1
// byte 128 + i; bytes below 128 map to themselves (CharsetByteMap).
const uint8_t* LatinCharsetTableFor(uint16_t codePage);

// The table of the active code page (DosCodePageGet); null when the filter
// carries none.
const uint8_t* LatinCharsetTableLoad();

}  // namespace lore
