// Paragraph sprms built from the host's paragraph formats, shared by the
// paragraph tokens and the style sheet.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/format_records.h"

namespace lore::wfw {

// Bytes of a sprm with its operand, from its first two bytes (the tab sprm
// carries its operand's length); 0 for a sprm this writer never writes.
size_t SprmLength(const uint8_t* sprm, size_t available);

// A sprm with a word operand into out (3 bytes).
size_t SprmWordPut(uint8_t* out, uint8_t sprm, uint16_t value);
// The tab sprm of the format's tab stops into out (at most 124 bytes);
// 0 when there are none.
size_t SprmTabsPut(uint8_t* out, const ParaFormat& format);
// The border sprms of the sides with a width, then the shading, into out
// (at most 15 bytes).
size_t SprmBordersPut(uint8_t* out, const BorderFormat& border);
// The line spacing of whole lines (low byte) and 256ths (high byte) as the
// exact line height Word stores: minus 240 twips a line, within a word.
uint16_t LineSpacingWord(uint16_t lineSpacing);

}  // namespace lore::wfw
