// The control bytes of a 2.x file: record starts and ends, line ends,
// justification and indents, bold and underline, skipped stretches.
#include "engine/requests.h"
#include "framework/buffered_file.h"
#include "framework/filter_context.h"
#include "framework/messages.h"
#include "framework/output_buffer.h"
#include "framework/qrx_stream.h"
#include "tagged/legacy_state.h"

namespace lore::legacy {
namespace {

constexpr uint8_t kJustifySubCode = 1;  // paragraph format: justification, one byte
constexpr uint8_t kJustifyCentre = 1;
constexpr uint8_t kJustifyRightValue = 2;
constexpr uint8_t kIndentsSubCode = 7;  // paragraph format: left, right, first line
constexpr int16_t kIndentTwips = 1440;
constexpr uint8_t kIdLength = 4;

// Seven bytes: token, begin or end, length 4, then the id low byte first. Begin and end carry the
// same field id.
void SpanToken(uint8_t which) {
  ByteAppend(kTokenSpan);
  ByteAppend(which);
  ByteAppend(kIdLength);
  IdAppend(State.referenceFieldId);
}

// Id 0 removes the character style: the length is then 0 and no id follows, giving three bytes
// instead of seven.
void CharStyleToken(uint32_t id) {
  ByteAppend(kTokenCharFormat);
  ByteAppend(kCharStyleId);
  if (id == 0) {
    ByteAppend(0);
    return;
  }
  ByteAppend(kIdLength);
  IdAppend(id);
}

void Justify(uint8_t value) {
  if (State.inReferenceLine) return;
  ByteAppend(kTokenParaFormat);
  ByteAppend(kJustifySubCode);
  ByteAppend(1);
  ByteAppend(value);
}

void Indent() {
  if (State.inReferenceLine) return;
  ByteAppend(kTokenParaFormat);
  ByteAppend(kIndentsSubCode);
  ByteAppend(6);
  WordAppend(static_cast<uint16_t>(kIndentTwips));
  WordAppend(0);
  // A hanging indent unless the byte opens the paragraph.
  WordAppend(static_cast<uint16_t>(State.paragraphStart ? 0 : -kIndentTwips));
}

// A carriage return with its line feed counts as one line end. Before a record start nothing is
// written, so the record gets no extra paragraph; RecordEnd then closes a reference span that is
// still open. The line end that finishes the reference line writes a line break inside the span
// instead of a paragraph end.
void LineEnd(uint8_t b) {
  if (b == kCarriageReturn && BytePeek() == kLineFeed) (void)ByteRead();
  State.paragraphStart = true;
  const uint8_t next = BytePeek();
  if (next == kRecordStart || next == kRecordStartAlt) return;
  if (State.inReferenceLine) {
    ByteAppend(kCodeLineBreak);
    SpanToken(kSpanEnd);
    State.inReferenceLine = false;
    return;
  }
  ByteAppend(kCodeParagraphEnd);
}

// Bold and underline share one character style, so each switch must choose the style for the
// combination. Bold on, underline on, bold off, underline off writes the bold, bold underline,
// underline and zero ids in turn. A repeated switch writes nothing.
void UnderlineSwitch(bool on) {
  if (on == State.underlineOn) return;
  if (on) {
    CharStyleToken(State.boldOn ? State.boldUnderlineStyleId : State.underlineStyleId);
  } else {
    CharStyleToken(State.boldOn ? State.boldStyleId : 0);
  }
  State.underlineOn = on;
}

void BoldSwitch(bool on) {
  if (on == State.boldOn) return;
  if (on) {
    CharStyleToken(State.underlineOn ? State.boldUnderlineStyleId : State.boldStyleId);
  } else {
    CharStyleToken(State.underlineOn ? State.underlineStyleId : 0);
  }
  State.boldOn = on;
}

// progressStep must be set before this divides by it; RecordStartHandle does so at the first
// record. A source of 25000 bytes has step 250, so position 5000 gives 20.
int16_t PercentRead() {
  return static_cast<int16_t>(static_cast<uint16_t>(ReadPosition() / State.progressStep));
}

}  // namespace

LegacyImport State;

// Returns a reference, so an assignment through it changes the shared ConversionStatus.
int16_t& StopStatus() { return ConversionStatus; }

void ByteAppend(uint8_t b) { OutputByteWrite(b); }

void WordAppend(uint16_t w) {
  ByteAppend(static_cast<uint8_t>(w & 0xFF));
  ByteAppend(static_cast<uint8_t>(w >> 8));
}

void IdAppend(uint32_t id) {
  WordAppend(static_cast<uint16_t>(id & 0xFFFF));
  WordAppend(static_cast<uint16_t>(id >> 16));
}

// Does nothing when no record is open. Buffered text is flushed while the record handle is still
// open, and textOn is cleared before closing, so a failed close is not tried again.
void RecordEnd() {
  FilterContext& ctx = *CurrentContext;
  if (!ctx.textOn) return;
  // Every record is a whole stream: a record that ends inside its reference
  // line ends the reference span too.
  if (State.inReferenceLine) SpanToken(kSpanEnd);
  State.inReferenceLine = false;
  OutputFlush();
  ctx.textOn = 0;
  const int16_t status = RecordClose(ctx.recordHandle, 0);
  if (status == 0) return;
  StopStatus() = status;
  MessageReportFormat("Error # %i Record Close.", status);
}

// The order matters: the previous record is closed first, so a cancel from the progress callback
// leaves none open. On success the new record starts in its reference line, which lasts until
// LineEnd closes the span.
void RecordStartHandle() {
  FilterContext& ctx = *CurrentContext;
  if (State.recordCounter == 0) {
    const uint32_t step = Source.size / 100;
    State.progressStep = step > 1 ? step : 1;
  }
  if (ctx.textOn) {
    RecordEnd();
    if (StopStatus() != 0) return;
  }
  if (ctx.progressProc) {
    const int16_t answer = ctx.progressProc(ctx.callbackData, PercentRead(), State.recordCounter);
    ++State.recordCounter;
    if (answer != 0) {
      StopStatus() = answer;
      State.cancelled = true;
      return;
    }
  }
  // recordName holds the previous record's name on entry and receives the new one, so each record
  // is placed after the last; the first has none to follow and passes null.
  const char* follow = ctx.recordName[0] != '\0' ? ctx.recordName : nullptr;
  const int16_t status = RecordNew(ctx.lorebankHandle, follow, 0, ctx.recordName, &ctx.recordHandle);
  ctx.recordName[kRecordNameSize - 1] = '\0';
  if (status != 0) {
    // Nothing was made: no text goes anywhere and the import stops.
    StopStatus() = status;
    MessageReportFormat("Error # %i Record New.", status);
    return;
  }
  ctx.textOn = 1;
  (void)RecordListAdd(ctx.listHandle, ctx.recordName);
  SpanToken(kSpanBegin);
  State.documentResult = 0;
  State.inReferenceLine = true;
  State.paragraphStart = false;
}

// Both record start bytes act alike. Both line end bytes share a handler too, but it needs the
// byte itself, since only a carriage return may take a following line feed with it.
void ControlByteHandle(uint8_t b) {
  switch (b) {
    case kJustifyRight:
      Justify(kJustifyRightValue);
      break;
    case kCentre:
      Justify(kJustifyCentre);
      break;
    case kIndent:
      Indent();
      break;
    case kSkipToggle:
      State.skipMode = !State.skipMode;
      break;
    case kRecordStartAlt:
    case kRecordStart:
      RecordStartHandle();
      break;
    case kTab:
      ByteAppend(kCodeTab);
      break;
    case kLineFeed:
    case kCarriageReturn:
      LineEnd(b);
      break;
    case kUnderlineOn:
      UnderlineSwitch(true);
      break;
    case kUnderlineOff:
      UnderlineSwitch(false);
      break;
    case kBoldOn:
      BoldSwitch(true);
      break;
    case kBoldOff:
      BoldSwitch(false);
      break;
    case kGroup:
      GroupRead();
      break;
    case kProgramLink:
      ProgramLinkRead();
      break;
    case kQueryLink:
      QueryLinkRead();
      break;
    default:
      // 11, 12 and every other control byte carry nothing.
      break;
  }
}

}  // namespace lore::legacy
