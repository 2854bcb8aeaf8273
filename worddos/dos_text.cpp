// The text pass: characters from byte 128 to the end of the main text,
// with the property runs applied at their positions.
#include "worddos/dos_text.h"

#include "engine/requests.h"
#include "framework/buffered_file.h"
#include "framework/builders_common.h"
#include "framework/filter_context.h"
#include "framework/output_buffer.h"
#include "framework/qrx_stream.h"
#include "platform/bytes.h"
#include "worddos/dos_import.h"
#include "worddos/dos_runs.h"

namespace lore {
namespace {

constexpr uint16_t kClassHeaderFooter = 5;

// Text bytes of the document.
constexpr uint8_t kDosTab = 9;
constexpr uint8_t kDosLineFeed = 10;
constexpr uint8_t kDosLineBreak = 11;
constexpr uint8_t kDosPageBreak = 12;
constexpr uint8_t kDosReturn = 13;
constexpr uint8_t kDosFieldBegin = 19;
constexpr uint8_t kDosFieldSeparator = 20;
constexpr uint8_t kDosFieldEnd = 21;
constexpr uint8_t kDosNonBreakingHyphen = 30;
constexpr uint8_t kDosBoxHyphen = 196;
constexpr uint8_t kDosNonBreakingSpace = 255;

}  // namespace

void HeadSink::StreamByteWrite(uint8_t b) {
  FilterContext* ctx = CurrentContext;
  OutputBuffer* out = CurrentOutputBuffer;
  if (!ctx || !ctx->textOn || !out || !out->data) return;
  // Once the buffer is full the rest of the head is dropped, since no record is open to flush it
  // to. The flag stays set until the next head begins or this one is stored.
  if (cut || out->used >= out->capacity) {
    cut = true;
    return;
  }
  out->data[out->used++] = b;
}

StreamWriter& DosStream() { return CurrentStream(); }

void DosFlush(DosReader& r) {
  // While a head collects, the shared buffer holds its bytes, and a flush would send them to the
  // wrong place.
  if (r.headKind != kHeadNone || !r.recordOpen) return;
  OutputFlush();
}

void DosHeadBegin(DosReader& r, uint8_t kind) {
  FilterContext* ctx = CurrentContext;
  r.headKind = kind;
  r.headSink.cut = false;
  // The head collects in the same buffer as the record text, so anything not flushed before this
  // call is lost.
  if (CurrentOutputBuffer) CurrentOutputBuffer->used = 0;
  if (ctx) {
    // A second call before DosHeadStore would save the sink itself, and the real stream could not
    // be restored.
    r.savedStream = ctx->stream;
    ctx->stream = &r.headSink;
    ctx->textOn = 1;
  }
}

void DosHeadStore(DosReader& r) {
  if (r.headKind == kHeadNone) return;
  FilterContext* ctx = CurrentContext;
  OutputBuffer* out = CurrentOutputBuffer;
  // Only the full pass writes the resource; the state below is reset on either pass.
  if (ctx && ctx->fullPass && out) {
    uint32_t handle = 0;
    const char* name = r.headKind == kHeadFooter ? "Footer" : "Header";
    if (ResourceCreate(ctx->lorebankHandle, name, kClassHeaderFooter, 0, nullptr, &handle) == 0) {
      ctx->objectHandle = handle;
      if (out->used) ResourceWrite(handle, out->data, out->used);
      ResourceClose(handle);
      ctx->objectHandle = 0;
    }
  }
  // Emptied even when the resource could not be created, so that the head's bytes do not run into
  // the next record.
  if (out) out->used = 0;
  r.headKind = kHeadNone;
  r.headSink.cut = false;
  r.currentChar = r.styles.charTable[0];
  if (ctx) {
    ctx->stream = r.savedStream;
    ctx->textOn = 0;
  }
  r.savedStream = nullptr;
}

void DosRecordClose(DosReader& r) {
  FilterContext* ctx = CurrentContext;
  if (!r.recordOpen || !ctx) return;
  // The buffered text must go out while the record is still open.
  OutputFlush();
  const int16_t status = RecordClose(ctx->recordHandle, 0);
  // Cleared even when the close failed, so that no more text is flushed to the record; its handle
  // is kept below for a second try at the end of DosTextPass.
  r.recordOpen = false;
  ctx->textOn = 0;
  if (status != 0) {
    r.engineFailed = true;
    r.recordUnclosed = true;
    r.unclosedRecord = ctx->recordHandle;
    // The first failure is the one reported; later ones do not replace it.
    if (r.stopStatus == 0) r.stopStatus = status;
  }
}

bool DosTextPeek(DosReader& r, uint32_t position, uint8_t* out, uint16_t n) {
  // A short read, as at the end of the file, counts as a failure.
  return FileReadAt(r.pages, position, out, n) == n;
}

uint32_t DosTextEmit(DosReader& r, uint32_t position) {
  uint8_t b = 0;
  // A failed read leaves b at 0 and still counts as one character, so the text pass moves on and
  // cannot hang.
  FileReadAt(r.text, position, &b, 1);
  StreamWriter& w = DosStream();
  const bool textOn = CurrentContext && CurrentContext->textOn;
  auto put = [&](uint8_t out) {
    if (textOn) w.StreamByteWrite(out);
  };
  switch (b) {
    case kDosTab:
      put(kCodeTab);
      return 1;
    case kDosLineFeed:
      return 1;
    case kDosLineBreak:
      put(kCodeLineBreak);
      return 1;
    case kDosPageBreak:
      // Inside a footnote's body a page break would end the body.
      put(r.inFootnote ? kCodeLineBreak : kCodeBodyEnd);
      return 1;
    case kDosReturn: {
      uint8_t next = 0;
      // A CR alone is consumed without output; only CR LF ends a paragraph.
      if (FileReadAt(r.text, position + 1, &next, 1) != 1 || next != kDosLineFeed) return 1;
      if (r.inFootnote)
        put(kCodeLineBreak);
      else if (r.headKind != kHeadNone)
        DosHeadStore(r);
      // Steps over the line feed as well, which can carry the position one past a run boundary.
      return 2;
    }
    case kDosFieldBegin:
      // The characters from 19 to 20 are hidden and those from 20 to 21 are shown, so a field's
      // instruction disappears and its result stays. A field without a separator is hidden up to
      // its end mark.
      r.suppressed = true;
      return 1;
    case kDosFieldSeparator:
    case kDosFieldEnd:
      r.suppressed = false;
      return 1;
    case kDosNonBreakingHyphen:
    case kDosBoxHyphen:
      if (!r.suppressed) put('-');
      return 1;
    case kDosNonBreakingSpace:
      if (!r.suppressed) put(' ');
      return 1;
    default:
      // Byte 160 is a letter in every DOS code page and passes as itself.
      if (b >= kFirstTextByte && !r.suppressed) put(b);
      return 1;
  }
}

int16_t DosTextPass(DosReader& r) {
  FilterContext* ctx = CurrentContext;
  if (!r.headerValid || !ctx) return 1;
  const DosHeader& h = r.header;
  // With footnotes the main text ends where the first footnote's text begins.
  r.mainTextEnd = h.textEnd;
  if (h.bookmarkPage > h.footnotePage) {
    uint8_t first[4] = {};
    // The table opens with two 16-bit counts and the first note's reference position, so its text
    // position lies at byte 8.
    if (FileReadAt(r.pages, h.footnotePage * kDosPageSize + 8, first, sizeof first) == sizeof first) {
      // Stored positions count from the start of the text, so 1000 means byte 1128 of the file.
      // The 64-bit sum cannot wrap, and the result is held to the text end.
      const uint64_t end = static_cast<uint64_t>(LoadU32le(first)) + kDosPageSize;
      r.mainTextEnd = static_cast<uint32_t>(end < h.textEnd ? end : h.textEnd);
    }
  }
  r.convertEnd = r.mainTextEnd;

  PropertyRunIterator runs(r);
  uint32_t pos = kDosPageSize;
  while (pos < r.mainTextEnd && r.stopStatus == 0) {
    // Characters before the boundary share the same properties. The position may overshoot it by
    // one after CR LF, so the test behind the loop uses <= and not equality; Advance returns the
    // characters it consumed itself.
    const uint32_t boundary = runs.BoundaryGet();
    const uint32_t limit = boundary < r.mainTextEnd ? boundary : r.mainTextEnd;
    while (pos < limit) pos += DosTextEmit(r, pos);
    // Events at the main text's end belong to the footnote texts behind it.
    if (pos < r.mainTextEnd && runs.BoundaryGet() <= pos) pos += runs.Advance();
  }
  // A head whose CR LF never came is stored here, which also restores the stream before the record
  // is closed.
  if (r.headKind != kHeadNone) DosHeadStore(r);
  DosRecordClose(r);
  ctx->textOn = 0;
  // So that the conversion leaves nothing open when the engine can close it.
  if (r.recordUnclosed) {
    // The result of this second try is not needed: stopStatus already holds a failure.
    RecordClose(r.unclosedRecord, 0);
    r.recordUnclosed = false;
  }
  // Also returned when a failure ended the loop early; stopStatus and engineFailed tell the caller
  // about that.
  return 0;
}

}  // namespace lore
