/*
 * Translates Word for DOS property records between packed bytes and plain structs, checks the
 * 128-byte pages that hold them, and maps stored font, colour, position and shading codes to
 * usable values. Each decoder and its encoder go through the same offsets in chp or pap, so a
 * change to a field's layout has to be made on both sides. A parsed page gives a run's record as a
 * pointer and a length, the same pair the decoders take. Nothing here keeps state between calls.
 */
#include "worddos/dos_props.h"

#include <cstdio>
#include <cstring>

#include "platform/bytes.h"

namespace lore {
namespace {

uint8_t Bit(bool on, uint8_t bit) { return on ? bit : 0; }

}  // namespace

// ---- Character properties ---------------------------------------------------

bool DosCharProps::operator==(const DosCharProps& o) const {
  return styled == o.styled && usage == o.usage && bold == o.bold && italic == o.italic &&
         font == o.font && size == o.size && underline == o.underline && strikeout == o.strikeout &&
         doubleUnderline == o.doubleUnderline && capitals == o.capitals && special == o.special &&
         hidden == o.hidden && position == o.position && color == o.color;
}

DosCharProps ChpDecode(const uint8_t* bytes, size_t stored) {
  DosCharProps p;
  if (!bytes) return p;
  // Each field below is read only if its byte lies within n, so a record of 2 bytes sets style and
  // font but keeps size 24 and position 0 from the defaults.
  const size_t n = stored < kChpSize ? stored : kChpSize;
  if (n > chp::kStyle) {
    p.styled = (bytes[chp::kStyle] & chp::kStyledBit) != 0;
    p.usage = static_cast<uint8_t>(bytes[chp::kStyle] >> 1);
  }
  if (n > chp::kFont) {
    p.bold = (bytes[chp::kFont] & chp::kBoldBit) != 0;
    p.italic = (bytes[chp::kFont] & chp::kItalicBit) != 0;
    p.font = static_cast<uint8_t>(bytes[chp::kFont] >> 2);
  }
  if (n > chp::kSize) p.size = bytes[chp::kSize];
  if (n > chp::kLines) {
    const uint8_t b = bytes[chp::kLines];
    p.underline = (b & chp::kUnderlineBit) != 0;
    p.strikeout = (b & chp::kStrikeoutBit) != 0;
    p.doubleUnderline = (b & chp::kDoubleUnderlineBit) != 0;
    p.capitals = static_cast<uint8_t>((b & chp::kCapitalsMask) >> 4);
    p.special = (b & chp::kSpecialBit) != 0;
    p.hidden = (b & chp::kHiddenBit) != 0;
  }
  if (n > chp::kPosition) p.position = static_cast<int8_t>(bytes[chp::kPosition]);
  if (n > chp::kColor) p.color = static_cast<uint8_t>(bytes[chp::kColor] & chp::kColorMask);
  return p;
}

std::array<uint8_t, kChpSize> ChpEncode(const DosCharProps& p) {
  // Each value is cut to the width of its field so that it can't spill into neighbouring bits.
  // Bytes 4 and 7 have no field and stay 0, so encoding a decoded record need not give back its
  // original bytes.
  std::array<uint8_t, kChpSize> b{};
  b[chp::kStyle] = static_cast<uint8_t>(Bit(p.styled, chp::kStyledBit) | (p.usage << 1));
  b[chp::kFont] = static_cast<uint8_t>(Bit(p.bold, chp::kBoldBit) | Bit(p.italic, chp::kItalicBit) |
                                       ((p.font & 0x3F) << 2));
  b[chp::kSize] = p.size;
  b[chp::kLines] = static_cast<uint8_t>(
      Bit(p.underline, chp::kUnderlineBit) | Bit(p.strikeout, chp::kStrikeoutBit) |
      Bit(p.doubleUnderline, chp::kDoubleUnderlineBit) | ((p.capitals & 3) << 4) |
      Bit(p.special, chp::kSpecialBit) | Bit(p.hidden, chp::kHiddenBit));
  b[chp::kPosition] = static_cast<uint8_t>(p.position);
  b[chp::kColor] = static_cast<uint8_t>(p.color & chp::kColorMask);
  return b;
}

// The round trip does the trimming: encoding all 8 bytes and decoding only the first `stored` lets
// the length checks of ChpDecode restore the defaults. With `stored` 2, a size of 30 goes back to
// 24. Values wider than their field are masked on the way, even when `stored` is 8.
void ChpComplete(DosCharProps& p, size_t stored) {
  const std::array<uint8_t, kChpSize> bytes = ChpEncode(p);
  p = ChpDecode(bytes.data(), stored);
}

uint16_t ChpCompare(DosCharProps& next, const DosCharProps& current, size_t stored) {
  // Has to come first: the bits must describe the values `next` ends up with, as it is changed in
  // place for the caller.
  ChpComplete(next, stored);
  using namespace chp_change;
  // A run that differs only in bold and size gives 0x0002 | 0x0010 = 0x0012.
  uint16_t mask = 0;
  if (next.styled || next.usage != current.usage) mask |= kStyle;
  if (next.bold != current.bold) mask |= kBold;
  if (next.italic != current.italic) mask |= kItalic;
  if (next.font != current.font) mask |= kFont;
  if (next.size != current.size) mask |= kSize;
  if (next.underline != current.underline) mask |= kUnderline;
  if (next.strikeout != current.strikeout) mask |= kStrikeout;
  if (next.doubleUnderline != current.doubleUnderline) mask |= kDoubleUnderline;
  if (next.special != current.special) mask |= kSpecial;
  if (next.hidden != current.hidden) mask |= kHidden;
  if (next.position != current.position) mask |= kPosition;
  if (next.color != current.color) mask |= kColor;
  return mask;
}

// ---- Paragraph properties ---------------------------------------------------

void PapDefaultsSet(DosParaProps& props) { props = DosParaProps{}; }

DosParaProps PapDecode(const uint8_t* bytes, size_t stored) {
  DosParaProps p;
  if (!bytes) return p;
  uint8_t b[kPapSize];
  // The stored bytes are laid over an encoded default record because a short record may cut a word
  // in half: with `stored` 11 the low byte of the line height comes from the record and the high
  // byte stays 0xFF from 0xFFB0. It also lets the code below read every offset without a length
  // check.
  const std::array<uint8_t, kPapSize> defaults = PapEncode(p);
  std::memcpy(b, defaults.data(), kPapSize);
  std::memcpy(b, bytes, stored < kPapSize ? stored : kPapSize);
  using namespace pap;
  p.styled = (b[kStyle] & 0x01) != 0;
  p.usage = static_cast<uint8_t>(b[kStyle] >> 1);
  p.justify = static_cast<uint8_t>(b[kJustify] & 0x03);
  p.rightIndent = static_cast<int16_t>(LoadU16le(b + kRightIndent));
  p.leftIndent = static_cast<int16_t>(LoadU16le(b + kLeftIndent));
  p.firstIndent = static_cast<int16_t>(LoadU16le(b + kFirstIndent));
  p.lineHeight = LoadU16le(b + kLineHeight);
  p.spaceBefore = LoadU16le(b + kSpaceBefore);
  p.spaceAfter = LoadU16le(b + kSpaceAfter);
  p.runningHead = static_cast<uint8_t>(b[kBorder] & kRunningHeadMask);
  p.borderType = static_cast<uint8_t>((b[kBorder] >> 4) & 0x03);
  p.thickness = static_cast<uint8_t>(b[kBorder] >> 6);
  p.sides = static_cast<uint8_t>(b[kSides] & 0x0F);
  p.borderColor = static_cast<uint8_t>((b[kSides] >> 4) & 0x07);
  p.shading = static_cast<uint8_t>(b[kShading] & 0x7F);
  p.shadingColor = static_cast<uint8_t>((b[kShadingColor] >> 4) & 0x07);
  p.borderSpacing = LoadU16le(b + kBorderSpacing);
  for (size_t i = 0; i < kPapTabs; ++i) {
    const uint8_t* t = b + kTabs + i * kTabSize;
    p.tabs[i].position = LoadU16le(t);
    p.tabs[i].type = t[2];
  }
  return p;
}

std::array<uint8_t, kPapSize> PapEncode(const DosParaProps& p) {
  // Bytes without a field (2, 3, the fourth byte of each tab stop, and 102 to 107) keep the 0 set
  // here.
  std::array<uint8_t, kPapSize> a{};
  uint8_t* b = a.data();
  using namespace pap;
  b[kStyle] = static_cast<uint8_t>((p.styled ? 1 : 0) | (p.usage << 1));
  b[kJustify] = static_cast<uint8_t>(p.justify & 0x03);
  StoreU16le(b + kRightIndent, static_cast<uint16_t>(p.rightIndent));
  StoreU16le(b + kLeftIndent, static_cast<uint16_t>(p.leftIndent));
  StoreU16le(b + kFirstIndent, static_cast<uint16_t>(p.firstIndent));
  StoreU16le(b + kLineHeight, p.lineHeight);
  StoreU16le(b + kSpaceBefore, p.spaceBefore);
  StoreU16le(b + kSpaceAfter, p.spaceAfter);
  // Running head 1, border type 2 and thickness 1 pack to 0x01 | 0x20 | 0x40 = 0x61.
  b[kBorder] = static_cast<uint8_t>((p.runningHead & kRunningHeadMask) | ((p.borderType & 3) << 4) |
                                    ((p.thickness & 3) << 6));
  b[kSides] = static_cast<uint8_t>((p.sides & 0x0F) | ((p.borderColor & 7) << 4));
  b[kShading] = static_cast<uint8_t>(p.shading & 0x7F);
  b[kShadingColor] = static_cast<uint8_t>((p.shadingColor & 7) << 4);
  StoreU16le(b + kBorderSpacing, p.borderSpacing);
  for (size_t i = 0; i < kPapTabs; ++i) {
    uint8_t* t = b + kTabs + i * kTabSize;
    StoreU16le(t, p.tabs[i].position);
    t[2] = p.tabs[i].type;
  }
  return a;
}

// ---- Property pages ---------------------------------------------------------

bool DosPropertyPageParse(const uint8_t (&bytes)[128], uint32_t textEnd, size_t maxLength,
                          DosPropertyPage& page) {
  using namespace prop_page;
  page = DosPropertyPage{};
  std::memcpy(page.bytes, bytes, sizeof page.bytes);
  ByteCursor c(page.bytes, sizeof page.bytes);
  const uint8_t count = page.bytes[kCount];
  // Bounds the writes to runs[] and keeps the run table clear of the count byte: 20 runs end at 4
  // + 20 * 6 = 124.
  if (count > kMaxRuns) return false;
  uint32_t start = 0;
  c.U32le(start);
  page.firstStart = start < textEnd ? start : textEnd;
  uint32_t previous = page.firstStart;
  for (size_t i = 0; i < count; ++i) {
    uint32_t limit = 0;
    uint16_t property = 0;
    if (!c.U32le(limit) || !c.U16le(property)) return false;
    if (limit > textEnd) limit = textEnd;
    // Equal limits pass, so runs clipped to textEnd become empty ones instead of failing the page.
    if (limit < previous) return false;
    DosRun& run = page.runs[i];
    run.limit = limit;
    previous = limit;
    if (property == kNoProperty) continue;
    // The length byte and its bytes lie before the count byte.
    const size_t at = kPropertyBase + property;
    // Both checks are needed: this one before the length byte may be read, the next because that
    // length is itself file data. Once they pass, `at` is below 127 and fits the narrower run
    // field.
    if (!RangeFits(at, 1, kCount)) return false;
    const uint8_t length = page.bytes[at];
    if (!RangeFits(at + 1, length, kCount)) return false;
    run.property = static_cast<uint16_t>(at);
    run.length = static_cast<uint8_t>(length < maxLength ? length : maxLength);
  }
  // Set only on success, so a page that failed part way shows a count of 0.
  page.count = count;
  return true;
}

// ---- Tables -------------------------------------------------------------------

DosFont DosFontOf(uint8_t code) {
  DosFont f{};
  // Masking puts every code in one of the ranges below. The default code 16 gives Times New Roman,
  // whose 15 characters and NUL just fill the 16-byte name.
  code = static_cast<uint8_t>(code & 0x3F);
  if (code < 16) {
    std::snprintf(f.name, sizeof f.name, "Courier");
    f.family = 3;
  } else if (code < 32) {
    std::snprintf(f.name, sizeof f.name, "Times New Roman");
    f.family = 1;
  } else if (code < 40) {
    std::snprintf(f.name, sizeof f.name, "Script");
    f.family = 4;
  } else if (code < 48) {
    std::snprintf(f.name, sizeof f.name, "foreign %c", 'a' + (code - 40));
    f.family = 0;
  } else if (code < 56) {
    std::snprintf(f.name, sizeof f.name, "decor %c", 'a' + (code - 48));
    f.family = 5;
  } else {
    std::snprintf(f.name, sizeof f.name, "Symbol");
    f.family = 5;
  }
  return f;
}

DosRgb DosColorOf(uint8_t index) {
  static constexpr DosRgb kColors[8] = {{0, 0, 0},     {255, 0, 0},   {0, 255, 0},   {0, 0, 255},
                                        {255, 0, 255}, {255, 0, 255}, {255, 255, 0}, {255, 255, 255}};
  return kColors[index & 7];
}

// A half point is 10 twips and the sign flips, so 6 gives -60. Only exactly 12 and -12 are
// special: 11 gives -110, but 12 gives -60.
int16_t DosPositionToTwips(int8_t position) {
  if (position == 12) return -60;
  if (position == -12) return 60;
  return static_cast<int16_t>(position * -10);
}

// Blends from white at 0 percent to c at 100: a component of 0 at 25 percent gives 255 - 63 = 192.
// A stored percentage can reach 127, and without the clamp 255 - 323 would go negative and wrap in
// the cast.
uint8_t DosShadingComponent(uint8_t c, uint8_t percent) {
  const int p = percent > 100 ? 100 : percent;
  return static_cast<uint8_t>(255 - ((255 - c) * p) / 100);
}

}  // namespace lore
