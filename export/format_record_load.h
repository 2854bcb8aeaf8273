// Host style records read back into the format records the writers use:
// the inverse of storing a format as a style resource's data.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/format_records.h"

namespace lore {

// A level (class 16) or paragraph (class 17) style record into the
// character part, the paragraph format and, for class 16, the base level of
// `out`. Tab stops are copied for the stored count only (at most 40): the
// other tab slots keep what they held; the character part's presence mask
// is not touched. Any other class, or a record shorter than its class's
// size, leaves `out` untouched and answers false.
bool FormatRecordLoad(uint16_t resourceClass, const uint8_t* record, size_t size,
                      StyleFormat& out);

// A character, link, field or highlighter style record (classes 18 to 21)
// into a CharFormat with its presence mask. Any other class, or a record
// shorter than 21 bytes, leaves `out` untouched and answers false.
bool FormatRecordLoad(uint16_t resourceClass, const uint8_t* record, size_t size,
                      CharFormat& out);

}  // namespace lore
