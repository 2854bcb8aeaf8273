// Pages of a Lexis/Nexis download: the form feed with its "PAGE" line and
// running header, the heading lines that open each document, the next
// document announced at a page top, and tables indented by six spaces.
#include <cstring>

#include "plaintext/lexis_state.h"
#include "plaintext/lexis_probe.h"

namespace lore::lexis {

namespace {

constexpr uint32_t kRunningHeaderMost = 10;
constexpr char kTableIndent[] = "      ";
constexpr char kColumnGap[] = "   ";

// Skips the rest of the line; a CR LF pair is one line end.
bool LineEndSkip(Conversion& c) {
  if (!SkipPast(c, kCarriageReturn, 1)) return false;
  if (c.in.pos > 0) {
    StepBack(c, 1);
    const bool pair = Take(c) == kCarriageReturn && Peek(c) == kLineFeed;
    if (pair) (void)TakeCounted(c);
  }
  return true;
}

int16_t PageError(Conversion& c, int16_t code) {
  c.parseError = code;
  return -1;
}

// A form feed inside the heading of a download of several documents: 0
// when an ordinary continuation page follows (its running header dropped).
int16_t PageTopCheck(Conversion& c) {
  const int b = Peek(c);
  if (b == kNoByte) return PageError(c, kErrInvalidFormat);
  c.in.consumed = 1;  // the form feed
  if (b == '*') return -1;
  (void)WordRead(c, c.line, 1);
  if (!Equal(c.line, "PAGE")) return PageError(c, kErrPageTop);
  if (!SkipPast(c, kCarriageReturn, 1)) return PageError(c, kErrEndOfFile);
  (void)WordRead(c, c.line, 1);
  if (Equal(c.line, "DATE:")) return -1;
  if (Equal(c.line, "LEVEL") && WordRead(c, c.work, 2) == 0 && Equal(c.work, "-")) return -1;
  const ParseState saved = c.parseState;
  c.parseState = ParseState::kProbing;
  (void)RunningHeaderSkip(c);
  c.parseState = saved;
  return c.parseError != 0 ? -1 : 0;
}

// 0 when the indented line at the read position and the two after it are
// a table: the second and the third line each hold a column gap.
int16_t TableLinesCheck(Conversion& c) {
  if (c.kind == Kind::kShepard) return -1;
  Probe probe(c);
  for (int i = 0; i < 3; ++i) {
    const int16_t result = LineRead(c, c.line2);
    if (result < 0) return -1;
    if (i > 0 && (!std::strstr(c.line2, kColumnGap) || StartsWith(c.line2, "PAGE"))) return -1;
    // The lines of a table belong to one block.
    if (result == kLineEndsBlock && i < 2) return -1;
  }
  return 0;
}

// After the last line of a heading block. -1 when the heading ends, 0
// when another heading line follows, kNextDocumentAtOnce when the next
// document begins here.
int16_t HeadingBlockEnd(Conversion& c) {
  bool lineEnd = false;
  const int b = Take(c);
  if (b == kNoByte) return -1;
  if (b == kCarriageReturn) {
    if (Peek(c) == kLineFeed) (void)Take(c);
    lineEnd = true;
  } else if (b == kLineFeed) {
    lineEnd = true;
  } else if (b == kFormFeed) {
    if (!c.multipleDocs) {
      StepBack(c, 1);
      return -1;
    }
    if (PageTopCheck(c) == 0) return 0;
    ConsumedStepBack(c);
    return -1;
  }
  const int next = Peek(c);
  if (next == kSpace) {
    if (c.multipleDocs) {
      ConsumedReset(c);
      (void)WordRead(c, c.line, 1);
      if (NextDocumentCheck(c)) return kNextDocumentAtOnce;
    }
    uint32_t k = 0;
    while (Peek(c, k) == kSpace) ++k;
    const int after = Peek(c, k);
    if (after > kSpace && after != '*') return -1;
  } else if (next > kSpace && next != '*') {
    return -1;
  }
  if (lineEnd) LineBreakWrite(c);
  return 0;
}

int16_t DocumentHeadingWrite(Conversion& c) {
  c.work[0] = '\0';
  if (RecordStart(c, c.levelDocument) != 0) return -1;
  bool lines = true;
  if (c.citeMode) {
    TextWrite(c, "CITE Format");
    BlankLinesConsume(c);
    lines = false;
  } else if (c.kind == Kind::kLexseeLxstat) {
    TextWrite(c, c.current.citation);
    LineBreakWrite(c);
  } else if (c.kind == Kind::kAutoCite) {
    TextWrite(c, c.current.citation);
    lines = false;
  }
  bool first = true;
  while (lines) {
    int16_t result = 0;
    do {
      result = LineRead(c, c.line);
      if (result < 0) return -1;
      TrailingSpacesCut(c.line);
      if (!first) LineBreakWrite(c);
      first = false;
      TextWrite(c, c.line);
    } while (c.kind == Kind::kShepard && result != kLineEndsBlock);
    if (result != kLineEndsBlock) continue;
    const int16_t end = HeadingBlockEnd(c);
    if (end == kNextDocumentAtOnce) return end;
    if (end < 0) {
      if (c.parseError != 0 || Peek(c) == kFormFeed || Peek(c) == kNoByte) return -1;
      break;
    }
  }
  c.parseState = ParseState::kIdle;
  (void)LabelHandle(c);
  return c.status != 0 || c.parseError != 0 ? -1 : 0;
}

}  // namespace

int16_t RunningHeaderSkip(Conversion& c) {
  if ((c.noteMode == NoteMode::kInNote && c.runningHeaderLines != 0) ||
      c.lineMode == LineMode::kTable) {
    for (uint32_t i = 0; i < c.runningHeaderLines; ++i)
      if (LineRead(c, c.line2) < 0) return -1;
    return 0;
  }
  uint32_t n = 0;
  while (n < kRunningHeaderMost) {
    const int16_t result = LineRead(c, c.line2);
    if (result < 0) return -1;
    ++n;
    if (result == kLineEndsBlock) break;
  }
  c.runningHeaderLines = n;
  return 0;
}

int16_t DocumentStart(Conversion& c) {
  int16_t result = DocumentHeadingWrite(c);
  while (result == kNextDocumentAtOnce && !Stopped(c)) {
    (void)RecordEnd(c);
    if (!LineEndSkip(c)) {
      c.parseError = kErrEndOfFile;
      break;
    }
    result = DocumentHeadingWrite(c);
  }
  if (c.lineMode != LineMode::kTable) c.lineMode = LineMode::kText;
  return result == 0 ? 0 : -1;
}

int16_t DocumentNext(Conversion& c) {
  if (c.noteMode == NoteMode::kInNote) {
    FootnoteEnd(c);
    c.noteMode = NoteMode::kHeader;
  }
  (void)RecordEnd(c);
  c.lineEndPending = c.paraEnded = false;
  if (!LineEndSkip(c)) return PageError(c, kErrEndOfFile);
  return DocumentStart(c);
}

int16_t FormFeedHandle(Conversion& c) {
  if (Peek(c) == '*') return RequestEndHandle(c) != 0 ? -1 : 0;
  c.line2[0] = '\0';
  (void)WordRead(c, c.line, 1);
  if (!Equal(c.line, "PAGE")) return PageError(c, kErrPageTop);
  if (!SkipPast(c, kCarriageReturn, 1)) return PageError(c, kErrEndOfFile);
  (void)WordRead(c, c.line, 1);
  if (Equal(c.line, "DATE:")) return PageHeaderRestart(c);
  ConsumedReset(c);
  if (NextDocumentCheck(c)) return DocumentNext(c);
  if (c.parseError != 0) return -1;
  c.parseState = ParseState::kProbing;
  (void)RunningHeaderSkip(c);
  c.parseState = ParseState::kIdle;
  if (c.parseError != 0) return -1;
  while (Peek(c) == kCarriageReturn || Peek(c) == kLineFeed) (void)Take(c);
  if (Peek(c) == kNoByte) return PageError(c, kErrEndOfFile);
  if (c.keepLayout) {
    ConsumedReset(c);
    uint32_t consumed = 0;
    const uint32_t level = LabelRead(c, &consumed);
    ConsumedStepBack(c);
    if (level != 0)
      (void)LabelHandle(c);
    else
      LineBreakWrite(c);
  } else {
    PageTextResume(c, Peek(c));
  }
  if (c.parseState != ParseState::kIdle)
    c.parseState = ParseState::kIdle;
  else
    c.column = 0;
  return c.parseError != 0 ? -1 : 0;
}

void TableStartCheck(Conversion& c) {
  for (uint32_t i = 0; i < 6; ++i) {
    if (Peek(c, i) == kNoByte) {
      c.parseError = kErrEndOfFile;
      return;
    }
  }
  if (!PeekEquals(c, kTableIndent, 6) || c.lineMode == LineMode::kHeader) return;
  if (c.multipleDocs) {
    ConsumedReset(c);
    if (c.kind != Kind::kLexseeLxstat) (void)WordRead(c, c.line, 1);
    if (NextDocumentCheck(c)) {
      (void)DocumentNext(c);
      c.parseState = ParseState::kNewDocument;
      return;
    }
  }
  if (c.keepLayout) return;
  if (c.noteMode == NoteMode::kInNote) {
    LineBreakWrite(c);
  } else {
    if (TableLinesCheck(c) != 0) {
      if (!c.paraEnded) LineBreakWrite(c);
      return;
    }
    (void)RecordEnd(c);
    if (RecordStart(c, c.levelTable) != 0) return;
    TextWrite(c, "Table...");
  }
  c.lineMode = LineMode::kTable;
  c.lineEndPending = c.paraEnded = false;
}

}  // namespace lore::lexis
