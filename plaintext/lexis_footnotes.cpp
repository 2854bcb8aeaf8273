// Footnotes of a Lexis/Nexis document: the block between the "Footnotes"
// and "End Footnotes" separator lines becomes a popup at its place, its
// link text " Footnote:"; a long block goes on in further popups labelled
// "Continued:". Popup bodies are set in Courier New 9 pt.
#include <cstring>

#include "framework/format_records.h"
#include "framework/qrx_stream.h"
#include "framework/stream_writer.h"
#include "plaintext/lexis_state.h"

namespace lore::lexis {

namespace {

constexpr char kFootnotesLine[] =
    " - - - - - - - - - - - - - - - - -Footnotes- - - - - - - - - - - - - - - - -";
constexpr char kEndFootnotesLine[] =
    " - - - - - - - - - - - - - - - -End Footnotes- - - - - - - - - - - - - - - -";
constexpr size_t kSeparatorLength = 76;
static_assert(sizeof kFootnotesLine - 1 == kSeparatorLength, "separator length");
static_assert(sizeof kEndFootnotesLine - 1 == kSeparatorLength, "separator length");
// The separators are told apart by their first 75 characters.
constexpr size_t kSeparatorCompared = 75;

constexpr uint16_t kMaskFont = 0x100;
constexpr uint16_t kMaskSize = 0x200;
constexpr uint16_t kNoteSize = 180;
constexpr uint16_t kPopupWidth = 11000;
constexpr uint16_t kPopupHeight = 3000;
constexpr char kFirstLink[] = " Footnote:";
constexpr char kLaterLink[] = "Continued:";
constexpr char kContinuedLine[] = "** FOOTNOTE CONTINUED IN NEXT NOTE. **";

void NoteFontWrite(Conversion& c) {
  c.noteFont.size = kNoteSize;
  StreamWriter& w = TokenStream(c);
  CharFontWrite(w, kMaskFont, c.noteFont);
  CharSizeWrite(w, kMaskSize, c.noteFont);
}

}  // namespace

void FootnoteBegin(Conversion& c) {
  StagingFlush(c);
  c.noteChars = 0;
  NoteFontWrite(c);
  LinkRecord link;
  link.kind = 4;
  link.styleId = c.popupStyle;
  link.popupWidth = kPopupWidth;
  link.popupHeight = kPopupHeight;
  LinkWrite(TokenStream(c), link, 0, 0, 0);
  SpanBeginWrite(TokenStream(c), c.popupDefinition);
  c.noteMode = NoteMode::kInNote;
  c.popupOpen = true;
  NoteFontWrite(c);
}

void FootnoteEnd(Conversion& c) {
  const char* linkText = c.footnoteContinued ? kLaterLink : kFirstLink;
  c.noteMode = NoteMode::kText;
  c.popupOpen = false;
  CodeWrite(c, kCodeBodyEnd);
  StagingFlush(c);
  SpanEndWrite(TokenStream(c), c.popupDefinition);
  TextWrite(c, linkText);
  if (TextOn()) {
    StreamWriter& w = TokenStream(c);
    w.StreamByteWrite(kTokenLink);
    w.StreamByteWrite(0);
    w.StreamByteWrite(0);
  }
  c.noteChars = 0;
  c.footnoteContinued = false;
}

void FootnoteContinue(Conversion& c) {
  c.noteMode = NoteMode::kText;
  CodeWrite(c, kCodeLineBreak);
  CodeWrite(c, kCodeLineBreak);
  TextWrite(c, kContinuedLine);
  FootnoteEnd(c);
  c.footnoteContinued = true;
  FootnoteBegin(c);
}

void FootnoteCloseOpen(Conversion& c) {
  if (c.noteMode == NoteMode::kInNote) FootnoteEnd(c);
}

int16_t FootnoteSeparatorTest(Conversion& c) {
  if (Peek(c) != kSpace) return -1;
  c.work[0] = '\0';
  const bool opens = PeekEquals(c, kFootnotesLine, kSeparatorCompared);
  const bool closes = !opens && PeekEquals(c, kEndFootnotesLine, kSeparatorCompared);
  if (!opens && !closes) return -1;
  const bool inNote = c.noteMode == NoteMode::kInNote;
  (void)LineRead(c, c.line);
  if (opens == inNote) {
    // A separator out of place is text of its own line.
    TrailingSpacesCut(c.line);
    LineBreakWrite(c);
    TextWrite(c, "- ");
    TextWrite(c, c.line);
    LineBreakWrite(c);
    return 0;
  }
  if (opens) {
    FootnoteBegin(c);
    BlankLinesConsume(c);
    return 0;
  }
  FootnoteEnd(c);
  BlankLinesConsume(c);
  (void)LabelHandle(c);
  return 0;
}

}  // namespace lore::lexis
