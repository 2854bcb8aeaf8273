// Character runs: each run's CHPX read against the paragraph style (flags
// toggle the style's value, the other values count only when given) and
// the difference to what the stream shows written as format tokens.
#include "wordwin/ww_read_runs.h"

#include "framework/filter_context.h"
#include "framework/stream_writer.h"
#include "wordwin/ww_read_chp.h"
#include "wordwin/ww_read_notes.h"
#include "wordwin/ww_read_pictures.h"
#include "wordwin/ww_read_text.h"

namespace lore {
namespace {

struct AttributeToken {
  uint8_t bit;
  void (*writer)(StreamWriter&, uint16_t, const CharFormat&);
};
// In the order the stream gets them.
constexpr AttributeToken kAttributeTokens[] = {
    {kAttrBold, CharBoldWrite},     {kAttrItalic, CharItalicWrite}, {kAttrStrikeout, CharStrikeoutWrite},
    {kAttrOutline, CharOutlineWrite}, {kAttrUnderline, CharUnderlineWrite}, {kAttrCd, CharCdWrite},
    {kAttrShadow, CharShadowWrite}, {kAttrHidden, CharHiddenWrite},
};
static_assert(sizeof kAttributeTokens / sizeof kAttributeTokens[0] == 8, "one token per attribute bit");

constexpr uint8_t kPictureCharacter = 1;

bool SameColor(const ColorValue& a, const ColorValue& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue && a.flag == b.flag;
}

}  // namespace

void WfwCharStateWrite(const WfwReader& r, const WfwCharState& from, const WfwCharState& to) {
  StreamWriter& w = CurrentStream();
  const WfwCharState& para = r.paragraph;
  const CharFormat& f = to.chr;
  for (const AttributeToken& a : kAttributeTokens) {
    const uint8_t value = f.attributes & a.bit;
    if ((from.chr.attributes & a.bit) == value) continue;
    a.writer(w, (para.chr.attributes & a.bit) == value ? 0 : a.bit, f);
  }
  if (from.fontIndex != to.fontIndex || from.chr.fontId != to.chr.fontId) {
    const bool asStyle = to.fontIndex == para.fontIndex && f.fontId == para.chr.fontId;
    CharFontWrite(w, asStyle || f.fontId == 0 ? 0 : kHasFont, f);
  }
  if (from.chr.size != f.size) CharSizeWrite(w, f.size == para.chr.size || f.size == 0 ? 0 : kHasSize, f);
  if (from.chr.offset != f.offset) CharOffsetWrite(w, f.offset == para.chr.offset ? 0 : kHasOffset, f);
  if (from.colorIndex != to.colorIndex || !SameColor(from.chr.color, f.color)) {
    const bool asStyle = to.colorIndex == para.colorIndex && SameColor(f.color, para.chr.color);
    CharColorWrite(w, asStyle ? 0 : kHasColor, f);
  }
}

WfwCharState WfwRunState(const WfwReader& r, const uint8_t* chpx, size_t length) {
  WfwCharState s = r.paragraph;
  s.justification = r.current.justification;
  if (length == 0) return s;
  const WfwChp chp = WfwChpDecode(chpx, length, r.fib.oldLayout);
  uint8_t& attributes = s.chr.attributes;
  if (chp.flags & kChpBold) attributes ^= kAttrBold;
  if (chp.flags & kChpItalic) attributes ^= kAttrItalic;
  if (chp.flags & kChpOutline) attributes ^= kAttrOutline;
  if (chp.flags & kChpHidden) attributes ^= kAttrHidden;
  if (chp.flags1 & kChpStrike) attributes ^= kAttrStrikeout;
  if (chp.flags & kChpCaps) s.capitals ^= 1;
  if (chp.flags & kChpSmallCaps) s.smallCapitals ^= 1;
  if (chp.given & kChpHasColor) {
    uint8_t red = 0, green = 0, blue = 0;
    if (WfwColorGet(chp.colorIndex, red, green, blue)) {
      s.colorIndex = chp.colorIndex;
      s.chr.color = ColorValue{red, green, blue, kColorGiven};
    }
  }
  if (chp.given & kChpHasFont) {
    s.fontIndex = chp.font;
    s.chr.fontId = r.fontIds[chp.font];
    s.chr.family = WfwFontFamily(chp.font, r.paragraph.chr.family);
  }
  if (chp.given & kChpHasSize) s.chr.size = static_cast<uint16_t>(chp.halfPoints * 10u);
  if (chp.given & kChpHasUnderline) {
    s.underlineKind = chp.underlineKind;
    attributes = static_cast<uint8_t>((attributes & ~kAttrUnderline) | (chp.underlineKind ? kAttrUnderline : 0));
  }
  if (chp.given & kChpHasPosition) s.chr.offset = static_cast<int16_t>(-chp.position * 10);
  return s;
}

uint32_t WfwChpxRunProcess(WfwReader& r, WfwPageStream& stream) {
  // A note reference's link ends a number of runs after its mark.
  if (r.linkCountdown != 0 && --r.linkCountdown == 0) WfwLinkClose(r);
  ByteCursor property = stream.RunProperty();
  const WfwChp chp = WfwChpDecode(property.data(), property.size(), r.fib.oldLayout);
  // A special character's run (field characters, note references, pictures)
  // writes no format; a picture's full CHPX gives its record's position.
  const bool special = property.size() > 1 && (chp.flags1 & kChpSpecial);
  if (special && property.size() >= (r.fib.oldLayout ? kChpOldSize : kChpSize)) {
    uint8_t c = 0;
    FilterContext* ctx = CurrentContext;
    // The picture's reference goes into the record its character opens.
    if (FileReadAt(r.input, stream.NextPosition(), &c, 1) == 1 && c == kPictureCharacter && ctx &&
        (ctx->textOn || WfwRecordOpen(r)))
      WfwPictureRead(r, chp.picturePos);
  }
  if (!special) {
    const WfwCharState next = WfwRunState(r, property.data(), property.size());
    WfwCharStateWrite(r, r.current, next);
    r.current = next;
  }
  stream.Advance();
  return 0;
}

}  // namespace lore
