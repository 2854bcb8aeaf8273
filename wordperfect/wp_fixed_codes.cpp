// The fixed-length codes 0xC0 to 0xCF: extended characters, tabs and
// alignment, indents, character attributes and sizes.
#include "framework/builders_common.h"
#include "framework/builders_fonts_tabs.h"
#include "framework/filter_context.h"
#include "framework/stream_writer.h"
#include "engine/requests.h"
#include "wordperfect/wp_charset.h"
#include "wordperfect/wp_reader.h"

namespace lore {
namespace {

constexpr uint8_t kExtendedChar = 0xC0;
constexpr uint8_t kTabGroup = 0xC1;
constexpr uint8_t kIndent = 0xC2;
constexpr uint8_t kAttributeOn = 0xC3;
constexpr uint8_t kAttributeOff = 0xC4;
constexpr uint8_t kIndentEnd = 0xC6;

constexpr uint8_t kQrxTab = 8;

// Tab group flags: the kind in the top two bits.
constexpr uint8_t kTabKindShift = 6;
constexpr uint8_t kTabKindPlain = 0;
constexpr uint8_t kTabKindRight = 1;
constexpr uint8_t kTabKindMarginIndent = 2;
constexpr uint8_t kTabKindCentre = 3;
constexpr uint8_t kTabFlushRight = 0x20;  // with kind 1: flush right, not a tab
constexpr uint8_t kTabDotLeader = 0x10;
constexpr uint8_t kTabCentreIsTab = 0x08;  // with kind 3: a centred tab, not centring
constexpr uint8_t kTabLeaderDots = 0x20;   // leader 2 in the type's high nibble

// Indent flags: bit 0 indents both margins.
constexpr uint8_t kIndentBoth = 0x01;

// ParaFormat justification codes.
constexpr uint8_t kJustifyCentre = 1;
constexpr uint8_t kJustifyRight = 2;

constexpr uint16_t kAttributeMaskNone = 0;
constexpr uint16_t kNormalSizeFactor = 20;
constexpr int8_t kSuperscriptOffset = -60;
constexpr int8_t kSubscriptOffset = 60;
constexpr char kRedlineName[] = "Redline";

StreamWriter& Stream() { return CurrentStream(); }

using AttributeWriter = void (*)(StreamWriter&, uint16_t, const CharFormat&);

// WordPerfect attribute numbers of 0xC3 and 0xC4.
enum WpAttribute : uint8_t {
  kAttrExtraLarge = 0,
  kAttrVeryLarge = 1,
  kAttrLarge = 2,
  kAttrSmall = 3,
  kAttrFine = 4,
  kAttrSuperscript = 5,
  kAttrSubscript = 6,
  kAttrOutlineNumber = 7,
  kAttrItalicNumber = 8,
  kAttrShadowNumber = 9,
  kAttrRedline = 10,
  kAttrDoubleUnderline = 11,
  kAttrBoldNumber = 12,
  kAttrStrikeoutNumber = 13,
  kAttrUnderlineNumber = 14,
};

// Size factors of the size attributes 0 to 6, in twentieths per point.
constexpr uint16_t kSizeFactors[] = {40, 30, 24, 16, 12, 12, 12};
static_assert(sizeof kSizeFactors / sizeof kSizeFactors[0] == kAttrSubscript + 1, "one factor per size");

struct AttributeBit {
  uint8_t number;
  uint8_t bit;
  AttributeWriter writer;
};
constexpr AttributeBit kAttributeBits[] = {
    {kAttrOutlineNumber, kAttrOutline, CharOutlineWrite},
    {kAttrItalicNumber, kAttrItalic, CharItalicWrite},
    {kAttrShadowNumber, kAttrShadow, CharShadowWrite},
    {kAttrDoubleUnderline, kAttrUnderline, CharUnderlineWrite},
    {kAttrBoldNumber, kAttrBold, CharBoldWrite},
    {kAttrStrikeoutNumber, kAttrStrikeout, CharStrikeoutWrite},
    {kAttrUnderlineNumber, kAttrUnderline, CharUnderlineWrite},
};

// The point size the size attributes scale: the size font's, 12 when the
// document names none.
uint16_t BasePoints(const WpReader& r) {
  const uint8_t points = r.conv.prefix.fonts.sizes[r.conv.sizeFont];
  return points ? points : kWpDefaultPointSize;
}

void SizeWrite(WpReader& r, uint16_t factor) {
  const uint16_t size = static_cast<uint16_t>(BasePoints(r) * factor);
  r.conv.state.size = size;
  r.conv.scratchChar.size = size;
  CharSizeWrite(Stream(), kHasSize, r.conv.scratchChar);
}

void OffsetWrite(WpReader& r, int8_t offset, uint16_t mask) {
  r.conv.state.offset = offset;
  r.conv.scratchChar.offset = offset;
  CharOffsetWrite(Stream(), mask, r.conv.scratchChar);
}

void AttributeSwitch(WpReader& r, uint8_t number, bool on) {
  WpConversion& c = r.conv;
  if (number <= kAttrSubscript) {
    if (number >= kAttrSuperscript) {
      if (on) {
        OffsetWrite(r, number == kAttrSuperscript ? kSuperscriptOffset : kSubscriptOffset, kHasOffset);
      } else {
        SizeWrite(r, kNormalSizeFactor);
        OffsetWrite(r, 0, kAttributeMaskNone);  // back to the style's offset
        return;
      }
    }
    SizeWrite(r, on ? kSizeFactors[number] : kNormalSizeFactor);
    return;
  }
  if (number == kAttrRedline) {
    if (on) {
      // A second "redline on" while the span is open changes nothing: the
      // span has one begin and one end.
      if (c.state.redlineSpan != 0) return;
      uint32_t span = 0;
      if (CurrentContext && FieldFind(CurrentContext->lorebankHandle, kRedlineName, kKindHighlighter, &span) == 0) {
        c.state.redlineSpan = span;
        SpanBeginWrite(Stream(), span);
      }
    } else {
      if (c.state.redlineSpan != 0) SpanEndWrite(Stream(), c.state.redlineSpan);
      c.state.redlineSpan = 0;
    }
    return;
  }
  for (const AttributeBit& a : kAttributeBits) {
    if (a.number != number) continue;
    if (on) {
      c.state.attributes = static_cast<uint8_t>(c.state.attributes | a.bit);
      c.scratchChar.attributes = static_cast<uint8_t>(c.scratchChar.attributes | a.bit);
      a.writer(Stream(), a.bit, c.scratchChar);
    } else {
      c.state.attributes = static_cast<uint8_t>(c.state.attributes & ~a.bit);
      c.scratchChar.attributes = static_cast<uint8_t>(c.scratchChar.attributes & ~a.bit);
      // A font that is bold by itself keeps its bold.
      if (!(a.bit == kAttrBold && c.state.fontBold)) a.writer(Stream(), kAttributeMaskNone, c.scratchChar);
    }
    return;
  }
}

// Appends a stop to the paragraph's working tab set (in order; refused once
// 40 are set) and writes the set.
void WorkingTabAdd(WpReader& r, int16_t position, uint8_t type) {
  ParaTabAdd(r.conv.scratchPara, position, type);
  ParaTabsWrite(Stream(), r.conv.scratchPara);
}

void IndentsWrite(WpReader& r) {
  const int16_t left = WpUnitsToTwipsSigned(r.conv.indentLeft);
  const int16_t right = WpUnitsToTwipsSigned(r.conv.indentRight);
  const int16_t first = WpUnitsToTwipsSigned(-static_cast<int32_t>(r.conv.indentLeft));
  ParaIndentsSet(r.conv.scratchPara, left, right, first);
}

uint32_t TabGroup(WpReader& r, ByteCursor data) {
  WpConversion& c = r.conv;
  uint8_t flags = 0;
  if (!data.U8(flags)) return WpFixedCodeSize(kTabGroup);
  const uint8_t leader = (flags & kTabDotLeader) ? kTabLeaderDots : 0;
  switch (flags >> kTabKindShift) {
    case kTabKindPlain:
      WpByteWrite(kQrxTab);
      break;
    case kTabKindRight:
      if (!(flags & kTabFlushRight)) {
        WpByteWrite(kQrxTab);
      } else if (c.state.tabCount != 0) {
        c.scratchPara.justify = kJustifyRight;
        ParaJustifyWrite(Stream(), c.scratchPara);
      } else {
        WorkingTabAdd(r, kTabPositionRight, static_cast<uint8_t>(kTabAlignRight | leader));
        WpByteWrite(kQrxTab);
      }
      break;
    case kTabKindMarginIndent:
      IndentsWrite(r);
      ParaIndentsWrite(Stream(), c.scratchPara);
      break;
    case kTabKindCentre:
      if (flags & kTabCentreIsTab) {
        WpByteWrite(kQrxTab);
      } else if (c.tableMode) {
        // A table keeps its own column stops.
      } else if (c.state.tabCount != 0) {
        c.scratchPara.justify = kJustifyCentre;
        ParaJustifyWrite(Stream(), c.scratchPara);
      } else {
        WorkingTabAdd(r, kTabPositionCentre, static_cast<uint8_t>(kTabAlignCentre | leader));
        WpByteWrite(kQrxTab);
      }
      break;
  }
  return WpFixedCodeSize(kTabGroup);
}

uint32_t Indent(WpReader& r, ByteCursor data) {
  uint8_t flags = 0;
  uint16_t amount = 0;
  data.U8(flags);
  data.U16le(amount);
  if (!data.ok()) return WpFixedCodeSize(kIndent);
  WpConversion& c = r.conv;
  auto add = [](int16_t sum, uint16_t units) {
    const int32_t v = static_cast<int32_t>(sum) + static_cast<int16_t>(units);
    return static_cast<int16_t>(v > INT16_MAX ? INT16_MAX : (v < INT16_MIN ? INT16_MIN : v));
  };
  c.indentLeft = add(c.indentLeft, amount);
  if (flags & kIndentBoth) c.indentRight = add(c.indentRight, amount);
  IndentsWrite(r);
  if (c.state.tabCount == 0) WorkingTabAdd(r, c.scratchPara.leftIndent, kTabAlignLeft);
  WpByteWrite(kQrxTab);
  ParaIndentsWrite(Stream(), c.scratchPara);
  return WpFixedCodeSize(kIndent);
}

uint32_t ExtendedChar(WpReader&, ByteCursor data) {
  uint8_t number = 0, set = 0;
  data.U8(number);
  data.U8(set);
  const uint8_t b = data.ok() ? WpExtendedChar(number, set) : 0;
  if (b != 0) WpByteWrite(b);
  return WpFixedCodeSize(kExtendedChar);
}

uint32_t AttributeOn(WpReader& r, ByteCursor data) {
  uint8_t number = 0;
  if (data.U8(number)) AttributeSwitch(r, number, true);
  return WpFixedCodeSize(kAttributeOn);
}

uint32_t AttributeOff(WpReader& r, ByteCursor data) {
  uint8_t number = 0;
  if (data.U8(number)) AttributeSwitch(r, number, false);
  return WpFixedCodeSize(kAttributeOff);
}

uint32_t IndentEnd(WpReader& r, ByteCursor) {
  r.conv.indentLeft = 0;
  r.conv.indentRight = 0;
  return WpFixedCodeSize(kIndentEnd);
}

// Handlers of 0xC0 to 0xC7, given the data between the two code bytes; null:
// the code is consumed whole and produces nothing.
using FixedHandler = uint32_t (*)(WpReader&, ByteCursor data);
struct FixedClass {
  FixedHandler handler;
  bool readWhenSuppressed;  // the indent is read inside suppressed text too
};
constexpr FixedClass kFixedClasses[] = {
    {ExtendedChar, false}, {TabGroup, false}, {Indent, true},     {AttributeOn, false},
    {AttributeOff, false}, {nullptr, false},  {IndentEnd, false}, {nullptr, false},
};
static_assert(sizeof kFixedClasses / sizeof kFixedClasses[0] == kWpFramedFirst - kWpFixedFirst,
              "one class per code below the framed ones");

// Longest data between the code bytes of 0xC0 to 0xC7.
constexpr size_t kFixedDataMax = 16;
static_assert(WpFixedCodeSize(kIndent) - 2 <= kFixedDataMax, "the indent's data fits");

}  // namespace

uint32_t WpFixedCode(WpReader& r, uint8_t code, uint32_t pos) {
  const uint32_t size = WpFixedCodeSize(code);
  if (code >= kWpFramedFirst) {
    uint8_t closing = 0;
    const bool read = r.input.ByteAt(static_cast<uint64_t>(pos) + size - 1, closing);
    return WpFramedCodeLength(code, read, closing);
  }
  const FixedClass& cls = kFixedClasses[code - kWpFixedFirst];
  if (!cls.handler || (WpSuppressed(r) && !cls.readWhenSuppressed)) return size;
  uint8_t bytes[kFixedDataMax];
  return cls.handler(r, r.input.CursorAt(static_cast<uint64_t>(pos) + 1, size - 2, bytes));
}

}  // namespace lore
