// Paragraph runs and style slots: the paragraph record that the paragraph
// tokens change, stored at the paragraph's first text byte, and the style
// code each distinct paragraph style of the lorebank gets.
#include <cstring>

#include "export/token_decoders.h"
#include "framework/qrx_stream.h"
#include "worddos/writer/dos_writer.h"

namespace lore {

using namespace dos_writer;

namespace {

// Bytes the writer sets in every paragraph record beyond the reader's own
// defaults.
constexpr size_t kWriterByte2 = 2;
constexpr uint8_t kWriterByte2Value = 0x1E;
constexpr size_t kWriterWord102 = 102;
constexpr size_t kWriterWord104 = 104;
constexpr size_t kWidth = 106;
constexpr uint16_t kWriterWord102Value = 0xFFB0;
constexpr uint16_t kWriterWord104Value = 0xFFBA;
constexpr uint16_t kWriterWidthValue = 0xFFA6;

// Stored lengths that reach each field.
constexpr uint8_t kReachJustify = 2;
constexpr uint8_t kReachLineHeight = 12;
constexpr uint8_t kReachSpaceBefore = 14;
constexpr uint8_t kReachSpaceAfter = 16;
constexpr uint8_t kReachIndents = 10;
constexpr uint8_t kReachTabs = 22;
constexpr uint8_t kReachWidth = 108;
constexpr uint8_t kUsageShift = 1;
constexpr uint8_t kStyledBit = 0x01;

// Tab positions standing for the centre and the right margin, in twips of
// a 6-inch line.
constexpr uint16_t kTabCentreTwips = 4320;
constexpr uint16_t kTabRightTwips = 8640;

constexpr uint8_t kThicknessShift = 6;
constexpr uint8_t kThicknessMax = 3;
constexpr uint8_t kBorderTypeShift = 4;
constexpr uint8_t kBorderTypeMask = 0x30;
constexpr uint8_t kBorderBox = 1;
constexpr uint8_t kBorderSome = 2;
constexpr uint8_t kSidesAll = 0x0F;
constexpr uint8_t kColorShift = 4;
constexpr uint8_t kColorField = 0x70;
constexpr uint8_t kShadingFull = 100;
constexpr uint8_t kShadingKeep = 0x80;

}  // namespace

void DosWriter::WriterParaDefaults() {
  uint8_t* p = pendingPara_.data();
  const uint8_t keep = static_cast<uint8_t>(p[kWriterByte2] & 0x80);
  pendingPara_.fill(0);
  p[kWriterByte2] = static_cast<uint8_t>(kWriterByte2Value | keep);
  StoreU16le(p + pap::kLineHeight, pap::kLineHeightAuto);
  StoreU16le(p + kWriterWord102, kWriterWord102Value);
  StoreU16le(p + kWriterWord104, kWriterWord104Value);
  StoreU16le(p + kWidth, kWriterWidthValue);
}

void DosWriter::ParaLengthRaise(uint8_t length) {
  if (pendingParaLength_ < length) pendingParaLength_ = length;
}

// The paragraph's style code, set once per paragraph: 1 when it has one
// already. The paragraph's characters start from the base record.
int16_t DosWriter::ParaStyleSet(uint8_t code) {
  if (pendingRuns & kPendingPapx) return 1;
  pendingRuns = static_cast<uint8_t>(pendingRuns | kPendingPapx);
  uint8_t& style = pendingPara_[pap::kStyle];
  style = static_cast<uint8_t>((style & kStyledBit) | (code << kUsageShift));
  ParaLengthRaise(1);
  pendingChars_ = baseChars_;
  return 0;
}

uint8_t DosWriter::StyleSlotGet(uint32_t id) {
  for (uint16_t i = 0; i < styleCount_; ++i)
    if (slots_[i].id == id) return slots_[i].code;
  // A style past the sheet's 56 codes is a standard paragraph; past the
  // table's slots it is not remembered either.
  uint8_t code = kUsageStandard;
  if (styleCount_ < kFirstSlots)
    code = static_cast<uint8_t>(kUsageFirst + styleCount_);
  else if (styleCount_ < kCodedSlots)
    code = static_cast<uint8_t>(kUsageSecondFirst + (styleCount_ - kFirstSlots));
  if (styleCount_ < kSlotsMax) {
    slots_[styleCount_] = StyleSlot{id, code};
    ++styleCount_;
  }
  return code;
}

// A paragraph without a style or property of its own is a standard one.
void DosWriter::ParaRunClose() {
  if (!(pendingRuns & kPendingPapx)) {
    pendingPara_[pap::kStyle] = static_cast<uint8_t>(kUsageStandard << kUsageShift);
    pendingParaLength_ = 1;
    baseChars_.fill(0);
    baseChars_[chp::kSize] = chp::kDefaultSize;
  } else {
    ParaLengthRaise(1);
  }
  FkpRunAdd(paraPage_, pendingPara_.data(), pendingParaLength_, true);
  pendingRuns = static_cast<uint8_t>(pendingRuns & ~(kPendingParaRun | kPendingPapx));
}

void DosWriter::ParaTabsStore(const ParaFormat& format) {
  uint8_t* p = pendingPara_.data();
  std::memset(p + pap::kTabs, 0, kPapTabs * pap::kTabSize);
  const uint8_t count = TabCountClamp(format.tabCount);
  const uint8_t n = count < kPapTabs ? count : static_cast<uint8_t>(kPapTabs);
  for (uint8_t i = 0; i < n; ++i) {
    const TabStop& tab = format.tabs[i];
    uint16_t position = static_cast<uint16_t>(tab.position);
    if (tab.position == kTabPositionCentre) position = kTabCentreTwips;
    if (tab.position == kTabPositionRight) position = kTabRightTwips;
    int leader = static_cast<int8_t>(tab.type) >> 4;
    if (leader >= 2) --leader;
    uint8_t* stop = p + pap::kTabs + pap::kTabSize * i;
    StoreU16le(stop, position);
    stop[2] = static_cast<uint8_t>((tab.type & pap::kTabAlignMask) |
                                   ((leader & pap::kTabLeaderMask) << pap::kTabLeaderShift));
  }
  ParaLengthRaise(static_cast<uint8_t>(kReachTabs + pap::kTabSize * n));
}

void DosWriter::ParaBorderStore(const BorderFormat& border) {
  uint8_t* p = pendingPara_.data();
  struct Side {
    BorderSide index;
    uint8_t bit;
  };
  constexpr Side kSides[] = {{kBorderLeft, pap_side::kLeft},
                             {kBorderRight, pap_side::kRight},
                             {kBorderTop, pap_side::kTop},
                             {kBorderBottom, pap_side::kBottom}};
  const uint8_t color = NearestColorIndex(border.lineColor.red, border.lineColor.green,
                                          border.lineColor.blue);
  bool given = false;
  for (const Side& side : kSides) {
    const uint16_t width = border.widths[side.index];
    if (width == 0) continue;
    given = true;
    const uint16_t thickness = width / 20 > kThicknessMax ? kThicknessMax : width / 20;
    p[pap::kBorder] = static_cast<uint8_t>((p[pap::kBorder] & 0x3F) | (thickness << kThicknessShift));
    p[pap::kSides] = static_cast<uint8_t>(p[pap::kSides] | side.bit);
    StoreU16le(p + pap::kBorderSpacing, border.spacings[side.index]);
    p[pap::kSides] = static_cast<uint8_t>((p[pap::kSides] & ~kColorField) | (color << kColorShift));
  }
  if (border.shading.flag != 0) {
    given = true;
    p[pap::kShading] = static_cast<uint8_t>((p[pap::kShading] & kShadingKeep) | kShadingFull);
    const uint8_t shade =
        NearestColorIndex(border.shading.red, border.shading.green, border.shading.blue);
    p[pap::kShadingColor] =
        static_cast<uint8_t>((p[pap::kShadingColor] & ~kColorField) | (shade << kColorShift));
  }
  const uint8_t sides = p[pap::kSides] & kSidesAll;
  const uint8_t type = sides == kSidesAll ? kBorderBox : sides != 0 ? kBorderSome : 0;
  p[pap::kBorder] =
      static_cast<uint8_t>((p[pap::kBorder] & ~kBorderTypeMask) | (type << kBorderTypeShift));
  // The shading lies inside the border's reach too.
  if (given) ParaLengthRaise(kReachTabs);
}

int16_t DosWriter::ParaTokenHandle() {
  uint8_t subCode = 0;
  if (HostByteGet(subCode) != 0) return 0;
  StreamReader& reader = Reader();
  if (subCode == kParaStyleId) {
    const uint32_t id = ParaStyleIdRead(reader);
    // A second style in the paragraph changes nothing, and takes no slot.
    if (!(pendingRuns & kPendingPapx)) ParaStyleSet(StyleSlotGet(id));
    return 0;
  }
  if (subCode == kParaNote) return ParaNoteHandle();
  ParaFormat format;
  if (!ParaTokenRead(reader, subCode, format) || subCode == kParaLineSpacing) return 0;

  // A property of its own makes the paragraph a standard one unless its
  // style came first.
  if (!(pendingRuns & kPendingPapx)) ParaStyleSet(kUsageStandard);
  uint8_t* p = pendingPara_.data();
  p[pap::kStyle] = static_cast<uint8_t>(p[pap::kStyle] & ~kStyledBit);
  switch (subCode) {
    case kParaJustify:
      p[pap::kJustify] = static_cast<uint8_t>((p[pap::kJustify] & ~0x03) | (format.justify & 0x03));
      ParaLengthRaise(kReachJustify);
      break;
    case kParaLineHeight:
      StoreU16le(p + pap::kLineHeight, format.lineHeight == 0 ? pap::kLineHeightAuto : format.lineHeight);
      ParaLengthRaise(kReachLineHeight);
      break;
    case kParaWidth:
      StoreU16le(p + kWidth, format.width);
      ParaLengthRaise(kReachWidth);
      break;
    case kParaSpaceBefore:
      StoreU16le(p + pap::kSpaceBefore, format.spaceBefore);
      ParaLengthRaise(kReachSpaceBefore);
      break;
    case kParaSpaceAfter:
      StoreU16le(p + pap::kSpaceAfter, format.spaceAfter);
      ParaLengthRaise(kReachSpaceAfter);
      break;
    case kParaIndents:
      StoreU16le(p + pap::kLeftIndent, static_cast<uint16_t>(format.leftIndent));
      StoreU16le(p + pap::kRightIndent, static_cast<uint16_t>(format.rightIndent));
      StoreU16le(p + pap::kFirstIndent, static_cast<uint16_t>(format.firstIndent));
      ParaLengthRaise(kReachIndents);
      break;
    case kParaTabs: ParaTabsStore(format); break;
    case kParaBorder: ParaBorderStore(format.border); break;
    default: break;
  }
  return 0;
}

}  // namespace lore
