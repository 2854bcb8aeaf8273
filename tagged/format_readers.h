// The readers of the format codes' arguments, shared by the content codes
// (which write a token from what they read) and the attribute lists of the
// definition codes (which fill a style definition). Each starts right after
// the code's letters.
#pragma once

#include <cstdint>

#include "framework/format_records.h"
#include "framework/stream_writer.h"
#include "tagged/tagged_scanner.h"

namespace lore {

// The eight attribute toggles: their bit, the token that carries them and
// the setter that defines them with their presence.
struct AttributeToggle {
  char a;
  char b;
  uint8_t bit;
  void (*write)(StreamWriter& w, uint16_t mask, const CharFormat& f);
  void (*set)(CharFormat* format, int16_t on);
};

// The toggle of a code's letters, or null.
const AttributeToggle* AttributeToggleFind(TagCode code);
// Calls f with every toggle.
template <typename F>
void AttributeTogglesEach(F f);

// What a reader found.
enum class ValueRead : uint8_t {
  kValue,       // a value was read: written with its presence
  kStyleValue,  // back to the style's value: written with presence 0
  kFailedValue, // the value could not be read; the content code writes it as read (0)
  kNothing,     // nothing is written
};

// FT: family 0 and character set 1 first; ':' font name {',' keyword}.
ValueRead FontRead(CharFormat& f, TagCode code);
// PT: ':' point size.
ValueRead SizeRead(CharFormat& f, TagCode code);
// FC and BC: '>' at once, or ':' red ',' green ',' blue [',' DC].
ValueRead ColorRead(ColorValue& color, TagCode code);
// SP and SB: ':' measure; raised text is stored negated.
ValueRead OffsetRead(int16_t* offset, bool raised, TagCode code);

// Paragraph values; each sets the code's default first.
// JU: ':' keyword; false when the ':' is missing.
bool JustifyRead(ParaFormat& p, TagCode code);
// LH, LW, BP, AP: [':' measure] into the field (0 first); false when no
// value was read.
bool MeasureRead(uint16_t* field, TagCode code);
// LS: ':' number of lines, at least 1.0 (spacing 1 otherwise).
void LineSpacingRead(ParaFormat& p, TagCode code);
// IN: ':' left ',' right ',' first line.
void IndentsRead(ParaFormat& p, TagCode code);
// TS: ':' tab {',' tab}, at most 40.
void TabsRead(ParaFormat& p, TagCode code);
// The border values after BR's ':' (or after OB's "BR,"): the values not
// given keep what they held. Faults are reported with `reportAs`.
void BorderValuesRead(BorderFormat& b, TagCode reportAs);
// BR: ':' border values.
void BorderRead(ParaFormat& p, TagCode code);

extern const AttributeToggle kAttributeToggles[8];

template <typename F>
void AttributeTogglesEach(F f) {
  for (const AttributeToggle& t : kAttributeToggles) f(t);
}

}  // namespace lore
