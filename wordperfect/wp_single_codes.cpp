// The single-byte function codes 0x00 to 0x1F and 0x80 to 0xBF: line and
// page breaks, hyphens and hard spaces, page and note numbers, columns.
#include <array>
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
// Object kind of a page number in a header or footer.
constexpr uint16_t kObjectKindPageNumber = 1;
// lastChar value of a hyphen that ended a line.
constexpr uint8_t kLineEndHyphen = 1;

bool TextOn() { return CurrentContext && CurrentContext->textOn; }

uint32_t HardReturn(WpReader& r, uint8_t, uint32_t pos) {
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

uint32_t HardReturnSoftPage(WpReader& r, uint8_t code, uint32_t pos) {
  const uint32_t n = HardReturn(r, code, pos);
  if (!WpSuppressed(r)) ++r.conv.pageCounter;
  return n;
}

uint32_t SoftPage(WpReader& r, uint8_t, uint32_t) {
  if (r.conv.tableMode && !WpSuppressed(r)) r.conv.suppressText = 1;
  if (WpSuppressed(r)) return 1;
  if (r.conv.lastChar != kLineEndHyphen) WpByteWrite(' ');
  ++r.conv.pageCounter;
  return 1;
}

uint32_t HardPage(WpReader& r, uint8_t, uint32_t) {
  if (WpSuppressed(r)) return 1;
  if (r.conv.tableMode) {
    r.conv.suppressText = 1;
    return 1;
  }
  // No page break inside a note, popup, header or footer: there an 11 would
  // close the body early or stand in a resource that has no pages.
  if (r.conv.columnOn == 0 && r.conv.inHeaderFooter == 0 && CurrentContext &&
      CurrentContext->nestDepth == 0) {
    ++r.conv.pageCounter;
    WpByteWrite(kQrxPageBreak);
  }
  WpRecordStart(r);
  return 1;
}

uint32_t SoftReturn(WpReader& r, uint8_t, uint32_t pos) {
  if (r.conv.tableMode && !WpSuppressed(r)) return WpColumnAdvance(r, pos + 1);
  if (!WpSuppressed(r) && r.conv.lastChar != kLineEndHyphen && TextOn()) WpByteWrite(' ');
  return 1;
}

void NumberWrite(const char* format, int value) {
  char text[16];
  std::snprintf(text, sizeof text, format, value);
  WpTextWrite(text);
}

uint32_t PageNumber(WpReader& r, uint8_t, uint32_t) {
  if (WpSuppressed(r)) return 1;
  if (CurrentContext && CurrentContext->objectMode)
    ObjectKindWrite(CurrentStream(), kObjectKindPageNumber);
  else
    NumberWrite("%d", r.conv.pageCounter);
  return 1;
}

uint32_t ColumnOn(WpReader& r, uint8_t, uint32_t) {
  r.conv.columnOn = 1;
  return 1;
}

uint32_t ColumnOff(WpReader& r, uint8_t, uint32_t) {
  r.conv.columnOn = 0;
  WpRecordStart(r);
  return 1;
}

// The note number is written also while text is suppressed.
uint32_t NoteNumber(WpReader& r, uint8_t, uint32_t) {
  NumberWrite("%i", r.conv.noteNumber);
  return 1;
}

uint32_t ContentsTabEnd(WpReader& r, uint8_t, uint32_t) {
  if (r.conv.tocTabPending == 1) {
    r.conv.scratchPara.tabCount = 0;
    ParaTabsWrite(CurrentStream(), r.conv.scratchPara);
    r.conv.tocTabPending = 0;
  }
  return 1;
}

uint32_t HardSpace(WpReader& r, uint8_t, uint32_t) {
  if (!WpSuppressed(r)) WpByteWrite(' ');
  return 1;
}

uint32_t HardHyphen(WpReader& r, uint8_t, uint32_t) {
  if (!WpSuppressed(r)) WpByteWrite('-');
  return 1;
}

uint32_t HardHyphenAtLineEnd(WpReader& r, uint8_t, uint32_t) {
  if (!WpSuppressed(r)) {
    WpByteWrite('-');
    r.conv.lastChar = kLineEndHyphen;
  }
  return 1;
}

// A soft hyphen that ended a line matters only inside a table, where it ends
// the cell's line.
uint32_t SoftHyphenAtLineEnd(WpReader& r, uint8_t, uint32_t pos) {
  if (r.conv.tableMode && !WpSuppressed(r)) {
    WpByteWrite('-');
    return WpColumnAdvance(r, pos + 1);
  }
  return 1;
}

// Every other single-byte code: consumed, nothing produced.
uint32_t Nothing(WpReader&, uint8_t, uint32_t) { return 1; }

using WpCodeHandler = uint32_t (*)(WpReader&, uint8_t code, uint32_t pos);

// Handlers of 0x00 to 0x1F (entries 0 to 31) and 0x80 to 0xBF (entries 32 to
// 95).
constexpr size_t kSingleByteSlots = 96;
constexpr size_t SlotOf(uint8_t code) { return code < 0x20 ? code : static_cast<size_t>(code - 0x60); }

constexpr std::array<WpCodeHandler, kSingleByteSlots> SingleByteHandlersBuild() {
  std::array<WpCodeHandler, kSingleByteSlots> table{};
  for (WpCodeHandler& h : table) h = Nothing;
  struct Entry {
    uint8_t code;
    WpCodeHandler handler;
  };
  constexpr Entry kEntries[] = {
      {kPageNumber, PageNumber},           {kHardReturn, HardReturn},
      {kHardReturnDeletable, HardReturn},  {kHardReturnSoftPage, HardReturnSoftPage},
      {kSoftPage, SoftPage},               {kSoftPageAtReturn, SoftPage},
      {kSoftPageAtHardPage, SoftPage},     {kHardPage, HardPage},
      {kSoftReturn, SoftReturn},           {kColumnOn, ColumnOn},
      {kColumnOff, ColumnOff},             {kColumnOffAtLineEnd, ColumnOff},
      {kColumnOffAtPageEnd, ColumnOff},    {kNoteNumber, NoteNumber},
      {kContentsTabEnd, ContentsTabEnd},   {kHardSpace, HardSpace},
      {kHardHyphen, HardHyphen},           {kHardHyphenAtLineEnd, HardHyphenAtLineEnd},
      {kHardHyphenAtPageEnd, HardHyphenAtLineEnd}, {kSoftHyphenAtLineEnd, SoftHyphenAtLineEnd},
      {kSoftHyphenAtPageEnd, SoftHyphenAtLineEnd},
  };
  for (const Entry& e : kEntries) table[SlotOf(e.code)] = e.handler;
  return table;
}

constexpr std::array<WpCodeHandler, kSingleByteSlots> kSingleByteHandlers = SingleByteHandlersBuild();
static_assert(SlotOf(0x1F) + 1 == SlotOf(0x80) && SlotOf(0xBF) + 1 == kSingleByteSlots,
              "the two code ranges fill the table");

}  // namespace

uint32_t WpSingleByteCode(WpReader& r, uint8_t code, uint32_t pos) {
  if (!(code < 0x20 || (code >= 0x80 && code < kWpFixedFirst))) return 1;
  return kSingleByteHandlers[SlotOf(code)](r, code, pos);
}

}  // namespace lore
