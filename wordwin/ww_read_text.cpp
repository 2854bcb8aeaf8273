#include "wordwin/ww_read_text.h"

#include "engine/requests.h"
#include "framework/filter_context.h"
#include "framework/messages.h"
#include "framework/output_buffer.h"
#include "framework/qrx_stream.h"
#include "framework/stream_writer.h"
#include "wordwin/ww_read_notes.h"
#include "wordwin/ww_read_runs.h"
#include "wordwin/ww_read_streams.h"

namespace lore {
namespace {

// Text characters with a meaning of their own.
constexpr uint8_t kChCellMark = 7;
constexpr uint8_t kChTab = 9;
constexpr uint8_t kChLineFeed = 10;
constexpr uint8_t kChLineBreak = 11;
constexpr uint8_t kChPageBreak = 12;
constexpr uint8_t kChReturn = 13;
constexpr uint8_t kChFieldBegin = 19;
constexpr uint8_t kChFieldSeparator = 20;
constexpr uint8_t kChFieldEnd = 21;
constexpr uint8_t kChHardHyphen = 30;
constexpr uint8_t kChSoftHyphen = 31;
constexpr uint8_t kChNonBreakingSpace = 160;

// A loop that stops at the same position this many times in a row ends
// (a position holds a few boundaries: a character run, a paragraph run,
// notes, fields and bookmarks).
constexpr uint32_t kStallMax = 1u << 16;

void Emit(uint8_t b) { OutputByteWrite(b); }

uint8_t Capitalised(const WfwReader& r, uint8_t c) {
  if ((r.current.capitals || r.current.smallCapitals) && c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 32);
  return c;
}

// The heading bracket of a record with a level closes before its end.
void HeadingBracketClose() {
  FilterContext* ctx = CurrentContext;
  if (ctx && ctx->paraPending) {
    ctx->paraPending = 0;
    Emit(kCodeHeading);
  }
}

// Field characters: a field's code is hidden up to its separator (or its
// end when it has none); fields nest, and text is shown only where no open
// field is in its code.
constexpr uint16_t kFieldDepthTracked = 64;

void FieldCharacter(WfwReader& r, uint8_t c) {
  if (c == kChFieldBegin) {
    if (r.fieldDepth < kFieldDepthTracked) r.fieldCodeMask |= uint64_t{1} << r.fieldDepth;
    if (r.fieldDepth < UINT16_MAX) ++r.fieldDepth;
  } else if (r.fieldDepth > 0) {
    const uint16_t top = static_cast<uint16_t>(r.fieldDepth - 1);
    if (top < kFieldDepthTracked) r.fieldCodeMask &= ~(uint64_t{1} << top);
    if (c == kChFieldEnd) r.fieldDepth = top;
  }
  const uint64_t open = r.fieldDepth >= kFieldDepthTracked ? ~uint64_t{0} : (uint64_t{1} << r.fieldDepth) - 1;
  r.inFieldCode = (r.fieldCodeMask & open) != 0 || r.fieldDepth > kFieldDepthTracked ? 1 : 0;
}

}  // namespace

void WfwFieldResultBegin(WfwReader& r) {
  FieldCharacter(r, kChFieldBegin);
  FieldCharacter(r, kChFieldSeparator);
}

namespace {

bool NextIsLineFeed(WfwReader& r, uint32_t p) {
  uint8_t next = 0;
  return p + 1 > p && WfwTextByte(r, p + 1, next) && next == kChLineFeed;
}

}  // namespace

bool WfwTextByte(WfwReader& r, uint32_t p, uint8_t& c) {
  if (p - r.textWindowStart >= r.textWindowLength || p < r.textWindowStart) {
    if (p >= r.fib.fileSize) return false;
    const uint32_t left = r.fib.fileSize - p;
    const uint16_t n = static_cast<uint16_t>(left < kWfwInputBufferSize ? left : kWfwInputBufferSize);
    r.textWindowLength = 0;
    if (FileReadAt(r.input, p, r.textWindow.data(), n) != n) return false;
    r.textWindowStart = p;
    r.textWindowLength = n;
  }
  c = r.textWindow[p - r.textWindowStart];
  return true;
}

int16_t WfwProgressPercent(uint32_t position, uint32_t documentEnd) {
  if (documentEnd == 0) return 0;
  const uint64_t percent = static_cast<uint64_t>(position) * 100u / documentEnd;
  return static_cast<int16_t>(percent > 100 ? 100 : percent);
}

void WfwRecordStart(WfwReader& r) {
  WfwCharStateWrite(r, r.paragraph, r.current);
  if (r.current.justification != 0) {
    ParaFormat p;
    ParaFormatInit(p);
    p.justify = r.current.justification;
    ParaJustifyWrite(CurrentStream(), p);
  }
}

bool WfwRecordOpen(WfwReader& r, bool formatWrite) {
  FilterContext* ctx = CurrentContext;
  if (!ctx) return false;
  if (ctx->progressProc) {
    const int16_t percent = WfwProgressPercent(FilePositionGet(r.input), r.documentEnd);
    const int16_t answer = ctx->progressProc(ctx->callbackData, percent, r.progressCount++);
    if (answer != 0) {
      r.errorCode = answer;
      return false;
    }
  }
  int16_t status = RecordNew(ctx->lorebankHandle, ctx->recordName, r.currentLevel, ctx->recordName,
                             &ctx->recordHandle);
  if (status != 0) {
    r.errorCode = status;
    r.engineFailed = true;
    return false;
  }
  ctx->textOn = 1;
  if (r.currentLevel != 0) {
    ctx->paraPending = 1;
    Emit(kCodeHeading);
  }
  status = RecordListAdd(ctx->listHandle, ctx->recordName);
  if (status != 0) {
    r.errorCode = status;
    r.engineFailed = true;
    return false;
  }
  // The new record starts from the paragraph style.
  if (formatWrite) WfwRecordStart(r);
  return true;
}

bool WfwRecordEnd(WfwReader& r) {
  FilterContext* ctx = CurrentContext;
  if (!ctx || !ctx->textOn) return true;
  WfwLinkClose(r);
  HeadingBracketClose();
  OutputFlush();
  ctx->textOn = 0;
  const int16_t status = RecordClose(ctx->recordHandle, 0);
  if (status != 0) {
    r.errorCode = status;
    r.engineFailed = true;
    // Asked once more, so that nothing stays open when the engine can close it.
    RecordClose(ctx->recordHandle, 0);
    return false;
  }
  return true;
}

uint32_t WfwCharConvert(WfwReader& r, uint32_t p) {
  FilterContext* ctx = CurrentContext;
  if (!ctx) return 1;
  if (!ctx->textOn && !WfwRecordOpen(r)) return 1;
  uint8_t c = 0;
  if (!WfwTextByte(r, p, c)) return 1;
  const uint8_t previous = r.previousChar;
  r.previousChar = c;
  const bool inTable = r.inTable != 0;
  const bool inCode = r.inFieldCode != 0;
  // Inside a converted row: where a word ends, and where a cell's line must
  // end (a paragraph or line end).
  auto wordEnd = [&r, inTable](bool lineEnd) {
    if (!inTable) return;
    r.cellWordEnd = 1;
    if (lineEnd) r.cellBreak = 1;
  };
  // The row-end mark after a converted row writes nothing.
  if (r.rowEndMark != 0 && (p == r.rowEndMark || p == r.rowEndMark + 1) &&
      (c == kChReturn || c == kChCellMark)) {
    if (c == kChCellMark) r.rowEndMark = 0;
    return 1;
  }
  switch (c) {
    case kChCellMark:
      // Outside a converted row a cell mark keeps the cells' words apart
      // (after a carriage return, which wrote the tab already).
      if (!inTable && previous != kChReturn) Emit(kCodeTab);
      wordEnd(false);
      break;
    case kChTab:
      Emit(inTable ? ' ' : kCodeTab);
      wordEnd(false);
      break;
    case kChLineFeed:
      HeadingBracketClose();
      Emit(kCodeParagraphEnd);
      WfwRecordStart(r);
      wordEnd(true);
      break;
    case kChLineBreak:
      Emit(inTable ? ' ' : kCodeLineBreak);
      wordEnd(true);
      break;
    case kChPageBreak:
      if (inTable) {
        Emit(' ');
        wordEnd(true);
      } else if (!r.InMainText()) {
        // A page break inside a note's text must not end its body.
        Emit(kCodeLineBreak);
      } else {
        HeadingBracketClose();
        Emit(kCodeBodyEnd);
        if (WfwRecordEnd(r)) WfwRecordOpen(r);
      }
      break;
    case kChReturn:
      if (NextIsLineFeed(r, p)) {
        if (inTable)
          Emit(' ');
        else if (r.InMainText())
          WfwRecordEnd(r);
        else
          Emit(kCodeLineBreak);
        wordEnd(true);
        return 2;
      }
      Emit(inTable ? ' ' : kCodeTab);
      wordEnd(true);
      break;
    case kChFieldBegin:
    case kChFieldSeparator:
    case kChFieldEnd:
      FieldCharacter(r, c);
      break;
    case kChHardHyphen:
      if (!inCode) Emit('-');
      wordEnd(false);
      break;
    case kChSoftHyphen:
      wordEnd(false);
      break;
    case ' ':
    case kChNonBreakingSpace:
      if (!inCode) Emit(' ');
      wordEnd(false);
      break;
    case '-':
      if (!inCode) Emit('-');
      wordEnd(false);
      break;
    default:
      if (c >= 32 && !inCode) Emit(Capitalised(r, c));
      break;
  }
  return 1;
}

int16_t WfwTextConvert(WfwReader& r) {
  if (!r.headerValid) return 1;
  FilterContext* ctx = CurrentContext;
  if (!ctx) return 1;
  r.paragraph = r.styleCharStates[kStcNormal];
  r.current = r.paragraph;
  WfwPropertyMerger merger;
  merger.Open(r);
  r.merger = &merger;
  uint32_t p = r.fib.TextStart();
  const uint32_t end = r.fib.MainEnd();
  merger.Seek(p);
  FileSeek(r.input, static_cast<int32_t>(p), kSeekStart);
  uint32_t stalled = 0;
  while (p < end && r.errorCode == 0) {
    const uint32_t before = p;
    const uint32_t limit = merger.NextPosition() < end ? merger.NextPosition() : end;
    while (p < limit && r.errorCode == 0) p += WfwCharConvert(r, p);
    if (r.errorCode != 0) break;
    if (p >= end) break;
    if (merger.NextPosition() == p) {
      const uint32_t skip = merger.Process();
      if (skip != kNoPosition) p += skip < end - p ? skip : end - p;
    } else if (merger.NextPosition() < p) {
      merger.Seek(p);
    }
    stalled = p == before ? stalled + 1 : 0;
    if (stalled > kStallMax) break;
  }
  r.merger = nullptr;
  if (r.errorCode != 0) MessageReportFormat("Exited with Error # %i.", r.errorCode);
  if (ctx->textOn) WfwRecordEnd(r);
  return 0;
}

}  // namespace lore
