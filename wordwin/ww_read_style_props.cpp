// A style's properties: its base style first, then its character property
// (CHPX) and its paragraph property list (PAPX) applied on top.
#include <cstring>

#include "framework/builders_fonts_tabs.h"
#include "framework/messages.h"
#include "wordwin/ww_read_chp.h"
#include "wordwin/ww_read_sprm.h"
#include "wordwin/ww_read_style_props.h"
#include "wordwin/ww_read_styles.h"

namespace lore {
namespace {

// Base styles nest at most this deep; a deeper chain builds from defaults.
constexpr int kBaseDepthMax = 256;

// A style PAPX: the style code and six bytes before the sprms.
constexpr size_t kPapxStyleHead = 1 + 6;

// A range of sprm codes, both ends included.
struct SprmMessage {
  uint8_t first;
  uint8_t last;
  const char* text;
};

// Sprms a style sheet should not hold, with the message each gets.
constexpr SprmMessage kSprmMessages[] = {
    {0, 0, "0 - Not Defined Papx"},
    {1, 1, "1 - Not Defined Papx"},
    {2, 2, "2 - Should not occur in STSH"},
    {3, 3, "Permute"},
    {4, 4, "4 - Only in Complex Files"},
    {10, 10, "10 - Only for MacWord"},
    {11, 11, "11 - Only for MacWord"},
    {18, 18, "18 - Papx Only in Complex Files"},
    {23, 23, "23 - Papx Only in Complex Files"},
    {24, 24, "24 - Table, should not be in STSH"},
    {25, 25, "25 - End of Row, should not be in STSH"},
    {37, 37, "37 - Not documented"},
    {44, 44, "44 - Not documented"},
    {45, 45, "45 - wHeightAbs no description"},
    {46, 46, "46 - Not documented"},
    {50, 52, "5? - Not Documented"},
    {56, 56, "56 - Not defined"},
    {57, 57, "57 - Complex Files only"},
    {58, 58, "58 - Complex Files only"},
    {59, 59, "59 - Not defined"},
    {60, 67, "6? - Complex Files only"},
    {70, 70, "70 - Complex Files only"},
    {75, 75, "75 - Complex Files only"},
    {77, 77, "77 - Complex Files only"},
    {78, 78, "78 - Complex Files only"},
    {79, 93, "8? - Not Defined"},
    {94, 94, "94 - Pic - not in STSH"},
    {95, 95, "95 - Complex Files only"},
    {96, 96, "96 - Pic.brcTop not in STSH"},
    {97, 97, "97 - Pic.brcLeft not in STSH"},
    {98, 98, "98 - Pic.brcBottom not in STSH"},
    {99, 99, "99 - Pic.brcRight not in STSH"},
    {100, 114, "1?? - Not Defined"},
    {138, 138, "138 - Not Defined"},
    {146, 255, "??? - Not a defined Papx"},
};

// Returns null for a sprm that needs no message. A message does not by itself keep the sprm from
// being applied; WfwStyleSprmsApply decides that from its operand form.
const char* SprmMessageOf(uint8_t sprm) {
  for (const SprmMessage& m : kSprmMessages)
    if (sprm >= m.first && sprm <= m.last) return m.text;
  return nullptr;
}

// Writes the font to the definition and to the character state, so that later runs are compared
// with what the style shows. The family held so far goes into the lookup along with the index.
void FontApply(WfwReader& r, ParaStyleDef& out, WfwCharState& s, uint8_t index) {
  out.format.chr.family = WfwFontFamily(index, out.format.chr.family);
  out.format.chr.fontId = r.fontIds[index];
  s.chr.fontId = r.fontIds[index];
  s.chr.family = out.format.chr.family;
  s.fontIndex = index;
}

// The bit is flipped in the character state and then copied to the definition, so the two agree
// afterwards whatever the definition held. A bold base with the bold bit given yields a style that
// is not bold.
void AttributeToggle(ParaStyleDef& out, WfwCharState& s, uint8_t bit) {
  s.chr.attributes = static_cast<uint8_t>(s.chr.attributes ^ bit);
  out.format.chr.attributes = static_cast<uint8_t>((out.format.chr.attributes & ~bit) | (s.chr.attributes & bit));
}

// Unlike the toggles this sets an absolute value: kind 0 switches an inherited underline off, and
// another kind switches it on and is remembered.
void UnderlineSet(ParaStyleDef& out, WfwCharState& s, uint8_t kind) {
  const uint8_t on = kind != 0 ? kAttrUnderline : 0;
  s.underlineKind = kind;
  s.chr.attributes = static_cast<uint8_t>((s.chr.attributes & ~kAttrUnderline) | on);
  out.format.chr.attributes = static_cast<uint8_t>((out.format.chr.attributes & ~kAttrUnderline) | on);
}

// Index 0 and indexes without a color leave the inherited color in place.
void ColorApply(ParaStyleDef& out, WfwCharState& s, uint8_t index) {
  uint8_t red = 0, green = 0, blue = 0;
  if (index == 0 || !WfwColorGet(index, red, green, blue)) return;
  out.format.chr.color = ColorValue{red, green, blue, kColorGiven};
  s.chr.color = out.format.chr.color;
  s.colorIndex = index;
}

// Applies a decoded CHPX over what the base style left in out and in the character state. Flag
// bits are differences from the base; color, font, size, underline and position replace the base's
// value when marked as given.
void StyleChpApply(WfwReader& r, ParaStyleDef& out, uint8_t stc, const WfwChp& chp) {
  WfwCharState& s = r.styleCharStates[stc];
  struct Toggle {
    uint8_t chpBit;
    uint8_t attribute;
  };
  static constexpr Toggle kToggles[] = {
      {kChpBold, kAttrBold}, {kChpItalic, kAttrItalic}, {kChpOutline, kAttrOutline}, {kChpHidden, kAttrHidden}};
  for (const Toggle& t : kToggles)
    if (chp.flags & t.chpBit) AttributeToggle(out, s, t.attribute);
  // The strike bit is in the second flag byte, so it counts only if the property is long enough to
  // hold that byte.
  if (chp.length > 1 && (chp.flags1 & kChpStrike)) AttributeToggle(out, s, kAttrStrikeout);
  if (chp.flags & kChpCaps) s.capitals ^= 1;
  if (chp.flags & kChpSmallCaps) s.smallCapitals ^= 1;
  // Properties of one or two bytes carry flags alone; the values below need a longer one.
  if (chp.length <= 2) return;
  if (chp.given & kChpHasColor) ColorApply(out, s, chp.colorIndex);
  if (chp.given & kChpHasFont) FontApply(r, out, s, chp.font);
  if (chp.given & kChpHasSize) {
    // Half points to twentieths of a point: 24 becomes 240.
    out.format.chr.size = static_cast<uint16_t>(chp.halfPoints * 10u);
    s.chr.size = out.format.chr.size;
  }
  if (chp.given & kChpHasUnderline) UnderlineSet(out, s, chp.underlineKind);
  if (chp.given & kChpHasPosition) {
    // A raised position is positive in the property but negative as an offset: 6 half points up
    // become -60.
    out.format.chr.offset = static_cast<int16_t>(-chp.position * 10);
    s.chr.offset = out.format.chr.offset;
  }
}

// Border of the older form (30 to 33): width from bits 6-8, spacing from
// bits 9-13.
void OldBorderSet(BorderFormat& b, size_t side, uint16_t v) {
  // Widths 0 to 5 count in steps of 20, while 6 and 7 are special codes for 40 and 20. For v =
  // 0x0440 the width code is 1, giving 20, and the spacing is 2 * 20 = 40.
  const unsigned w = (v >> 6) & 7;
  b.widths[side] = static_cast<uint16_t>(w == 6 ? 40 : w == 7 ? 20 : w * 20);
  b.spacings[side] = static_cast<uint16_t>(((v >> 9) & 0x1F) * 20);
}

// Bits 0-2 hold the width in steps of 15, dropped to 0 when bits 3-4 are clear; bits 6-10 hold the
// color and the top five the spacing. For v = 0x084A that is width 2 * 15 = 30, color 1 and
// spacing 20. The line color is one value for the whole border, so the last side that brings a
// color decides it.
void BorderSet(BorderFormat& b, size_t side, uint16_t v) {
  b.widths[side] = static_cast<uint16_t>(((v >> 3) & 3) == 0 ? 0 : (v & 7) * 15);
  uint8_t red = 0, green = 0, blue = 0;
  const uint8_t color = static_cast<uint8_t>((v >> 6) & 0x1F);
  if (color != 0 && WfwColorGet(color, red, green, blue)) b.lineColor = ColorValue{red, green, blue, kColorGiven};
  b.spacings[side] = static_cast<uint16_t>((v >> 11) * 20);
}

// Both border groups, 30 to 33 and 38 to 41, list the sides in this order.
constexpr size_t kSideOfSprm[4] = {kBorderTop, kBorderLeft, kBorderBottom, kBorderRight};

}  // namespace

// The operand holds a count and the positions to remove, then a count, the positions and the type
// bytes to add. Removal comes first, so a stop in both lists ends up present with its new type.
void WfwTabsChange(ParaFormat& p, ByteCursor operand) {
  uint8_t removed = 0;
  if (!operand.U8(removed)) return;
  for (uint8_t i = 0; i < removed; ++i) {
    uint16_t pos = 0;
    if (!operand.U16le(pos)) return;
    ParaTabRemove(p, static_cast<int16_t>(pos));
  }
  uint8_t added = 0;
  // A count above kMaxTabs adds nothing; removals already made stay.
  if (!operand.U8(added) || added > kMaxTabs) return;
  // Both blocks are taken before the first stop is added, so a cut-off operand adds no partial
  // list.
  ByteCursor positions = operand.Take(2u * added);
  ByteCursor types = operand.Take(added);
  if (!positions.ok() || !types.ok()) return;
  for (uint8_t i = 0; i < added; ++i) {
    uint16_t pos = 0;
    uint8_t t = 0;
    positions.U16le(pos);
    types.U8(t);
    uint8_t type = static_cast<uint8_t>(t & 7);
    if (type == 4) type = 0;
    const unsigned leader = (t >> 3) & 7;
    // Leaders 1 to 3 become 0x20, 0x30 and 0x40 above the alignment, and other leaders are
    // dropped. A type byte of 0x0A has alignment 2 and leader 1, giving 0x22.
    if (leader >= 1 && leader <= 3) type = static_cast<uint8_t>(type + 0x10 * (leader + 1));
    ParaTabAdd(p, static_cast<int16_t>(pos), type);
  }
}

// The result tells whether the sprm is a paragraph property handled here, not whether a value
// changed: a justify sprm without its byte still returns true.
bool WfwParaSprmApply(ParaFormat& p, uint8_t sprm, ByteCursor operand) {
  uint8_t b = 0;
  uint16_t w = 0;
  const bool hasByte = operand.size() >= 1 && operand.Window(0, 1).Peek(b);
  if (operand.size() >= 2) w = LoadU16le(operand.data());
  switch (sprm) {
    case 5:
      if (hasByte) p.justify = b;
      return true;
    case 15:
      WfwTabsChange(p, operand);
      return true;
    case 16:
      p.rightIndent = static_cast<int16_t>(w);
      return true;
    case 17:
      p.leftIndent = static_cast<int16_t>(w);
      return true;
    case 19:
      p.firstIndent = static_cast<int16_t>(w);
      return true;
    case 20:
      // The word is signed; zero and negative heights are stored as 0.
      p.lineHeight = static_cast<int16_t>(w) > 0 ? w : 0;
      return true;
    case 21:
      p.spaceBefore = w;
      return true;
    case 22:
      p.spaceAfter = w;
      return true;
    case 28:
      // A zero width keeps the one already set.
      if (w != 0) p.width = w;
      return true;
    case 30: case 31: case 32: case 33:
      OldBorderSet(p.border, kSideOfSprm[sprm - 30], w);
      return true;
    case 38: case 39: case 40: case 41:
      BorderSet(p.border, kSideOfSprm[sprm - 38], w);
      return true;
    case 47: {
      uint8_t red = 0, green = 0, blue = 0;
      if (WfwColorGet(static_cast<uint8_t>((w >> 5) & 0x1F), red, green, blue))
        p.border.shading = ColorValue{red, green, blue, kColorGiven};
      return true;
    }
    default:
      return false;
  }
}

void WfwStyleDefine(WfwReader& r, ParaStyleDef& out, uint8_t stc) { WfwStyleDefineAt(r, out, stc, 0); }

// Builds a style once and caches it. The base is defined first by recursion, then the CHPX and the
// PAPX are laid over its result, and the character state follows the same path.
void WfwStyleDefineAt(WfwReader& r, ParaStyleDef& out, uint8_t stc, int depth) {
  if (r.styleDefs[stc]) {
    out = *r.styleDefs[stc];
    return;
  }
  // Marks the style so that a cycle is noticed. If 5 is based on 7 and 7 on 5, defining 5 recurses
  // into 7, which finds 5 marked and starts from defaults; 5 is then built on 7.
  r.styleInProgress.set(stc);
  WfwCharState& s = r.styleCharStates[stc];
  const size_t index = r.sheet.IndexOf(stc);
  if (stc == kStcNoName) {
    ParaStyleDefNew(&out);
    out.format.chr.size = s.chr.size;
    WfwStyleBuiltinDefine(r, out, stc);
  } else {
    // The base first; a cycle or a chain too deep starts from defaults.
    const uint8_t base = r.sheet.Has(index) ? r.sheet.bases[index] : kStyleNoBase;
    if (base != stc && !r.styleInProgress.test(base) && depth < kBaseDepthMax) {
      WfwStyleDefineAt(r, out, base, depth + 1);
      // Copied after the recursion, which is what fills in the base's character state.
      r.styleCharStates[stc] = r.styleCharStates[base];
    } else {
      ParaStyleDefNew(&out);
      r.styleCharStates[stc] = WfwStyleCharStateInit();
      out.format.chr.size = r.styleCharStates[stc].chr.size;
    }
    const WfwStyleEntry chpx = r.sheet.Chpx(index);
    // A standard style with an empty or absent CHPX gets the built-in properties. For other styles
    // an empty CHPX is decoded as it is and an absent one leaves the base's look.
    if ((chpx.length == 0 || chpx.length == kStyleEntryNone) && (stc == kStcNormal || stc >= kStcNoName)) {
      WfwStyleBuiltinDefine(r, out, stc);
    } else if (chpx.length != kStyleEntryNone) {
      ByteCursor c = r.sheet.Bytes(chpx);
      StyleChpApply(r, out, stc, WfwChpDecode(c.data(), c.size(), r.fib.oldLayout));
    }
    const WfwStyleEntry papx = r.sheet.Papx(index);
    if (papx.length != kStyleEntryNone) {
      ByteCursor c = r.sheet.Bytes(papx);
      uint8_t stored = 0;
      // A differing style code is reported, but the list is still applied to stc.
      if (c.U8(stored) && stored != stc) MessageReport("Stc numbers do not match.");
      // The style code has been read already, so six bytes remain before the sprms. A list too
      // short for them applies nothing.
      if (c.Skip(kPapxStyleHead - 1)) WfwStyleSprmsApply(r, out, stc, c);
    }
  }
  // Stored once complete, so later calls and styles based on this one take the copy above.
  r.styleDefs[stc].reset(new ParaStyleDef(out));
  r.styleInProgress.reset(stc);
}

// Reads sprms until the bytes run out. Character sprms change both the definition and the
// character state; the rest go to the paragraph format.
void WfwStyleSprmsApply(WfwReader& r, ParaStyleDef& out, uint8_t stc, ByteCursor& c) {
  WfwCharState& s = r.styleCharStates[stc];
  uint8_t sprm = 0;
  while (c.U8(sprm)) {
    if (const char* text = SprmMessageOf(sprm)) {
      MessageReport(text);
      // The permutation's operand and sprms without a known operand are read
      // on as sprms.
      if (sprm == 3 || SprmOperandOf(sprm).form == SprmForm::kUnknown) continue;
    }
    ByteCursor operand;
    // Without a whole operand the start of the next sprm is unknown, so the rest of the list is
    // given up.
    if (!SprmOperandTake(sprm, c, operand)) return;
    uint8_t b = 0;
    operand.Window(0, 1).Peek(b);
    switch (sprm) {
      case 68:
        if (operand.size() >= 1) FontApply(r, out, s, b);
        break;
      case 69:
        UnderlineSet(out, s, b);
        break;
      case 73:
        ColorApply(out, s, b);
        break;
      case 74:
        out.format.chr.size = static_cast<uint16_t>(b * 10u);
        s.chr.size = out.format.chr.size;
        break;
      case 76:
        // The operand is a signed byte: 0xFA is -6, a lowered position, and gives an offset of 60.
        out.format.chr.offset = static_cast<int16_t>(-static_cast<int8_t>(b) * 10);
        s.chr.offset = out.format.chr.offset;
        break;
      default:
        // The result is not needed: the operand has been consumed, so a sprm not handled there is
        // passed over and reading goes on at the next.
        WfwParaSprmApply(out.format.para, sprm, operand);
        break;
    }
  }
}

}  // namespace lore
