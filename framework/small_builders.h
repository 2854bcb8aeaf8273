// Small builder operations shared by readers that fill definitions field by
// field: constructors of the title buffer, the summary items and character
// style definitions, and the attribute setters that record each value with
// its presence bit.
#pragma once

#include <cstdint>

#include "framework/builders_docinfo.h"
#include "framework/builders_styles.h"
#include "framework/format_records.h"

namespace lore {

// Each constructor resets the record it is given; handed a null pointer it
// first allocates one (null when memory is short; the caller deletes it).
char* TitleBufferNew(char* title);  // kTitleSize bytes, first byte 0
SummaryItem* SummaryAuthorNew(SummaryItem* item);
SummaryItem* SummarySubjectNew(SummaryItem* item);
SummaryItem* SummaryCommentNew(SummaryItem* item);
SummaryItem* SummaryRevisionDateNew(SummaryItem* item);
// A character style definition with no resource id yet.
CharStyleDef* CharStyleDefNew(CharStyleDef* def);
// Link, field and highlighter style definitions start as character styles.
CharStyleDef* LinkStyleDefNew(CharStyleDef* def);

// Attribute setters: the attribute follows the low bit of `on`, and the
// attribute is marked as given.
void CharBoldSet(CharFormat* format, int16_t on);
void CharItalicSet(CharFormat* format, int16_t on);
void CharUnderlineSet(CharFormat* format, int16_t on);
void CharStrikeoutSet(CharFormat* format, int16_t on);
void CharHiddenSet(CharFormat* format, int16_t on);
void CharCdSet(CharFormat* format, int16_t on);
void CharOutlineSet(CharFormat* format, int16_t on);
void CharShadowSet(CharFormat* format, int16_t on);
// Raised (negative) or lowered text, in twips.
void CharOffsetSet(CharFormat* format, int16_t twips);

}  // namespace lore
