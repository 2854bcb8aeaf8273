// The single-byte function codes 0x00 to 0x1F and 0x80 to 0xBF: line and
// page breaks, hyphens and hard spaces, page and note numbers, columns.
#include <cstdio>

#include "framework/builders_fonts_tabs.h"
#include "framework/filter_context.h"
#include "framework/stream_writer.h"
#include "wordperfect/wp_reader.h"

namespace lore {
namespace {

constexpr uint8_t kPageNumber = 0x02;
constexpr uint8_t kHardReturn = 0x0A;
constexpr uint8_t kSoftPage = 0x0B;
constexpr uint8_t kHardPage = 0x0C;
constexpr uint8_t kSoftReturn = 0x0D;
constexpr uint8_t kColumnOn = 0x87;
constexpr uint8_t kColumnOff = 0x88;
constexpr uint8_t kHardReturnSoftPage = 0x8C;
constexpr uint8_t kNoteNumber = 0x8D;
constexpr uint8_t kSoftPageAtReturn = 0x92;
constexpr uint8_t kSoftPageAtHardPage = 0x95;
constexpr uint8_t kHardReturnDeletable = 0x99;
constexpr uint8_t kContentsTabEnd = 0x9B;
constexpr uint8_t kHardSpace = 0xA0;
constexpr uint8_t kHardHyphen = 0xA9;
constexpr uint8_t kHardHyphenAtLineEnd = 0xAA;
constexpr uint8_t kHardHyphenAtPageEnd = 0xAB;
constexpr uint8_t kSoftHyphenAtLineEnd = 0xAD;
constexpr uint8_t kSoftHyphenAtPageEnd = 0xAE;
constexpr uint8_t kColumnOffAtLineEnd = 0xAF;
constexpr uint8_t kColumnOffAtPageEnd = 0xB0;

// Stream control codes.
constexpr uint8_t kQrxPageBreak = 11;
// lastChar value of a hyphen that ended a line.
constexpr uint8_t kLineEndHyphen = 1;

bool TextOn() { return CurrentContext && CurrentContext->textOn; }

uint32_t HardReturn(WpReader& r, uint32_t pos) {
  if (r.conv.tableMode && !WpSuppressed(r)) return WpColumnAdvance(r, pos + 1);
  if (WpSuppressed(r)) return 1;
  // The run of hard returns: each one after the first ends a paragraph of the
  // record; the run ends at the first other byte, at the end of the dispatch
  // range or of the file.
  uint32_t n = 1;
  for (uint32_t at = pos + 1; at < r.rangeEnd; ++at) {
    uint8_t b = 0;
    if (!r.input.ByteAt(at, b) || (b != kHardReturn && b != kHardReturnSoftPage)) break;
    ++n;
  }
  for (uint32_t i = 1; i < n; ++i) WpParagraphEndWrite();
  WpRecordStart(r);
  return n;
}

uint32_t SoftPage(WpReader& r) {
  if (r.conv.tableMode && !WpSuppressed(r)) r.conv.suppressText = 1;
  if (WpSuppressed(r)) return 1;
  if (r.conv.lastChar != kLineEndHyphen) WpByteWrite(' ');
  ++r.conv.pageCounter;
  return 1;
}

uint32_t HardPage(WpReader& r) {
  if (WpSuppressed(r)) return 1;
  if (r.conv.tableMode) {
    r.conv.suppressText = 1;
    return 1;
  }
  if (r.conv.columnOn == 0 && CurrentContext && CurrentContext->nestDepth == 0) {
    ++r.conv.pageCounter;
    WpByteWrite(kQrxPageBreak);
  }
  WpRecordStart(r);
  return 1;
}

uint32_t SoftReturn(WpReader& r, uint32_t pos) {
  if (r.conv.tableMode && !WpSuppressed(r)) return WpColumnAdvance(r, pos + 1);
  if (!WpSuppressed(r) && r.conv.lastChar != kLineEndHyphen && TextOn()) WpByteWrite(' ');
  return 1;
}

void NumberWrite(const char* format, int value) {
  char text[16];
  std::snprintf(text, sizeof text, format, value);
  WpTextWrite(text);
}

}  // namespace

uint32_t WpSingleByteCode(WpReader& r, uint8_t code, uint32_t pos) {
  switch (code) {
    case kPageNumber:
      if (WpSuppressed(r)) return 1;
      if (CurrentContext && CurrentContext->objectMode)
        ObjectKindWrite(CurrentStream(), 1);
      else
        NumberWrite("%d", r.conv.pageCounter);
      return 1;
    case kHardReturn:
    case kHardReturnDeletable:
      return HardReturn(r, pos);
    case kHardReturnSoftPage: {
      const uint32_t n = HardReturn(r, pos);
      if (!WpSuppressed(r)) ++r.conv.pageCounter;
      return n;
    }
    case kSoftPage:
    case kSoftPageAtReturn:
    case kSoftPageAtHardPage:
      return SoftPage(r);
    case kHardPage:
      return HardPage(r);
    case kSoftReturn:
      return SoftReturn(r, pos);
    case kColumnOn:
      r.conv.columnOn = 1;
      return 1;
    case kColumnOff:
    case kColumnOffAtLineEnd:
    case kColumnOffAtPageEnd:
      r.conv.columnOn = 0;
      WpRecordStart(r);
      return 1;
    case kNoteNumber:
      NumberWrite("%i", r.conv.noteNumber);
      return 1;
    case kContentsTabEnd:
      if (r.conv.tocTabPending == 1) {
        r.conv.scratchPara.tabCount = 0;
        ParaTabsWrite(CurrentStream(), r.conv.scratchPara);
        r.conv.tocTabPending = 0;
      }
      return 1;
    case kHardSpace:
      if (!WpSuppressed(r)) WpByteWrite(' ');
      return 1;
    case kHardHyphen:
      if (!WpSuppressed(r)) WpByteWrite('-');
      return 1;
    case kHardHyphenAtLineEnd:
    case kHardHyphenAtPageEnd:
      if (!WpSuppressed(r)) {
        WpByteWrite('-');
        r.conv.lastChar = kLineEndHyphen;
      }
      return 1;
    case kSoftHyphenAtLineEnd:
    case kSoftHyphenAtPageEnd:
      if (r.conv.tableMode && !WpSuppressed(r)) {
        WpByteWrite('-');
        return WpColumnAdvance(r, pos + 1);
      }
      return 1;
    default:
      return 1;  // consumed, nothing produced
  }
}

}  // namespace lore
