// The text pass of a Lexis/Nexis import: the byte loop that turns the body
// of the download into record text, reflowing printed lines into
// paragraphs (or, in the keep-layout build, keeping every line break and
// the printout's spacing), and hands line ends, page breaks and paragraph
// starts to the recognisers.
#include <cstring>
#include <memory>

#include "framework/filter_context.h"
#include "framework/messages.h"
#include "framework/qrx_stream.h"
#include "plaintext/lexis_probe.h"
#include "plaintext/lexis_state.h"

namespace lore::lexis {

namespace {

// Lines are printed this wide; a line that could not take its next word
// was wrapped.
constexpr uint32_t kPrintWidth = 80;

// Everything but the build, the pass flags, the lorebank's ids and the
// counts of the whole call starts again with each pass.
void PassReset(Conversion& c) {
  auto fresh = std::make_unique<Conversion>();
  fresh->keepLayout = c.keepLayout;
  fresh->levelPass = c.levelPass;
  fresh->textPass = c.textPass;
  fresh->fullPass = c.fullPass;
  fresh->levelLast = c.levelLast;
  fresh->levelSearch = c.levelSearch;
  fresh->levelDocument = c.levelDocument;
  fresh->levelSegment = c.levelSegment;
  fresh->levelSubSegment = c.levelSubSegment;
  fresh->levelTable = c.levelTable;
  fresh->noteDefinition = c.noteDefinition;
  fresh->popupDefinition = c.popupDefinition;
  fresh->popupStyle = c.popupStyle;
  fresh->bitmapClass = c.bitmapClass;
  fresh->titleBitmap = c.titleBitmap;
  fresh->bitmapsExisted = c.bitmapsExisted;
  fresh->noteFont = c.noteFont;
  fresh->recordsMade = c.recordsMade;
  fresh->progressCount = c.progressCount;
  fresh->status = c.status;
  fresh->cancelled = c.cancelled;
  InputClose(c);
  c = *fresh;
}

// Digits, a full stop and a space: a numbered item of a cite list.
bool NumberedItemCheck(Conversion& c) {
  uint32_t k = 0;
  while (Peek(c, k) >= '0' && Peek(c, k) <= '9') ++k;
  return k > 0 && Peek(c, k) == '.' && Peek(c, k + 1) == kSpace;
}

// A line of spaces only (a blank line) starts at the read position.
bool SpaceLineAhead(Conversion& c) {
  uint32_t k = 0;
  while (Peek(c, k) == kSpace) ++k;
  const int b = Peek(c, k);
  return b == kCarriageReturn || b == kLineFeed;
}

void TableProbe(Conversion& c) {
  c.parseState = ParseState::kProbing;
  TableStartCheck(c);
  c.parseState = ParseState::kIdle;
}

// The next word of a download of several documents may open the next one.
bool NextDocumentTest(Conversion& c) {
  if (!c.multipleDocs) return false;
  ConsumedReset(c);
  (void)WordRead(c, c.line, 1);
  if (!NextDocumentCheck(c)) return false;
  (void)DocumentNext(c);
  return true;
}

void CarriageReturnHandle(Conversion& c) {
  int next = Peek(c);
  if (next != kLineFeed) {
    if (next == kCarriageReturn || next == kFormFeed)
      c.lineEndPending = true;
    else
      CharWrite(c, kSpace);
    return;
  }
  (void)Take(c);
  next = Peek(c);
  if (c.lineEndPending) {
    // A second line end: a blank line.
    if (!c.paraEnded) (void)ParagraphEndHandle(c);
    if (Stopped(c)) return;
    if (!c.keepLayout) {
      if (Peek(c) == kSpace && !SpaceLineAhead(c) && c.lineMode != LineMode::kTable) TableProbe(c);
    } else if (Peek(c) == kSpace) {
      if (!NextDocumentTest(c)) (void)BlankLineTest(c);
    }
    return;
  }
  if (c.keepLayout) {
    c.lineEndPending = true;
    if (next == kSpace) {
      if (NextDocumentTest(c)) return;
      if (BlankLineTest(c)) return;
    }
    next = Peek(c);
    if (next != kCarriageReturn && next != kLineFeed) LineBreakWrite(c);
    c.column = 0;
    c.lineEndPending = true;
    return;
  }
  if (next == kSpace) {
    if (BlankLineTest(c)) return;
    if (c.lineMode != LineMode::kTable) {
      TableStartCheck(c);
      if (c.parseState == ParseState::kNewDocument) {
        c.parseState = ParseState::kIdle;
        return;
      }
      if (Stopped(c)) return;
    }
  }
  next = Peek(c);
  if (c.lineMode == LineMode::kTable) {
    if (next == kCarriageReturn || next == kLineFeed) {
      c.lineMode = LineMode::kText;
      c.lineEndPending = true;
      return;
    }
    LineBreakWrite(c);
  } else if (next >= kSpace) {
    ShortLineCheck(c, next);
  }
  if (next != kFormFeed) c.column = 0;
  c.lineEndPending = true;
}

void ControlByteHandle(Conversion& c, int b) {
  switch (b) {
    case kTab:
      CodeWrite(c, kCodeTab);
      c.lineEndPending = c.paraEnded = false;
      break;
    case kLineFeed:
      // A line feed without its carriage return.
      c.column = 0;
      if (c.lineEndPending) {
        if (!c.paraEnded) (void)ParagraphEndHandle(c);
      } else if (!c.keepLayout) {
        CharWrite(c, kSpace);
        c.lineEndPending = c.paraEnded = false;
      } else {
        LineBreakWrite(c);
      }
      break;
    case kVerticalTab:
      c.lineEndPending = c.paraEnded = false;
      c.column = 0;
      break;
    case kFormFeed:
      (void)FormFeedHandle(c);
      break;
    case kCarriageReturn:
      CarriageReturnHandle(c);
      break;
    default:
      break;
  }
}

// A run of spaces in the standard build: one space between words; none
// before a line end. The byte after the run, or kNoByte.
int SpaceRunSkip(Conversion& c) {
  c.column += 2;
  (void)Take(c);
  while (Peek(c) == kSpace) {
    (void)Take(c);
    ++c.column;
  }
  const int after = Peek(c);
  const bool joined = c.lineEndPending && !c.paraEnded;
  if (after > kSpace && c.lastWritten != kSpace && !joined) {
    CharWrite(c, kSpace);
    c.lastWritten = kSpace;
  }
  return Take(c);
}

void ByteLoop(Conversion& c) {
  while (!c.in.endOfSource && c.parseError == 0 && c.status == 0) {
    int b = Take(c);
    if (b == kNoByte) break;
    if (!c.keepLayout && c.lineMode != LineMode::kTable && b == kSpace && Peek(c) == kSpace) {
      b = SpaceRunSkip(c);
      if (b == kNoByte) break;
    }
    if (b < kSpace) {
      ControlByteHandle(c, b);
      continue;
    }
    ++c.column;
    if (b == '-' && FootnoteSeparatorTest(c) == 0) continue;
    if (c.lineEndPending && !c.paraEnded) {
      if (c.lineMode == LineMode::kTable)
        LineBreakWrite(c);
      else if (!c.keepLayout && b != kSpace && !c.lastLineBreak && !c.lastCharSpace)
        CharWrite(c, kSpace);
    }
    c.lineEndPending = c.paraEnded = false;
    CharWrite(c, static_cast<uint8_t>(b));
    c.lastWritten = static_cast<uint8_t>(b);
  }
}

}  // namespace

void ShortLineCheck(Conversion& c, int b) {
  size_t length = 0;
  {
    Probe probe(c);
    (void)WordRead(c, c.work, 1);
    length = std::strlen(c.work);
  }
  const uint32_t width = c.column + static_cast<uint32_t>(length) + (c.lastWritten > kSpace ? 1 : 0);
  if (width >= kPrintWidth) {
    // A wrapped line: the loop joins it with a space.
    if (b != kSpace) c.lastWritten = kSpace;
  } else {
    LineBreakWrite(c);
  }
}

int16_t ParagraphEndHandle(Conversion& c) {
  c.paraEnded = true;
  if (c.noteMode == NoteMode::kInNote) {
    const int b = Take(c);
    if (b == kNoByte) return -1;
    if (b == '-' && FootnoteSeparatorTest(c) == 0) return 0;
    StepBack(c, 1);
    LineBreakWrite(c);
    CodeWrite(c, kCodeLineBreak);
    StagingFlush(c);
    return 0;
  }
  if (!c.keepLayout && c.lineMode != LineMode::kTable && Peek(c) == kSpace) {
    TableStartCheck(c);
    if (c.parseState == ParseState::kNewDocument) {
      c.parseState = ParseState::kIdle;
      return 0;
    }
    if (Stopped(c)) return -1;
  }
  return LabelHandle(c);
}

void PageTextResume(Conversion& c, int b) {
  if (c.lineMode == LineMode::kTable) c.lineEndPending = true;
  if (c.citeMode && NumberedItemCheck(c)) {
    (void)ParagraphEndHandle(c);
    return;
  }
  if (b == kSpace) {
    TableStartCheck(c);
    if (c.parseState == ParseState::kNewDocument) return;
    if (c.lineMode != LineMode::kTable && !Stopped(c)) (void)ParagraphEndHandle(c);
    return;
  }
  if (b >= 33 && b <= 127 && c.noteMode != NoteMode::kInNote) {
    c.parseState = ParseState::kProbing;
    (void)LabelHandle(c);
    if (c.paraEnded)
      c.parseState = ParseState::kContinued;
    else
      ShortLineCheck(c, b);
  }
}

const char* ErrorMessage(int16_t code) {
  switch (code) {
    case kErrInvalidFormat:
      return "ERROR: Invalid format... check Session Manager Print Setup Options";
    case kErrEndOfFile:
      return "ERROR: End of File reached unexpectedly";
    case kErrPageTop:
      return "ERROR: Problem recognizing top of page";
    default:
      return "ERROR: Data format not recognized";
  }
}

int16_t ErrorReport(Conversion& c) {
  // An engine failure that came with the error is kept for the result.
  const int16_t failure = c.status;
  c.status = 0;
  if (TextOn()) {
    FootnoteCloseOpen(c);
    const int16_t status = RecordEnd(c);
    if (status != 0) return status;
  }
  c.status = failure;
  MessageReport(ErrorMessage(c.parseError));
  return 1;
}

int16_t TextPass(Conversion& c) {
  PassReset(c);
  if (!InputOpen(c, CurrentContext->path)) {
    c.status = 2;
    return 2;
  }
  if (FirstPageParse(c) == 0) {
    if (c.fullPass && !c.bitmapsExisted) {
      (void)TitleRecordWrite(c);
    } else if (!c.fullPass || !c.levelPass) {
      if (RecordStart(c, 0) == 0) (void)RecordEnd(c);
    }
    if (c.status == 0 && RecordStart(c, c.levelSearch) == 0) {
      (void)SearchTitleWrite(c);
      if (!Stopped(c)) (void)DocumentStart(c);
      if (c.noteMode != NoteMode::kInNote) c.noteMode = NoteMode::kText;
      ByteLoop(c);
    }
  }
  const int16_t result = c.parseError != 0 ? c.parseError : c.status;
  if (c.parseError != 0) (void)ErrorReport(c);
  InputClose(c);
  return result;
}

}  // namespace lore::lexis
