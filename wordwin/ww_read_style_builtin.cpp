// Names and properties of Word's standard styles, for the styles a document
// keeps without a name or properties of their own.
#include <cstdio>

#include "framework/builders_fonts_tabs.h"
#include "framework/messages.h"
#include "wordwin/ww_read_styles.h"

namespace lore {
namespace {

// Standard styles are numbered downwards from the top of the byte range, so within a family the
// higher level has the lower code: Toc 8 is 225 and Toc 1 is 232.
constexpr uint8_t kStcAnnotationRef = 223;
constexpr uint8_t kStcAnnotationText = 224;
constexpr uint8_t kStcToc8 = 225;
constexpr uint8_t kStcToc1 = 232;
constexpr uint8_t kStcIndex7 = 233;
constexpr uint8_t kStcIndex1 = 239;
constexpr uint8_t kStcLineNumber = 240;
constexpr uint8_t kStcIndexHeading = 241;
constexpr uint8_t kStcFooter = 242;
constexpr uint8_t kStcHeader = 243;
constexpr uint8_t kStcFootnoteRef = 244;
constexpr uint8_t kStcFootnoteText = 245;
constexpr uint8_t kStcHeading6 = 249;
constexpr uint8_t kStcHeading5 = 250;
constexpr uint8_t kStcHeading4 = 251;
constexpr uint8_t kStcHeading3 = 252;
constexpr uint8_t kStcHeading2 = 253;
constexpr uint8_t kStcNormalIndent = 255;

// In twentieths of a point, as the other paragraph measures: 720 is half an inch.
constexpr int16_t kIndentStep = 720;
// Same form as the types built by WfwTabsChange: leader 1 contributes 0x20 and alignment 2 the low
// digit.
constexpr uint8_t kTocTabType = 0x22;
constexpr uint8_t kFontArial = 2;
constexpr uint8_t kFamilySwiss = 2;

// Sets the bit rather than toggling it, so an attribute inherited from the base style stays on.
// The definition and the character state are changed together.
void Attribute(WfwReader& r, ParaStyleDef& def, uint8_t stc, uint8_t bit) {
  def.format.chr.attributes = static_cast<uint8_t>(def.format.chr.attributes | bit);
  r.styleCharStates[stc].chr.attributes = static_cast<uint8_t>(r.styleCharStates[stc].chr.attributes | bit);
}

// The size, font and offset go to the style's character state as well, so
// that a run compares with what the style shows.
void Size(WfwReader& r, ParaStyleDef& def, uint8_t stc, uint16_t size) {
  def.format.chr.size = size;
  r.styleCharStates[stc].chr.size = size;
}

void Offset(WfwReader& r, ParaStyleDef& def, uint8_t stc, int16_t offset) {
  def.format.chr.offset = offset;
  r.styleCharStates[stc].chr.offset = offset;
}

// The font index is recorded next to the id, because the character state keeps both and they have
// to name the same font.
void SwissFont(WfwReader& r, ParaStyleDef& def, uint8_t stc) {
  def.format.chr.fontId = r.fontIds[kFontArial];
  def.format.chr.family = kFamilySwiss;
  WfwCharState& s = r.styleCharStates[stc];
  s.chr.fontId = r.fontIds[kFontArial];
  s.chr.family = kFamilySwiss;
  s.fontIndex = kFontArial;
}

// Replaces the left indent alone; the right and first-line indents are passed back as they were.
void LeftIndent(ParaStyleDef& def, int16_t indent) {
  ParaFormat& p = def.format.para;
  ParaIndentsSet(p, indent, p.rightIndent, p.firstIndent);
}

}  // namespace

// Leaves the name in r.styleNameBuffer for the caller. Codes 1 to 221 have no standard name: they
// are reported, the buffer keeps its old content and the result is false.
bool WfwStyleNameBuiltin(WfwReader& r, uint8_t stc) {
  char name[kBuilderNameSize] = {};
  if (stc == kStcNormal) {
    std::snprintf(name, sizeof name, "%s", kNormalLevelName);
  } else if (stc >= 1 && stc <= 221) {
    MessageReport("Not a Standard Style");
    return false;
  } else if (stc == kStcNoName) {
    std::snprintf(name, sizeof name, "no name");
  } else if (stc == kStcAnnotationRef) {
    std::snprintf(name, sizeof name, "Annotation Reference");
  } else if (stc == kStcAnnotationText) {
    std::snprintf(name, sizeof name, "Annotation Text");
  } else if (stc >= kStcToc8 && stc <= kStcToc1) {
    // Codes fall as levels rise, so the level is a difference: 225 gives Toc 8 and 232 gives Toc
    // 1.
    std::snprintf(name, sizeof name, "Toc %d", 233 - stc);
  } else if (stc >= kStcIndex7 && stc <= kStcIndex1) {
    std::snprintf(name, sizeof name, "Index %d", 240 - stc);
  } else if (stc == kStcLineNumber) {
    std::snprintf(name, sizeof name, "Line Number");
  } else if (stc == kStcIndexHeading) {
    std::snprintf(name, sizeof name, "Index Heading");
  } else if (stc == kStcFooter) {
    std::snprintf(name, sizeof name, "Footer");
  } else if (stc == kStcHeader) {
    std::snprintf(name, sizeof name, "Header");
  } else if (stc == kStcFootnoteRef) {
    std::snprintf(name, sizeof name, "Footnote Reference");
  } else if (stc == kStcFootnoteText) {
    std::snprintf(name, sizeof name, "Footnote Text");
  } else if (stc >= kStcHeading9 && stc <= kStcHeading1) {
    // Code 249 gives Heading 6 and 253 gives Heading 2.
    std::snprintf(name, sizeof name, "Heading %d", 255 - stc);
  } else {
    std::snprintf(name, sizeof name, "Normal Indent");
  }
  r.styleNameBuffer = name;
  return true;
}

// Changes just what differs from what def already holds, so the caller must have filled def and
// the style's character state first. The name is set as a side effect, and styles without a branch
// below, such as the index levels, get nothing but that name.
void WfwStyleBuiltinDefine(WfwReader& r, ParaStyleDef& def, uint8_t stc) {
  if (!WfwStyleNameBuiltin(r, stc)) return;
  ParaFormat& p = def.format.para;
  if (stc == kStcAnnotationRef) {
    // Sizes are twentieths of a point, so 160 is 8 points.
    Size(r, def, stc, 160);
  } else if (stc >= kStcToc8 && stc <= kStcToc1) {
    ParaTabAdd(p, kTabPositionRight, kTocTabType);
    // One step per level below the first: Toc 1 gets 0, Toc 2 gets 720 and Toc 8 gets 7 * 720 =
    // 5040.
    LeftIndent(def, static_cast<int16_t>(kIndentStep * (kStcToc1 - stc)));
  } else if (stc == kStcFooter || stc == kStcHeader) {
    ParaTabAdd(p, kTabPositionCentre, kTabAlignCentre);
    ParaTabAdd(p, kTabPositionRight, kTabAlignRight);
  } else if (stc == kStcFootnoteRef) {
    Size(r, def, stc, 160);
    // A negative offset raises the text, matching the sign change in StyleChpApply; 60 is 3
    // points.
    Offset(r, def, stc, -60);
  } else if (stc >= kStcHeading9 && stc < kStcHeading6) {
    // Covers the levels below Heading 6, which have lower codes than it.
    LeftIndent(def, kIndentStep);
    Attribute(r, def, stc, kAttrItalic);
  } else if (stc == kStcHeading6) {
    LeftIndent(def, kIndentStep);
    Attribute(r, def, stc, kAttrUnderline);
  } else if (stc == kStcHeading5) {
    LeftIndent(def, kIndentStep);
    Attribute(r, def, stc, kAttrBold);
  } else if (stc == kStcHeading4 || stc == kStcHeading3) {
    Size(r, def, stc, 240);
    LeftIndent(def, kIndentStep / 2);
    // Headings 3 and 4 share size and indent and differ in this attribute alone.
    Attribute(r, def, stc, stc == kStcHeading4 ? kAttrUnderline : kAttrBold);
  } else if (stc == kStcHeading2 || stc == kStcHeading1) {
    Size(r, def, stc, 240);
    // 6 points above a Heading 2, 12 above a Heading 1.
    p.spaceBefore = stc == kStcHeading2 ? 120 : 240;
    Attribute(r, def, stc, kAttrBold);
    if (stc == kStcHeading1) Attribute(r, def, stc, kAttrUnderline);
    SwissFont(r, def, stc);
  } else if (stc == kStcNormalIndent) {
    LeftIndent(def, kIndentStep);
  }
}

}  // namespace lore
