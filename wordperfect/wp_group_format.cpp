/*
 * Turns the format groups 0xD0, 0xD1, 0xD2 and 0xD4 into formatting tokens on the running stream.
 * The paragraph, font and colour handlers copy the group's data into a local buffer through
 * GroupRead and leave state and output alone when that fails. Otherwise they convert the values,
 * update the scratch paragraph or character format and write the token from it. Box options write
 * no token: they change the box defaults that later boxes of the same kind use. Embedded codes go
 * back through the code dispatch.
 */
#include "wordperfect/wp_group_format.h"

#include <cstring>

#include "framework/builders_fonts_tabs.h"
#include "platform/bytes.h"
#include "wordperfect/wp_group_tables.h"

namespace lore {

namespace {

// 0xD0 subfunctions and their data.
constexpr uint8_t kSubLineHeight = 0;
constexpr size_t kLineHeightNew = 2;
constexpr uint8_t kSubMargins = 1;
constexpr size_t kMarginNewLeft = 4;
constexpr size_t kMarginNewRight = 6;
constexpr uint8_t kSubLineSpacing = 2;
constexpr size_t kSpacingNewFraction = 2;
constexpr size_t kSpacingNewWhole = 3;
constexpr uint8_t kSubTabSet = 4;
constexpr size_t kTabSetSize = 100;   // 40 position words, 20 type bytes
constexpr size_t kTabSetNew = kTabSetSize;
constexpr size_t kTabTypes = 80;      // type bytes inside a set
constexpr uint16_t kTabSetEnd = 0xFFFF;
constexpr uint8_t kTabTypeNone = 15;
constexpr int32_t kTabMarginTwips = 1440;  // stops are measured from the page edge
constexpr uint16_t kDefaultTabStep = 600;  // WordPerfect's default: every half inch
constexpr size_t kDefaultTabsChecked = 10;
// Five type bytes cover the same ten stops as the ten position words, because a type byte holds
// two stops.
constexpr size_t kDefaultTypesChecked = 5;
constexpr uint8_t kSubJustify = 6;
constexpr size_t kJustifyNew = 1;

// 0xD1.
constexpr uint8_t kSubColour = 0;
constexpr size_t kColourNew = 3;
constexpr uint8_t kSubFont = 1;
constexpr size_t kFontDescriptorSize = 31;
constexpr size_t kFontItalic = 11;   // word, non-zero for an italic font
constexpr size_t kFontFlags = 15;
constexpr size_t kFontNumber = 25;
constexpr size_t kFontSize50ths = 28;
constexpr size_t kFontBoldByte = 30;
constexpr uint8_t kFontBoldBit = 0x80;
constexpr uint8_t kFamilySymbol = 5;
constexpr uint8_t kCharSetSymbol = 3;
constexpr uint8_t kCharSetText = 1;

// 0xD2 box options: 22 bytes at 62.
constexpr uint8_t kSubBoxOptionsFirst = 5;
constexpr uint8_t kSubBoxOptionsLast = 9;
constexpr uint8_t kSubTableDefine = 11;
constexpr size_t kBoxOptions = 62;
constexpr size_t kBoxOptionsSize = 22;
constexpr size_t kBoxShading = 1;
constexpr size_t kBoxTopBottom = 2;
constexpr size_t kBoxLeftRight = 3;
constexpr size_t kBoxSpacingLeft = 14;
constexpr size_t kBoxSpacingRight = 16;
constexpr size_t kBoxSpacingTop = 18;
constexpr size_t kBoxSpacingBottom = 20;

// Line width in twips of each border style.
constexpr std::array<uint16_t, 16> kBorderStyleWidth = {0, 21, 42, 21, 21, 63, 84, 0,
                                                        0, 0,  0,  0,  0,  0,  0,  0};
// BoxOptions indexes this table with an unchecked nibble, 0 to 15, so it must keep all sixteen
// entries.
static_assert(kBorderStyleWidth.size() == 16, "one width per 4-bit border style");

// 0xD4.
constexpr uint8_t kSubEmbeddedCodes = 4;
constexpr size_t kEmbeddedSkip = 2;  // a word before the codes

// Font flag bit, first set wins → name used when the number has none yet,
// and family.
struct FontFlagEntry {
  uint8_t bit;
  const char* name;
  uint8_t family;
};
constexpr std::array<FontFlagEntry, 5> kFontFlagTable = {{
    {0x01, "Courier New", 3},
    {0x04, "Symbol", 5},
    {0x10, "Times New Roman", 2},
    {0x20, "Helvetica", 1},
    {0x40, "Script", 4},
}};
constexpr FontFlagEntry kFontFlagDefault = {0, "Times New Roman", 2};

// Table order decides when several bits are set: flags 0x05 give Courier New, not Symbol. Flags
// with none of the listed bits, such as 0x02, give the default entry.
const FontFlagEntry& FontFlagLookup(uint8_t flags) {
  for (const FontFlagEntry& e : kFontFlagTable)
    if (flags & e.bit) return e;
  return kFontFlagDefault;
}

// Reads n bytes at `offset` of the group's data; false when they do not lie
// inside the group and the file.
bool GroupRead(WpGroupEnv& env, const WpGroupCall& call, size_t offset, uint8_t* out, size_t n) {
  const uint64_t extent = call.length;  // data and closing bytes
  // The group's own length is checked before the file is read, so a short group fails even when
  // the file has more bytes behind it.
  if (!RangeFits(offset, n, extent)) return false;
  return env.Input().ReadAt(call.DataPos() + offset, out, n);
}

void LineHeight(WpGroupEnv& env, const WpGroupCall& call) {
  uint8_t b[kLineHeightNew + 2];
  if (!GroupRead(env, call, 0, b, sizeof b)) return;
  // For example, 200 units become 240 twips. The largest word, 65535, would give 78642 and is held
  // at 65535.
  const uint16_t h = WpTwipsU16(WpUnitsToTwips32(LoadU16le(b + kLineHeightNew)));
  // State and scratch format get the same value: the token is written from the scratch format,
  // while the state is what a text box saves and puts back afterwards.
  env.State().lineHeight = h;
  env.ScratchPara().lineHeight = h;
  ParaLineHeightWrite(env.Stream(), env.ScratchPara());
}

void Margins(WpGroupEnv& env, const WpGroupCall& call) {
  uint8_t b[kMarginNewRight + 2];
  if (!GroupRead(env, call, 0, b, sizeof b)) return;
  ParaFormat& p = env.ScratchPara();
  // WordPerfect measures margins from the page edge, the lorebank its
  // indents from the default one-inch margin, as it does tab stops; a
  // margin inside that inch is no indent. Margins are not kept in the
  // document's state.
  auto indent = [](uint16_t units) {
    // 1800 units are 2160 twips, which leaves an indent of 720; 1200 units are exactly the inch
    // and leave 0. Large margins are held at 32767 by the signed clamp.
    const int32_t twips = WpUnitsToTwips32(units) - kTabMarginTwips;
    return WpTwipsS16(twips > 0 ? twips : 0);
  };
  p.leftIndent = indent(LoadU16le(b + kMarginNewLeft));
  p.rightIndent = indent(LoadU16le(b + kMarginNewRight));
  p.firstIndent = 0;
  ParaIndentsWrite(env.Stream(), p);
}

void LineSpacing(WpGroupEnv& env, const WpGroupCall& call) {
  uint8_t b[kSpacingNewWhole + 1];
  if (!GroupRead(env, call, 0, b, sizeof b)) return;
  const uint8_t fraction = b[kSpacingNewFraction];
  const uint8_t whole = b[kSpacingNewWhole];
  // The whole part goes into the low byte and the fraction into the high byte: whole 1 with
  // fraction 128 gives 32769. Plain single spacing is stored as 0 instead of 1.
  const uint16_t spacing =
      (whole == 1 && fraction == 0) ? 0 : static_cast<uint16_t>(fraction * 256 + whole);
  env.State().lineSpacing = spacing;
  env.ScratchPara().lineSpacing = spacing;
  ParaLineSpacingWrite(env.Stream(), env.ScratchPara());
}

void TabSet(WpGroupEnv& env, const WpGroupCall& call) {
  uint8_t set[kTabSetSize];
  // The set used is the one that starts 100 bytes into the data, so a group needs a length of at
  // least 200 to pass this read.
  if (!GroupRead(env, call, kTabSetNew, set, sizeof set)) return;
  ParaFormat& p = env.ScratchPara();
  WpState& s = env.State();

  // A set counts as the default when its first ten positions run 0, 600, 1200 up to 5400 and their
  // types are all 0. Later stops are not looked at.
  bool isDefault = true;
  for (size_t i = 0; i < kDefaultTabsChecked && isDefault; ++i)
    isDefault = LoadU16le(set + 2 * i) == i * kDefaultTabStep;
  for (size_t i = 0; i < kDefaultTypesChecked && isDefault; ++i)
    isDefault = set[kTabTypes + i] == 0;
  if (isDefault) {
    // A count of zero stands for the default stops. The old positions stay in the arrays, so the
    // count has to be read first.
    s.tabCount = 0;
    p.tabCount = 0;
    ParaTabsWrite(env.Stream(), p);
    return;
  }

  int16_t positions[kMaxTabs];
  uint8_t types[kMaxTabs];
  int n = 0;
  // The set has 40 position words ahead of its type bytes, so kMaxTabs must not exceed 40, or type
  // bytes would be read as positions.
  for (size_t i = 0; i < kMaxTabs; ++i) {
    const uint16_t units = LoadU16le(set + 2 * i);
    if (units == kTabSetEnd) break;
    const int32_t twips = WpUnitsToTwips32(units) - kTabMarginTwips;
    // Stops inside the first inch are dropped: 600 units give 720 - 1440 = -720. A stop at 1200
    // units gives 0 and is kept.
    if (twips < 0) continue;
    // The type is found by i, the place in the file's set, not by n, which falls behind once a
    // stop has been skipped. Stop 0 uses the high nibble of the first type byte and stop 1 the low
    // nibble.
    const uint8_t typeByte = set[kTabTypes + i / 2];
    const uint8_t type = (i % 2) ? (typeByte & 0x0F) : (typeByte >> 4);
    if (type == kTabTypeNone) continue;
    // Positions 32766 and 32767 stand for the centre and the right margin.
    positions[n] = twips > kTabPositionCentre - 1 ? static_cast<int16_t>(kTabPositionCentre - 1)
                                                  : static_cast<int16_t>(twips);
    // The low two bits are kept and bit 2 moves to 0x20, so type 6 becomes 0x22. Bit 3 is dropped.
    types[n] = static_cast<uint8_t>((type & 3) | ((type & 4) ? 0x20 : 0));
    ++n;
  }
  ParaTabsSet(p, n, positions, types);
  // The document's set is what the paragraph format now holds (a set whose
  // stops run backwards is refused there and keeps the previous one).
  s.tabCount = p.tabCount;
  // This copies the whole array, not just tabCount entries, so both tab arrays must have the same
  // layout.
  std::memcpy(s.tabs, p.tabs, sizeof s.tabs);
  ParaTabsWrite(env.Stream(), p);
}

void Justify(WpGroupEnv& env, const WpGroupCall& call) {
  uint8_t b[kJustifyNew + 1];
  if (!GroupRead(env, call, 0, b, sizeof b)) return;
  static constexpr uint8_t kMap[4] = {0, 3, 1, 2};  // left, full, centre, right
  const uint8_t v = b[kJustifyNew];
  ParaFormat& p = env.ScratchPara();
  if (v == 4) return;  // full, all lines: no token
  // A value above 4 has no entry in the map. The justification already in the scratch format then
  // stays, and is stored and written again.
  if (v < 4) p.justify = kMap[v];
  env.State().justification = p.justify;
  ParaJustifyWrite(env.Stream(), p);
}

void Colour(WpGroupEnv& env, const WpGroupCall& call) {
  uint8_t b[kColourNew + 3];
  if (!GroupRead(env, call, 0, b, sizeof b)) return;
  WpState& s = env.State();
  CharFormat& c = env.ScratchChar();
  for (size_t i = 0; i < 3; ++i) s.colour[i] = b[kColourNew + i];
  c.color = ColorValue{s.colour[0], s.colour[1], s.colour[2], kColorGiven};
  CharColorWrite(env.Stream(), kHasColor, c);
}

void FontChange(WpGroupEnv& env, const WpGroupCall& call) {
  uint8_t d[kFontDescriptorSize];
  if (!GroupRead(env, call, 0, d, sizeof d)) return;
  WpState& s = env.State();
  CharFormat& c = env.ScratchChar();
  StreamWriter& w = env.Stream();
  const uint8_t n = d[kFontNumber];
  s.fontNumber = n;
  env.SizeFont() = n;

  // Font number 0 never reaches the font table. The zero masks take back the font and size, and
  // italic and bold only where the state says a font turned them on.
  if (n == 0) {
    // Back to the style's font and size.
    CharFontWrite(w, 0, c);
    CharSizeWrite(w, 0, c);
    if (s.fontItalic) CharItalicWrite(w, 0, c);
    if (s.fontBold) CharBoldWrite(w, 0, c);
    s.fontItalic = s.fontBold = 0;
    s.fontFamily = 0;
    s.size = 0;
    return;
  }

  const FontFlagEntry& entry = FontFlagLookup(d[kFontFlags]);
  WpFontTable& fonts = env.Fonts();
  // The first descriptor of a font number fixes its name and size in the table. Later ones with
  // the same number leave that entry as it is.
  if (!fonts.Has(n)) fonts.Set(n, entry.name, WpFontPoints(LoadU16le(d + kFontSize50ths)));

  c.fontId = env.Bank().FontId(fonts.Name(n));
  s.fontFamily = entry.family;
  c.family = entry.family;
  c.charSet = entry.family == kFamilySymbol ? kCharSetSymbol : kCharSetText;
  CharFontWrite(w, kHasFont, c);

  // The size comes from the table, not from this descriptor, and is stored in twentieths of a
  // point: 12 points give 240. A table size of 0 falls back to the default point size.
  s.size = static_cast<uint16_t>(WpFontPointsGet(env, n) * 20);
  c.size = s.size;
  CharSizeWrite(w, kHasSize, c);

  const bool italic = LoadU16le(d + kFontItalic) != 0;
  // An italic token goes out only when the setting differs from the state, so a run of italic
  // fonts produces one token.
  if (italic && !s.fontItalic) {
    c.attributes |= kAttrItalic;
    CharItalicWrite(w, kAttrItalic, c);
    s.fontItalic = 1;
  } else if (!italic && s.fontItalic) {
    c.attributes &= static_cast<uint8_t>(~kAttrItalic);
    CharItalicWrite(w, kAttrItalic, c);  // an explicit off
    s.fontItalic = 0;
  }

  if (d[kFontBoldByte] & kFontBoldBit) {
    s.fontBold = 1;
    c.attributes |= kAttrBold;
    CharBoldWrite(w, kAttrBold, c);
  } else if (s.fontBold) {
    CharBoldWrite(w, 0, c);
    s.fontBold = 0;
  }
}

void BoxOptions(WpGroupEnv& env, const WpGroupCall& call) {
  uint8_t b[kBoxOptionsSize];
  if (!GroupRead(env, call, kBoxOptions, b, sizeof b)) return;
  // Subfunctions 5 to 9 select box kinds 0 to 4, the same numbers the box group 0xDA has as its
  // subfunctions. The caller has checked the range, without which the subtraction could give a
  // wrong index.
  BorderFormat& border = env.BoxDefault(call.sub - kSubBoxOptionsFirst).border;
  // Each byte holds two border styles, high nibble first: 0x15 gives a top line of 21 twips and a
  // bottom line of 63.
  border.widths[kBorderTop] = kBorderStyleWidth[b[kBoxTopBottom] >> 4];
  border.widths[kBorderBottom] = kBorderStyleWidth[b[kBoxTopBottom] & 0x0F];
  border.widths[kBorderLeft] = kBorderStyleWidth[b[kBoxLeftRight] >> 4];
  border.widths[kBorderRight] = kBorderStyleWidth[b[kBoxLeftRight] & 0x0F];
  border.spacings[kBorderLeft] = WpTwipsU16(WpUnitsToTwips32(LoadU16le(b + kBoxSpacingLeft)));
  border.spacings[kBorderRight] = WpTwipsU16(WpUnitsToTwips32(LoadU16le(b + kBoxSpacingRight)));
  border.spacings[kBorderTop] = WpTwipsU16(WpUnitsToTwips32(LoadU16le(b + kBoxSpacingTop)));
  border.spacings[kBorderBottom] =
      WpTwipsU16(WpUnitsToTwips32(LoadU16le(b + kBoxSpacingBottom)));
  // The percentage is darkness, so it is turned round into a grey level: 0 gives 255, 10 gives 229
  // and 100 gives 0.
  const uint8_t grey = WpShadeFromPercent(b[kBoxShading]);
  border.shading = ColorValue{grey, grey, grey, kColorGiven};
}

}  // namespace

void WpFormatGroup(WpGroupEnv& env, WpGroupCall& call) {
  switch (call.sub) {
    case kSubLineHeight: LineHeight(env, call); break;
    case kSubMargins: Margins(env, call); break;
    case kSubLineSpacing: LineSpacing(env, call); break;
    case kSubTabSet: TabSet(env, call); break;
    case kSubJustify: Justify(env, call); break;
    default: break;
  }
}

void WpFontColourGroup(WpGroupEnv& env, WpGroupCall& call) {
  if (call.sub == kSubColour) Colour(env, call);
  else if (call.sub == kSubFont) FontChange(env, call);
}

void WpBoxOptionsGroup(WpGroupEnv& env, WpGroupCall& call) {
  if (call.sub >= kSubBoxOptionsFirst && call.sub <= kSubBoxOptionsLast) BoxOptions(env, call);
  else if (call.sub == kSubTableDefine) WpTableDefine(env, call);
}

void WpEmbeddedCodesGroup(WpGroupEnv& env, WpGroupCall& call) {
  if (call.sub != kSubEmbeddedCodes) return;
  // With length 10 the run covers the four bytes from start + 6 to start + 10. With length 4 or 5
  // the range ends before it begins, and nothing is dispatched.
  WpEmbeddedRun(env, call.DataPos() + kEmbeddedSkip, call.DataEnd());
}

}  // namespace lore
