/*
 * Builds and fills small document records one value at a time. The summary constructors share one
 * helper that allocates when needed, resets the item and then names it. The attribute setters
 * share another that changes a value bit and its presence bit together, so a later reader can tell
 * "off" from "not given".
 */
#include "framework/small_builders.h"

#include <cstring>
#include <new>

namespace lore {
namespace {

SummaryItem* SummaryItemNew(SummaryItem* item, const char* name) {
  if (!item) item = new (std::nothrow) SummaryItem();
  if (!item) return nullptr;
  *item = SummaryItem();
  // The name goes in after the reset, because assigning a fresh SummaryItem would wipe a name set
  // earlier.
  SummaryNameSet(*item, name);
  return item;
}

// One bit serves both fields, so an attribute has the same position in attributes and in presence.
// A null format is ignored.
void AttributeSet(CharFormat* format, uint8_t bit, int16_t on) {
  if (!format) return;
  // Only the low bit counts: 1 and -1 turn the attribute on, 0 and 2 turn it off.
  if (on & 1) {
    format->attributes = static_cast<uint8_t>(format->attributes | bit);
  } else {
    format->attributes = static_cast<uint8_t>(format->attributes & ~bit);
  }
  // Runs after either branch, since switching an attribute off is also a given value.
  format->presence = static_cast<uint16_t>(format->presence | bit);
}

}  // namespace

char* TitleBufferNew(char* title) {
  if (!title) title = new (std::nothrow) char[kTitleSize];
  if (!title) return nullptr;
  // Clears all kTitleSize bytes, so a buffer passed in must be at least that large.
  std::memset(title, 0, kTitleSize);
  return title;
}

SummaryItem* SummaryAuthorNew(SummaryItem* item) { return SummaryItemNew(item, "Author"); }
SummaryItem* SummarySubjectNew(SummaryItem* item) { return SummaryItemNew(item, "Subject"); }
SummaryItem* SummaryCommentNew(SummaryItem* item) { return SummaryItemNew(item, "Comment"); }
SummaryItem* SummaryRevisionDateNew(SummaryItem* item) {
  return SummaryItemNew(item, "Revision Date");
}

CharStyleDef* CharStyleDefNew(CharStyleDef* def) {
  def = CharStyleDefInit(def);
  if (def) def->resourceId = 0;
  return def;
}

CharStyleDef* LinkStyleDefNew(CharStyleDef* def) { return CharStyleDefNew(def); }

void CharBoldSet(CharFormat* format, int16_t on) { AttributeSet(format, kAttrBold, on); }
void CharItalicSet(CharFormat* format, int16_t on) { AttributeSet(format, kAttrItalic, on); }
void CharUnderlineSet(CharFormat* format, int16_t on) { AttributeSet(format, kAttrUnderline, on); }
void CharStrikeoutSet(CharFormat* format, int16_t on) { AttributeSet(format, kAttrStrikeout, on); }
void CharHiddenSet(CharFormat* format, int16_t on) { AttributeSet(format, kAttrHidden, on); }
void CharCdSet(CharFormat* format, int16_t on) { AttributeSet(format, kAttrCd, on); }
void CharOutlineSet(CharFormat* format, int16_t on) { AttributeSet(format, kAttrOutline, on); }
void CharShadowSet(CharFormat* format, int16_t on) { AttributeSet(format, kAttrShadow, on); }

// An offset of 0 is still marked as given, which differs from never setting it.
void CharOffsetSet(CharFormat* format, int16_t twips) {
  if (!format) return;
  format->offset = twips;
  format->presence = static_cast<uint16_t>(format->presence | kHasOffset);
}

}  // namespace lore
