// Text, extended characters, breaks and the format codes of the document
// area: the writer keeps the format last written and writes codes only for
// what the coming text changes.
#include "export/token_decoders.h"
#include "framework/qrx_stream.h"
#include "platform/bytes.h"
#include "wordperfect/wp_writer.h"
#include "wordperfect/wp_writer_tables.h"

namespace lore {

namespace {

// Groups and subfunctions written here.
constexpr uint8_t kGroupFormat = 0xD0;
constexpr uint8_t kSubLineHeight = 0;
constexpr uint8_t kSubMargins = 1;
constexpr uint8_t kSubLineSpacing = 2;
constexpr uint8_t kSubTabSet = 4;
constexpr uint8_t kSubJustify = 6;
constexpr uint8_t kGroupFontColour = 0xD1;
constexpr uint8_t kSubColour = 0;
constexpr uint8_t kSubFont = 1;

// The tab set: 40 position words at 100, 4-bit types from 180.
constexpr size_t kTabSetSize = 208;
constexpr size_t kTabSetPositions = 100;
constexpr size_t kTabSetTypes = 180;
constexpr uint16_t kTabSetEnd = 0xFFFF;
constexpr uint16_t kTabFillStep = 600;
constexpr uint16_t kTabFillLast = 9600;
constexpr uint16_t kTabCentreUnits = 3600;
constexpr uint16_t kTabRightUnits = 7200;
constexpr uint8_t kTabAlignLast = kTabAlignCa;
constexpr uint8_t kTabLeaderFlag = 4;

// WordPerfect measures margins and tabs from the page edge, the lorebank
// from the one-inch margin.
constexpr int32_t kPageMarginTwips = 1440;
// First-line indents: one margin release per 720 twips to the left (a
// little short of it still counts), one tab per 720 twips to the right.
constexpr int32_t kIndentStep = 720;
constexpr int32_t kReleaseFrom = -358;
constexpr int32_t kTabFrom = 360;

// Justification: the lorebank's left, centre, right, full as WordPerfect's.
constexpr uint8_t kJustifyCodes[4] = {0, 2, 3, 1};

// Twips as WordPerfect units in 32 bits, held to a word (0xFFFF marks the
// end of a tab set, so it is never a measure).
uint16_t Units(int32_t twips) {
  const int32_t units = twips * 5 / 6;
  if (units < 0) return 0;
  return units > 0xFFFE ? static_cast<uint16_t>(0xFFFE) : static_cast<uint16_t>(units);
}

bool ColourDiffers(const ColorValue& a, const ColorValue& b) {
  return a.red != b.red || a.green != b.green || a.blue != b.blue || a.flag != b.flag;
}

bool TabsDiffer(const ParaFormat& a, const ParaFormat& b) {
  if (a.tabCount != b.tabCount) return true;
  for (size_t i = 0; i < kMaxTabs; ++i)
    if (a.tabs[i].position != b.tabs[i].position || a.tabs[i].type != b.tabs[i].type) return true;
  return false;
}

// Copies the values a character format gives over the effective format.
void FormatOverlay(StyleFormat& into, const CharFormat& from) {
  CharFormat& c = into.chr;
  const uint16_t present = from.presence;
  for (uint8_t bit = 1; bit != 0; bit = static_cast<uint8_t>(bit << 1))
    if (present & bit) c.attributes = static_cast<uint8_t>((c.attributes & ~bit) | (from.attributes & bit));
  if (present & kHasFont) {
    c.fontId = from.fontId;
    c.family = from.family;
    c.charSet = from.charSet;
  }
  if (present & kHasSize) c.size = from.size;
  if (present & kHasColor) c.color = from.color;
  if (present & kHasBackColor) c.backColor = from.backColor;
  if (present & kHasOffset) c.offset = from.offset;
}

}  // namespace

void WpWriter::FormatStateInit() {
  CharFormatInit(pendingPara_.chr);
  ParaFormatInit(pendingPara_.para);
  pendingPara_.baseLevel = 0;
  levelPara_ = pendingPara_;
  lastFormat_ = StyleFormat{};
  lastFormat_.chr.fontId = 0xFFFF;
  lastFormat_.chr.size = 240;
  lastFormat_.chr.color.flag = kColorGiven;
  lastFormat_.chr.backColor = ColorValue{255, 255, 255, kColorDefault};
  lastFormat_.para.justify = 3;
  lastFormat_.para.lineSpacing = 1;
  charStyleFormat_ = CharFormat{};
  highlightFormat_ = CharFormat{};
  currentCharFormat_ = CharFormat{};
  lastSizeAttribute_ = kWpSizeNone;
  levelCached_ = false;
  formatPending_ = true;
}

bool WpWriter::Room(size_t n) const {
  return headerGroup_.Room(text_, n) && noteGroup_.Room(text_, n);
}

void WpWriter::Emit(const void* data, size_t n) {
  if (Room(n)) text_.Bytes(data, n);
}

// ---- Text ------------------------------------------------------------------

// A format change waits for the next text outside note bodies: inside a
// footnote only its text is written.
void WpWriter::FlushIfPending() {
  if (formatPending_ && noteDepth_ == 0) FormatFlush();
}

void WpWriter::TextByteWrite(uint8_t byte) {
  FlushIfPending();
  Emit(&byte, 1);
}

void WpWriter::ExtendedCharWrite(uint8_t byte) {
  FlushIfPending();
  const WpCharCode& code = Latin1WpTable[static_cast<uint8_t>(byte - 0x80)];
  const uint8_t bytes[kWpExtendedCharSize] = {kWpExtendedChar, code.number, code.set,
                                               kWpExtendedChar};
  Emit(bytes, sizeof bytes);
}

int16_t WpWriter::TabWrite() {
  FlushIfPending();
  Emit(kWpTabCode.data(), kWpTabCode.size());
  return 0;
}

int16_t WpWriter::ParagraphEnd() {
  // A paragraph end inside a note body leaves the formats of the paragraph
  // that holds the note as they are.
  if (noteDepth_ == 0) {
    pendingPara_ = levelPara_;
    formatPending_ = true;
  }
  Emit(kWpLineEnd, sizeof kWpLineEnd);
  return 0;
}

int16_t WpWriter::LineBreak() {
  Emit(kWpLineEnd, sizeof kWpLineEnd);
  return 0;
}

// ---- Tokens ----------------------------------------------------------------

int16_t WpWriter::CharTokenHandle() {
  formatPending_ = true;
  uint8_t subCode = 0;
  if (HostByteGet(subCode) != 0) return 0;
  if (subCode == kCharStyleId)
    CharStyleLoad();
  else
    CharTokenRead(reader_, subCode, currentCharFormat_.presence, currentCharFormat_);
  return 0;
}

void WpWriter::ParaTokenApply(uint8_t subCode) {
  formatPending_ = true;
  if (subCode == kParaStyleId)
    ParaStyleLoad();
  else
    ParaTokenRead(reader_, subCode, pendingPara_.para);
}

// ---- The format flush --------------------------------------------------------

void WpWriter::FormatFlush() {
  formatPending_ = false;
  StyleFormat now = pendingPara_;
  FormatOverlay(now, charStyleFormat_);
  FormatOverlay(now, highlightFormat_);
  FormatOverlay(now, currentCharFormat_);
  AttributesWrite(now);
  FontAndSizeWrite(now);
  ParagraphCodesWrite(now);
  lastFormat_ = now;
}

void WpWriter::AttributesWrite(const StyleFormat& now) {
  const uint8_t changed = static_cast<uint8_t>(now.chr.attributes ^ lastFormat_.chr.attributes);
  for (const WpAttributeCode& a : WpAttributeCodes) {
    if (!(changed & a.bit)) continue;
    const uint8_t code = (now.chr.attributes & a.bit) ? kWpAttributeOn : kWpAttributeOff;
    const uint8_t bytes[kWpAttributeCodeSize] = {code, a.number, code};
    Emit(bytes, sizeof bytes);
  }
}

void WpWriter::FontAndSizeWrite(const StyleFormat& now) {
  const CharFormat& c = now.chr;
  CharFormat& last = lastFormat_.chr;
  const bool large = c.size >= kWpLargeFontFrom;
  const bool lastLarge = last.size >= kWpLargeFontFrom;
  if (c.fontId != last.fontId || large != lastLarge) {
    WpFontDescriptor descriptor = WpFontDescriptorOf(c.family, c.charSet);
    StoreU16le(descriptor.data() + kWpFontDescriptorSizeWord,
               large ? kWpFontSizeLarge : kWpFontSizeSmall);
    if (Room(kWpFontDescriptorSize + 8))
      WpGroupWrite(text_, kGroupFontColour, kSubFont, descriptor.data(), kWpFontDescriptorSize);
    // The size is written again after a font change.
    last.size = 1;
  }
  if (c.size != last.size) {
    if (lastSizeAttribute_ != kWpSizeNone) {
      const uint8_t off[kWpAttributeCodeSize] = {kWpAttributeOff, lastSizeAttribute_,
                                                 kWpAttributeOff};
      Emit(off, sizeof off);
    }
    lastSizeAttribute_ = WpSizeAttributeOf(c.size);
    if (lastSizeAttribute_ != kWpSizeNone) {
      const uint8_t on[kWpAttributeCodeSize] = {kWpAttributeOn, lastSizeAttribute_,
                                                kWpAttributeOn};
      Emit(on, sizeof on);
    }
  }
  if (ColourDiffers(c.color, last.color)) {
    const uint8_t colour[6] = {0, 0, 0, c.color.red, c.color.green, c.color.blue};
    if (Room(sizeof colour + 8)) WpGroupWrite(text_, kGroupFontColour, kSubColour, colour, 6);
  }
}

void WpWriter::ParagraphCodesWrite(const StyleFormat& now) {
  const ParaFormat& p = now.para;
  const ParaFormat& last = lastFormat_.para;
  auto group = [this](uint8_t code, uint8_t sub, const uint8_t* data, uint16_t n) {
    if (Room(n + 8u)) WpGroupWrite(text_, code, sub, data, n);
  };
  if (p.justify != last.justify) {
    const uint8_t data[2] = {0, p.justify < 4 ? kJustifyCodes[p.justify] : kJustifyCodes[0]};
    group(kGroupFormat, kSubJustify, data, 2);
  }
  if (p.lineHeight != last.lineHeight) {
    uint8_t data[4] = {};
    StoreU16le(data + 2, Units(p.lineHeight));
    group(kGroupFormat, kSubLineHeight, data, 4);
  }
  if (p.lineSpacing != last.lineSpacing) {
    const uint16_t s = p.lineSpacing;
    const uint8_t whole = s == 0 ? 1 : static_cast<uint8_t>(s & 0xFF);
    const uint8_t data[4] = {0, 0, static_cast<uint8_t>(s >> 8), whole};
    group(kGroupFormat, kSubLineSpacing, data, 4);
  }
  if (TabsDiffer(p, last)) TabSetWrite(p);
  if (p.leftIndent != last.leftIndent || p.rightIndent != last.rightIndent ||
      p.firstIndent != last.firstIndent) {
    if (p.leftIndent != last.leftIndent || p.rightIndent != last.rightIndent) {
      uint8_t data[8] = {};
      StoreU16le(data + 4, Units(p.leftIndent + kPageMarginTwips));
      StoreU16le(data + 6, Units(p.rightIndent + kPageMarginTwips));
      group(kGroupFormat, kSubMargins, data, 8);
    }
    int32_t f = p.firstIndent;
    for (; f < kReleaseFrom; f += kIndentStep) Emit(kWpMarginReleaseCode.data(), kWpTabCodeSize);
    for (; f > kTabFrom; f -= kIndentStep) Emit(kWpTabCode.data(), kWpTabCodeSize);
  }
}

void WpWriter::TabSetWrite(const ParaFormat& para) {
  uint8_t block[kTabSetSize] = {};
  const size_t count = TabCountClamp(para.tabCount);
  uint16_t last = 0;
  size_t stored = 0;
  for (; stored < count; ++stored) {
    const TabStop& tab = para.tabs[stored];
    uint16_t units = 0;
    if (tab.position == kTabPositionCentre)
      units = kTabCentreUnits;
    else if (tab.position == kTabPositionRight)
      units = kTabRightUnits;
    else
      units = Units(tab.position + kPageMarginTwips);
    StoreU16le(block + kTabSetPositions + 2 * stored, units);
    last = units;
    // Alignments above the four the lorebank knows mean left.
    uint8_t type = static_cast<uint8_t>(tab.type & 0x0F);
    if (type > kTabAlignLast) type = kTabAlignLeft;
    if (tab.type & 0xF0) type = static_cast<uint8_t>(type | kTabLeaderFlag);
    uint8_t& pair = block[kTabSetTypes + stored / 2];
    pair = static_cast<uint8_t>(stored % 2 ? (pair | type) : (pair | (type << 4)));
  }
  // WordPerfect's default stops every half inch continue the set.
  for (; stored < kMaxTabs && last < kTabFillLast; ++stored) {
    last = static_cast<uint16_t>(last + kTabFillStep);
    StoreU16le(block + kTabSetPositions + 2 * stored, last);
  }
  for (; stored < kMaxTabs; ++stored)
    StoreU16le(block + kTabSetPositions + 2 * stored, kTabSetEnd);
  if (Room(kTabSetSize + 8)) WpGroupWrite(text_, kGroupFormat, kSubTabSet, block, kTabSetSize);
}

}  // namespace lore
