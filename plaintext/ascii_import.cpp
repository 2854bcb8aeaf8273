// One pass over a plain-text source: bytes through a 4096-byte window into
// the output buffer, records ended at blank lines (or at every line end) and
// at form feeds.
#include "plaintext/ascii_import.h"

#include <cstring>

#include "engine/requests.h"
#include "framework/buffered_file.h"
#include "framework/filter_context.h"
#include "framework/messages.h"
#include "framework/output_buffer.h"
#include "framework/qrx_stream.h"

namespace lore {

namespace {

constexpr uint8_t kTab = 9;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kFormFeed = 12;
constexpr uint8_t kCarriageReturn = 13;
constexpr uint8_t kSpace = 32;
constexpr uint16_t kOpenShared = kFileModeShared;
constexpr int16_t kSourceUnreadable = 2;
constexpr int16_t kFailedPartWay = 2;
constexpr int kNoByte = -1;

// The state of one conversion (the filter serves one at a time). The window
// is set up when the source is opened and read on across both passes; the
// counters start again with every pass.
struct PlainTextImport {
  LineEndRule rule = LineEndRule::kBlankLine;
  uint32_t sourceSize = 0;
  uint32_t recordsEnded = 0;
  bool cancelled = false;  // the host's progress callback asked to stop
  InputWindow window;
  uint8_t windowData[kSourceWindowSize] = {};
};

PlainTextImport Source;

// ConversionStatus is the pass's stop code: the first engine failure or the
// host's cancel; 0 while the pass goes on.
int16_t& FilterStatus() { return ConversionStatus; }

uint64_t ReadPosition() {
  int32_t cursor = Source.window.cursor < 0 ? 0 : Source.window.cursor;
  return static_cast<uint64_t>(Source.window.position) + static_cast<uint64_t>(cursor);
}

bool SourceLeft() { return ReadPosition() < Source.sourceSize; }

uint8_t ByteTake() { return static_cast<uint8_t>(InputWindowByteGet(&Source.window)); }

// The next byte without taking it; kNoByte at the end of the source. At the
// window's end the window first moves to begin at the cursor.
int ByteLookAhead() {
  if (!SourceLeft()) return kNoByte;
  InputWindow& w = Source.window;
  if (w.cursor < 0 || w.cursor >= w.size) {
    w.position = static_cast<uint32_t>(ReadPosition());
    w.cursor = 0;
    InputWindowLoad(&w, w.position);
  }
  return w.data[w.cursor];
}

void TextOnSet(uint8_t on) { CurrentContext->textOn = on; }

void ByteAppend(uint8_t b) {
  if (CurrentContext->textOn) OutputByteWrite(b);
}

// Starts a record after the one the context names; the new record's name
// replaces the context's. The status of RecordNew.
int16_t RecordStart() {
  FilterContext& ctx = *CurrentContext;
  int16_t status =
      RecordNew(ctx.lorebankHandle, ctx.recordName, 0, ctx.recordName, &ctx.recordHandle);
  ctx.recordName[kRecordNameSize - 1] = '\0';
  return status;
}

// Adds the record just made to the host's list.
int16_t RecordListed() {
  FilterContext& ctx = *CurrentContext;
  return RecordListAdd(ctx.listHandle, ctx.recordName);
}

// The percentage of the source read so far, as a word.
int16_t PercentRead() {
  if (Source.sourceSize == 0) return 0;
  uint64_t percent = ReadPosition() * 100u / Source.sourceSize;
  return static_cast<int16_t>(percent > 100 ? 100 : percent);
}

// Ends the open record and starts the next one.
void RecordBreak() {
  FilterContext& ctx = *CurrentContext;
  OutputFlush();
  TextOnSet(0);
  FilterStatus() = RecordClose(ctx.recordHandle, 0);
  if (FilterStatus() != 0) return;
  if (ctx.progressProc) {
    int16_t answer = ctx.progressProc(ctx.callbackData, PercentRead(), Source.recordsEnded);
    ++Source.recordsEnded;
    FilterStatus() = answer;
    if (answer != 0) {
      Source.cancelled = true;
      return;
    }
  }
  FilterStatus() = RecordStart();
  if (FilterStatus() != 0) return;
  TextOnSet(1);
  FilterStatus() = RecordListed();
}

// A line ended (by CR, CR LF or LF, already taken).
void LineEnd() {
  if (Source.rule == LineEndRule::kEveryLine) {
    RecordBreak();
    return;
  }
  int next = ByteLookAhead();
  if (next != kCarriageReturn && next != kLineFeed) {
    // The line goes on in the same paragraph.
    ByteAppend(kSpace);
    return;
  }
  // A blank line follows: its line end is taken too, and the paragraph ends.
  uint8_t blank = ByteTake();
  if (blank == kCarriageReturn && ByteLookAhead() == kLineFeed) (void)ByteTake();
  RecordBreak();
}

void ControlByteHandle(uint8_t b) {
  switch (b) {
    case kTab:
      ByteAppend(kCodeTab);
      break;
    case kFormFeed:
      // Outside a note or popup body code 11 is a page break.
      ByteAppend(kCodeBodyEnd);
      RecordBreak();
      break;
    case kCarriageReturn:
      if (ByteLookAhead() == kLineFeed) (void)ByteTake();
      LineEnd();
      break;
    case kLineFeed:
      LineEnd();
      break;
    default:
      // NUL, ESC, 26 and the other control bytes carry nothing.
      break;
  }
}

void SourceTextRead() {
  FilterContext& ctx = *CurrentContext;
  Source.recordsEnded = 0;
  Source.cancelled = false;
  FilterStatus() = RecordStart();
  // The list gets only a record that was made; the pass's first entry may
  // fail without stopping it.
  if (FilterStatus() == 0) {
    (void)RecordListed();
    TextOnSet(1);
  }
  while (FilterStatus() == 0 && SourceLeft()) {
    uint8_t b = ByteTake();
    if (b < kFirstTextByte) {
      ControlByteHandle(b);
    } else {
      ByteAppend(b);
    }
  }
  if (ctx.textOn) {
    OutputFlush();
    TextOnSet(0);
    int16_t status = RecordClose(ctx.recordHandle, 0);
    // A failure that stopped the pass is kept.
    if (FilterStatus() == 0) FilterStatus() = status;
  }
}

}  // namespace

int16_t PlainTextSourceOpen() {
  FilterContext* ctx = CurrentContext;
  if (!ctx || !DocumentFile) return kSourceUnreadable;
  if (FileOpen(DocumentFile, kOpenShared, ctx->path) != 0) return kSourceUnreadable;
  Source.sourceSize = FileSizeGet(DocumentFile);
  InputWindow& w = Source.window;
  w = InputWindow();
  w.data = Source.windowData;
  w.size = kSourceWindowSize;
  w.lookAhead = 0;
  w.cursor = 0;
  w.position = 0;
  w.file = DocumentFile;
  w.mode = 0;
  InputWindowLoad(&w, 0);
  return 0;
}

int16_t PlainTextDocumentImport(LineEndRule rule) {
  FilterContext* ctx = CurrentContext;
  FilterStatus() = 0;
  // The source must have been opened for this call.
  if (!ctx || !DocumentFile || DocumentFile->handle < 0 || Source.window.file != DocumentFile)
    return kSourceUnreadable;
  Source.rule = rule;
  Source.cancelled = false;
  if (ctx->fullPass) SourceTextRead();
  // A pass that failed or was cancelled ends the conversion.
  if (ctx->textPass && FilterStatus() == 0) SourceTextRead();
  int16_t status = FilterStatus();
  if (status == 0) return 0;
  MessageReportFormat("Error #%i.", status);
  return Source.cancelled ? 0 : kFailedPartWay;
}

}  // namespace lore
