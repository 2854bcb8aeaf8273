// Setters that fill character and paragraph formats with checked values:
// fonts (found or created as class-3 resources), sizes, colours, indents and
// tab stops.
#pragma once

#include <cstdint>

#include "framework/builders_common.h"
#include "framework/format_records.h"

namespace lore {

// Families run from 0 (none) to 5.
constexpr uint8_t kFamilyMax = 5;

// Font id of a font name: in the full pass the class-3 resource of that
// name, created when the lorebank has none. 1 for a null or 128+ name.
int16_t CharFontIdSet(CharFormat& f, const char* fontName);
// 1 when the family's low byte is above 5.
int16_t CharFontFamilySet(CharFormat& f, uint16_t family);
// Font and family together; 1 when the name is refused, 2 when the family
// is; on success the font's presence bit is set.
int16_t CharFontSet(CharFormat& f, const char* fontName, uint16_t family);
int16_t CharSizeSet(CharFormat& f, uint16_t size);
int16_t CharColorSet(CharFormat& f, uint8_t red, uint8_t green, uint8_t blue, uint8_t flag);
int16_t CharBackColorSet(CharFormat& f, uint8_t red, uint8_t green, uint8_t blue, uint8_t flag);
void CharPresenceAdd(CharFormat& f, uint16_t bits);

// Stores the indents; a first-line indent below minus the left indent is
// raised to it (computed in 32 bits, kept in the 16-bit range). Returns the
// stored first-line indent.
int16_t ParaIndentsSet(ParaFormat& p, int16_t left, int16_t right, int16_t firstLine);
// Stores n tab stops in order: 1 for a count outside 0..40 (or missing
// arrays), 2 for a negative position, 3 for a position below the previous
// one. Stops stored before an error remain; the count is set only on success.
int16_t ParaTabsSet(ParaFormat& p, int count, const int16_t* positions, const uint8_t* types);
// Inserts a stop before the first one at or beyond its position: 1 when 40
// are set already, 2 for a negative position.
int16_t ParaTabAdd(ParaFormat& p, int16_t position, uint8_t type);
// Removes the stop at exactly that position: 2 for a negative position, 1
// when there is none.
int16_t ParaTabRemove(ParaFormat& p, int16_t position);

}  // namespace lore
