/*
 * Turns Word for DOS character properties into format tokens on the output stream, one property at
 * a time, picked by its change bit. Taking a property over first updates the reader's current
 * character properties and then writes the token; restating writes tokens from those current
 * properties and leaves them as they are. Both go through one switch that fills the reader's
 * scratch format and hands it to the matching writer.
 */
#include "worddos/dos_char_tokens.h"

#include "framework/builders_fonts_tabs.h"
#include "framework/small_builders.h"
#include "framework/stream_writer.h"
#include "worddos/dos_text.h"

namespace lore {

void DosCharTokenWrite(DosReader& r, uint16_t bit, const DosCharProps& p) {
  using namespace chp_change;
  // The scratch format keeps what earlier calls put into it, so each case sets its own field just
  // before its writer runs.
  CharFormat& f = r.scratch;
  StreamWriter& w = DosStream();
  switch (bit) {
    case kBold:
      CharBoldSet(&f, p.bold);
      CharBoldWrite(w, kAttrBold, f);
      break;
    case kItalic:
      CharItalicSet(&f, p.italic);
      CharItalicWrite(w, kAttrItalic, f);
      break;
    case kFont: {
      const DosFont font = DosFontOf(p.font);
      CharFontIdSet(f, font.name);
      f.family = font.family;
      f.charSet = 0;
      CharFontWrite(w, kHasFont, f);
      break;
    }
    case kSize:
      // The stored size is scaled by ten: 24 becomes 240.
      f.size = static_cast<uint16_t>(p.size * 10);
      CharSizeWrite(w, kHasSize, f);
      break;
    case kUnderline:
      CharUnderlineSet(&f, p.underline || p.doubleUnderline);
      CharUnderlineWrite(w, kAttrUnderline, f);
      break;
    case kStrikeout:
      CharStrikeoutSet(&f, p.strikeout);
      CharStrikeoutWrite(w, kAttrStrikeout, f);
      break;
    case kHidden:
      CharHiddenSet(&f, p.hidden);
      CharHiddenWrite(w, kAttrHidden, f);
      break;
    case kPosition:
      CharOffsetSet(&f, DosPositionToTwips(p.position));
      CharOffsetWrite(w, kHasOffset, f);
      break;
    case kColor: {
      const DosRgb c = DosColorOf(p.color);
      f.color = ColorValue{c.red, c.green, c.blue, kColorGiven};
      CharColorWrite(w, kHasColor, f);
      break;
    }
    default:
      break;
  }
}

void DosCharTake(DosReader& r, uint16_t bit, const DosCharProps& from) {
  using namespace chp_change;
  DosCharProps& cur = r.currentChar;
  switch (bit) {
    case kBold: cur.bold = from.bold; break;
    case kItalic: cur.italic = from.italic; break;
    case kFont: cur.font = from.font; break;
    case kSize: cur.size = from.size; break;
    // Both kinds of underline are folded into the one flag, which DosCharRestate later compares
    // with the style's.
    case kUnderline: cur.underline = from.underline || from.doubleUnderline; break;
    case kStrikeout: cur.strikeout = from.strikeout; break;
    case kHidden: cur.hidden = from.hidden; break;
    case kPosition: cur.position = from.position; break;
    case kColor: cur.color = from.color; break;
    // An unknown bit returns before the token call, so neither the properties nor the stream
    // change.
    default: return;
  }
  DosCharTokenWrite(r, bit, from);
}

void DosCharRestate(DosReader& r) {
  using namespace chp_change;
  const DosCharProps& cur = r.currentChar;
  // A style number of kUsageCharStyles or more falls back to entry 0 instead of indexing with it.
  const uint8_t style = r.currentCharStyle < kUsageCharStyles ? r.currentCharStyle : 0;
  const DosCharProps& base = r.styles.charTable[style];
  if (cur.bold != base.bold) DosCharTokenWrite(r, kBold, cur);
  if (cur.italic != base.italic) DosCharTokenWrite(r, kItalic, cur);
  if (cur.font != base.font) DosCharTokenWrite(r, kFont, cur);
  if (cur.size != base.size) DosCharTokenWrite(r, kSize, cur);
  if (cur.underline != base.underline) DosCharTokenWrite(r, kUnderline, cur);
  if (cur.strikeout != base.strikeout) DosCharTokenWrite(r, kStrikeout, cur);
  if (cur.hidden != base.hidden) DosCharTokenWrite(r, kHidden, cur);
  if (cur.position != base.position) DosCharTokenWrite(r, kPosition, cur);
  if (cur.color != base.color) DosCharTokenWrite(r, kColor, cur);
}

}  // namespace lore
