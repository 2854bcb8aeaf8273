// The record start: the current record ends and the next one begins,
// carrying the document's current settings at its head.
#include "engine/requests.h"
#include "framework/builders_fonts_tabs.h"
#include "framework/filter_context.h"
#include "framework/output_buffer.h"
#include "framework/stream_writer.h"
#include "wordperfect/wp_import.h"
#include "wordperfect/wp_reader.h"

namespace lore {
namespace {

constexpr uint16_t kNormalSize = 240;
constexpr uint8_t kFamilySymbol = 5;
constexpr uint8_t kCharSetSymbol = 3;
constexpr uint8_t kCharSetAnsi = 1;
constexpr uint8_t kFamilyBits = 0x07;

// The percentage of the document area read at `pos`; 0 before it, 100 at its
// end or when it is empty.
int16_t ProgressPercent(uint32_t pos, uint32_t bodyStart, uint32_t span) {
  // Tested first because the subtraction below is unsigned and would wrap for a position before
  // the body.
  if (pos < bodyStart) return 0;
  if (span == 0) return 100;
  // Widened to 64 bits, as an offset above 42,949,672 times 100 no longer fits 32. Example: body
  // start 1000, span 4000, position 2000 gives 100000 / 4000 = 25.
  const uint64_t percent = static_cast<uint64_t>(pos - bodyStart) * 100u / span;
  return static_cast<int16_t>(percent > 100 ? 100 : percent);
}

struct AttributeWriterOf {
  uint8_t bit;
  void (*writer)(StreamWriter&, uint16_t, const CharFormat&);
};
constexpr AttributeWriterOf kAttributeWriters[] = {
    {kAttrBold, CharBoldWrite},       {kAttrItalic, CharItalicWrite}, {kAttrUnderline, CharUnderlineWrite},
    {kAttrStrikeout, CharStrikeoutWrite}, {kAttrHidden, CharHiddenWrite}, {kAttrCd, CharCdWrite},
    {kAttrOutline, CharOutlineWrite}, {kAttrShadow, CharShadowWrite},
};
static_assert(sizeof kAttributeWriters / sizeof kAttributeWriters[0] == 8, "one writer per attribute bit");

// Writes the document's current settings at the head of a new record.
void StateWrite(WpReader& r) {
  WpConversion& c = r.conv;
  const WpState& s = c.state;
  StreamWriter& w = CurrentStream();
  CharFormat f;
  CharFormatInit(f);
  // Every bit is on in f because the loop below calls a writer only for an attribute that is to be
  // on.
  f.attributes = 0xFF;
  uint8_t attributes = s.attributes;
  // Bold or italic may come from the font as well as from the attributes; merged into one mask,
  // each is written once.
  if (s.fontBold) attributes = static_cast<uint8_t>(attributes | kAttrBold);
  if (s.fontItalic) attributes = static_cast<uint8_t>(attributes | kAttrItalic);
  for (const AttributeWriterOf& a : kAttributeWriters)
    if (attributes & a.bit) a.writer(w, a.bit, f);
  // A font number without a name (the font table holds none) names no font.
  if (s.fontNumber != 0 && c.prefix.fonts.Has(s.fontNumber)) {
    CharFontIdSet(f, c.prefix.fonts.Name(s.fontNumber));
    // Only the low three bits count: 0x15 gives 5, the symbol family, and so the symbol character
    // set.
    const uint8_t family = static_cast<uint8_t>(s.fontFamily & kFamilyBits);
    CharFontFamilySet(f, family);
    f.charSet = family == kFamilySymbol ? kCharSetSymbol : kCharSetAnsi;
    CharFontWrite(w, kHasFont, f);
  }
  // A size of 240 is taken as the normal one and 0 as not set; neither is written. Black text is
  // left out below in the same way.
  if (s.size != kNormalSize && s.size != 0) {
    f.size = s.size;
    CharSizeWrite(w, kHasSize, f);
  }
  if (s.colour[0] || s.colour[1] || s.colour[2]) {
    f.color = ColorValue{s.colour[0], s.colour[1], s.colour[2], kColorGiven};
    CharColorWrite(w, kHasColor, f);
  }
  if (s.offset != 0) {
    f.offset = s.offset;
    CharOffsetWrite(w, kHasOffset, f);
  }
  // This format outlives the record, so each field is set from the state right before its writer
  // runs.
  ParaFormat& p = c.scratchPara;
  if (s.lineHeight != 0) {
    p.lineHeight = s.lineHeight;
    ParaLineHeightWrite(w, p);
  }
  if (s.lineSpacing != 0) {
    p.lineSpacing = s.lineSpacing;
    ParaLineSpacingWrite(w, p);
  }
  if (s.justification != 0) {
    p.justify = s.justification;
    ParaJustifyWrite(w, p);
  }
  if (s.tabCount != 0) {
    for (size_t i = 0; i < kMaxTabs; ++i) p.tabs[i] = s.tabs[i];
    p.tabCount = TabCountClamp(s.tabCount);
    ParaTabsWrite(w, p);
  }
  // Begins again the span that WpRecordTailWrite ended in the record before; that function leaves
  // redlineSpan set for this purpose.
  if (s.redlineSpan != 0) SpanBeginWrite(w, s.redlineSpan);
}

}  // namespace

void WpRecordTailWrite(WpReader& r) {
  FilterContext* ctx = CurrentContext;
  if (!ctx || !ctx->textOn) return;
  if (r.conv.state.redlineSpan != 0) SpanEndWrite(CurrentStream(), r.conv.state.redlineSpan);
  if (ctx->paraPending) {
    // Cleared along with the closing 0 byte, so that a second call does not close the bracket
    // twice.
    ctx->paraPending = 0;
    WpByteWrite(0);
  }
}

// The order is fixed: tail, flush and close of the old record, then the progress call, then the
// new record and its settings. Each status also goes into stopCode, and a nonzero one leaves with
// no record open for text.
int16_t WpRecordStart(WpReader& r) {
  FilterContext* ctx = CurrentContext;
  if (!ctx) return 0;
  WpConversion& c = r.conv;
  const uint32_t bodyStart = r.header.bodyStart;
  if (c.recordCounter == 0) {
    const uint64_t size = r.fileSize();
    // Worked out while the counter is still 0. A file that ends at or before the body start gives
    // span 0, which ProgressPercent reports as 100.
    c.progressSpan = size > bodyStart ? static_cast<uint32_t>(size - bodyStart) : 0;
  }
  // Inside a header, footer or note the record goes on: a paragraph ends.
  if (c.inHeaderFooter || ctx->nestDepth != 0) {
    WpParagraphEndWrite();
    return 0;
  }
  if (ctx->textOn) {
    WpRecordTailWrite(r);
    OutputFlush();
    const int16_t status = RecordClose(ctx->recordHandle, 0);
    c.stopCode = status;
    // Switched off before the status is tested, so that text arriving after a failed close is
    // dropped. The handle is kept in unclosedRecord for that case.
    ctx->textOn = 0;
    if (status != 0) {
      c.engineFailed = true;
      c.recordUnclosed = true;
      c.unclosedRecord = ctx->recordHandle;
      return status;
    }
  }
  if (ctx->progressProc) {
    const int16_t percent = ProgressPercent(r.position, bodyStart, c.progressSpan);
    const int16_t answer = ctx->progressProc(ctx->callbackData, percent, c.recordCounter);
    ++c.recordCounter;
    c.stopCode = answer;
    // A nonzero answer stops the pass without engineFailed, which keeps a cancel apart from a
    // refusal by the engine.
    if (answer != 0) return answer;
  }
  const int16_t status = RecordNew(ctx->lorebankHandle, ctx->recordName, 0, ctx->recordName, &ctx->recordHandle);
  c.stopCode = status;
  if (status != 0) {
    c.engineFailed = true;
    return status;
  }
  RecordListAdd(ctx->listHandle, ctx->recordName);
  ctx->textOn = 1;
  c.textSeen = 0;
  // Drops the tab count of the record before; StateWrite sets it again only when the state holds
  // tabs.
  c.scratchPara.tabCount = 0;
  StateWrite(r);
  return 0;
}

}  // namespace lore
