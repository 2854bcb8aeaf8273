// Print headers of a Lexis/Nexis download: the four header layouts (PRINT,
// MAIL-IT, SHEPARD'S, Auto-Cite), their fields, the kind of documents that
// follow, the test for the next document at a page top, and the "Search"
// record that heads each print request. Keywords compare case-sensitively.
#include <cstring>

#include "framework/qrx_stream.h"
#include "framework/stream_writer.h"
#include "plaintext/lexis_state.h"

namespace lore::lexis {

namespace {

constexpr char kMonths[][10] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
constexpr char kLegalWords[][11] = {"CASE",   "CASES",     "OPINION",    "OPINIONS", "ACTION",
                                    "ACTIONS", "REFERENCE", "REFERENCES", "BRIEF",    "BRIEFS"};
// Auto-Cite headers step back this far when they are found late.
constexpr uint32_t kAutoCiteBack = 420;
constexpr uint16_t kSearchNoteWidth = 8860;
constexpr uint16_t kSearchNoteHeight = 1600;

// Matches by prefix, so a month with a comma or more letters after it also passes; FirstPageParse
// still wants PRINT at the start of the next page.
bool IsMonth(const char* word) {
  for (const char* month : kMonths)
    if (StartsWith(word, month)) return true;
  return false;
}

bool IsLegalWord(const char* word) {
  for (const char* legal : kLegalWords)
    if (Equal(word, legal)) return true;
  return false;
}

// The rest of the line, its trailing spaces cut.
int16_t RestOfLine(Conversion& c, char* buffer) {
  const int16_t result = LineRead(c, buffer);
  TrailingSpacesCut(buffer);
  return result;
}

// Spaces go first so that a colon before them becomes the last character: "410 U.S. 113:  "
// becomes "410 U.S. 113". The length test keeps an empty string from being indexed at -1.
void ColonCut(char* text) {
  TrailingSpacesCut(text);
  const size_t n = std::strlen(text);
  if (n && text[n - 1] == ':') text[n - 1] = '\0';
}

// The user is not emptied here: PrintHeaderParse fills it before HeaderFieldsParse calls this, and
// clearing it would lose the name. c.line is left alone too, since HeaderFieldsParse tests it
// right afterwards.
void HeaderClear(Conversion& c) {
  PrintHeader& h = c.current;
  h.date[0] = h.client[0] = h.library[0] = h.file[0] = '\0';
  h.citation[0] = h.citeFormat[0] = h.request[0] = '\0';
  c.work[0] = '\0';
}

void HeaderKeywordsClear(Conversion& c) {
  c.keyword1[0] = c.keyword2[0] = '\0';
  c.current.user[0] = '\0';
}

// A field that failed: the offending text goes into it, the request names it.
int16_t FieldFailed(Conversion& c, char* field, size_t size, const char* what) {
  FieldSet(field, size, c.line);
  FieldAppend(c.current.request, what);
  c.parseError = kErrInvalidFormat;
  return -1;
}

int16_t Failed(Conversion& c, int16_t code) {
  c.parseError = code;
  return -1;
}

// DocumentKindParse's answer when the source ends before the first page.
int16_t KindFailed(Conversion& c) {
  c.parseError = kErrEndOfFile;
  return 1;
}

int16_t PrintHeaderParse(Conversion& c) {
  HeaderKeywordsClear(c);
  FieldSet(c.keyword1, "DATE:");
  FieldSet(c.keyword2, "IS:");
  c.layout = Layout::kPrint;
  if (!SkipPast(c, ':', 2)) return -1;
  if (const int16_t width = LineWidthCheck(c)) return width;
  if (RestOfLine(c, c.line) < 0 || std::strlen(c.line) >= kUserSize) return -1;
  FieldSet(c.current.user, c.line);
  if (!SkipPast(c, kFormFeed, 1)) return -1;
  (void)LineRead(c, c.line);
  (void)WordRead(c, c.line, 1);
  // Each failing path of HeaderFieldsParse sets parseError first, so the code returned here is the
  // specific one.
  if (HeaderFieldsParse(c, c.keyword1, c.keyword2) != 0) return c.parseError;
  if (c.kind == Kind::kLexseeLxstat) {
    ConsumedReset(c);
    (void)NextDocumentCheck(c);
  } else {
    (void)DocumentKindParse(c);
    (void)WordRead(c, c.line, 6);
    (void)CiteFormatSet(c, c.line);
  }
  return SkipPast(c, kCarriageReturn, 1) ? 0 : -1;
}

int16_t MailItHeaderParse(Conversion& c) {
  if (const int16_t width = LineWidthCheck(c)) return width;
  HeaderKeywordsClear(c);
  FieldSet(c.keyword1, "REQUESTED:");
  FieldSet(c.keyword2, "REQUESTED:");
  c.layout = Layout::kMailIt;
  (void)WordRead(c, c.line, 1);
  if (HeaderFieldsParse(c, c.keyword1, c.keyword2) != 0) return c.parseError;
  do {
    if (WordRead(c, c.line, 1) != 0) return kErrEndOfFile;
  } while (!Equal(c.line, "FORMAT:"));
  (void)RestOfLine(c, c.line);
  (void)CiteFormatSet(c, c.line);
  (void)WordRead(c, c.line, 1);
  TrailingSpacesCut(c.line);
  c.multipleDocs = StartsWith(c.line, "MULTIPLE");
  if (!SkipPast(c, ':', 1)) return -1;
  (void)RestOfLine(c, c.line);
  FieldAppend(c.current.user, c.line);
  (void)DocumentKindParse(c);
  return 0;
}

int16_t ShepardHeaderParse(Conversion& c) {
  if (const int16_t width = LineWidthCheck(c)) return width;
  HeaderKeywordsClear(c);
  c.shepardFlag = true;
  c.runningHeaderLines = 4;
  FieldSet(c.keyword1, "REQUESTED");
  c.layout = Layout::kShepard;
  (void)WordRead(c, c.line, 2);
  (void)HeaderFieldsParse(c, c.keyword1, "REQUESTED:");
  // These assignments must follow HeaderFieldsParse, which clears date, library and file through
  // HeaderClear. It leaves this layout's date in shepardRequest, which HeaderClear does not touch.
  FieldSet(c.current.date, c.shepardRequest);
  FieldSet(c.current.library, "Shepard");
  c.current.file[0] = '\0';
  if (!SkipPast(c, ':', 2)) return -1;
  (void)RestOfLine(c, c.line);
  (void)CiteFormatSet(c, c.line);
  if (!SkipPast(c, ':', 1)) return -1;
  c.current.user[0] = '\0';
  (void)RestOfLine(c, c.line);
  FieldSet(c.current.user, c.line);
  (void)DocumentKindParse(c);
  return 0;
}

int16_t AutoCiteHeaderParse(Conversion& c) {
  // FirstPageParse arrives here with a kind other than kNone only on its PAGE route. The user line
  // may then already lie behind the reader, so it steps back before looking for the colon.
  if ((Equal(c.line, "Auto-Cite") || Equal(c.line, "PAGE")) && c.kind != Kind::kNone) {
    // Never back before the request's own header: a download cannot make
    // the reader go over an earlier request again.
    const uint32_t room = c.in.pos - c.requestStart;
    StepBack(c, room < kAutoCiteBack ? room : kAutoCiteBack);
  }
  HeaderKeywordsClear(c);
  if (!SkipPast(c, ':', 1)) return -1;
  if (const int16_t width = LineWidthCheck(c)) return width;
  (void)RestOfLine(c, c.line);
  FieldAppend(c.current.user, c.line);
  if (!SkipPast(c, kFormFeed, 1) || !SkipPast(c, kCarriageReturn, 1)) return -1;
  (void)WordRead(c, c.line, 1);
  if (!Equal(c.line, "Auto-Cite")) return -1;
  c.layout = Layout::kAutoCite;
  if (!SkipPast(c, kCarriageReturn, 1)) return -1;
  PrintHeader& h = c.current;
  h.date[0] = '\0';
  FieldSet(h.client, "N/A");
  FieldSet(h.library, "AutoCite");
  h.file[0] = '\0';
  FieldSet(h.citeFormat, "N/A");
  (void)LineRead(c, c.line2);
  ColonCut(c.line2);
  // The citation is appended, so it has to be empty on entry; RequestEndHandle sees to that with
  // HeaderClear before calling FirstPageParse. NextDocumentCheck compares later page tops with
  // this text, so both must cut the colon the same way.
  FieldAppend(h.citation, c.line2);
  c.kind = Kind::kAutoCite;
  return 0;
}

int16_t RequestLinesRead(Conversion& c) {
  for (;;) {
    const int16_t result = LineRead(c, c.line);
    if (result < 0) return Failed(c, kErrEndOfFile);
    TrailingSpacesCut(c.line);
    const size_t have = std::strlen(c.current.request);
    // Counts the text held, the new line and the space put after it: 10 characters held and a line
    // of 20 make 31, which must not exceed kRequestSize - 1, as the NUL needs the last place. A
    // longer request fails and is not cut.
    if (have + std::strlen(c.line) + 1 > kRequestSize - 1) return Failed(c, kErrInvalidFormat);
    FieldAppend(c.current.request, c.line);
    FieldAppend(c.current.request, " ");
    if (result == kLineEndsBlock) return 0;
  }
}

}  // namespace

// The caller must already have read the word to be tested against keyword1 into c.line. The fields
// are taken in fixed order, and a missing label stops the parse with the earlier fields already
// stored. A nonzero result comes with parseError set.
int16_t HeaderFieldsParse(Conversion& c, const char* keyword1, const char* keyword2) {
  PrintHeader& h = c.current;
  HeaderClear(c);
  c.lineMode = LineMode::kHeader;
  if (!Equal(c.line, keyword1)) return FieldFailed(c, h.date, kDateSize, "ERR: Parsing DATE:");
  (void)RestOfLine(c, c.line);
  // Too long a date is shortened without an error, unlike the client, library and file below. The
  // cut can leave a space at the new end, so trailing spaces are removed a second time.
  c.line[kDateSize - 1] = '\0';
  TrailingSpacesCut(c.line);
  if (c.layout == Layout::kShepard)
    FieldSet(c.shepardRequest, c.line);
  else
    FieldSet(h.date, c.line);

  (void)WordRead(c, c.line, 1);
  if (!Equal(c.line, "CLIENT:")) return FieldFailed(c, h.client, kClientSize, "ERR: Parsing CLIENT:");
  (void)RestOfLine(c, c.line);
  if (std::strlen(c.line) > kClientSize - 1) {
    FieldSet(h.client, kClientSize - 1, c.line);
    return Failed(c, kErrInvalidFormat);
  }
  FieldSet(h.client, c.line);

  if (c.layout == Layout::kShepard) {
    if (!SkipPast(c, ':', 1)) {
      c.parseError = kErrInvalidFormat;
      return 1;
    }
    h.user[0] = '\0';
    (void)RestOfLine(c, c.line);
    FieldAppend(h.citation, c.line);
    return 0;
  }

  (void)WordRead(c, c.line, 1);
  if (!Equal(c.line, "LIBRARY:"))
    return FieldFailed(c, h.library, kLibrarySize, "ERR: Parsing LIBRARY:");
  (void)RestOfLine(c, c.line);
  if (std::strlen(c.line) >= kLibrarySize) {
    FieldSet(h.library, kLibrarySize - 1, c.line);
    return Failed(c, kErrInvalidFormat);
  }
  FieldSet(h.library, c.line);

  (void)WordRead(c, c.line, 1);
  if (!Equal(c.line, "FILE:")) {
    // With these two libraries a word other than FILE: is accepted. That word is dropped, the rest
    // of its line becomes the citation, and a fixed text stands in for the request, which
    // HeaderClear left empty.
    const bool lexsee = Equal(h.library, "LEXSEE");
    if (lexsee || Equal(h.library, "LXSTAT")) {
      (void)RestOfLine(c, c.line);
      FieldAppend(h.citation, c.line);
      h.file[0] = '\0';
      c.kind = Kind::kLexseeLxstat;
      FieldAppend(h.request, lexsee ? " LEXSEE Request" : " LEXSTAT Request");
      return 0;
    }
    return FieldFailed(c, h.file, kFileSize, "ERR: Parsing FILE:");
  }
  (void)RestOfLine(c, c.line);
  if (std::strlen(c.line) >= kFileSize) {
    FieldSet(h.file, kFileSize - 1, c.line);
    return Failed(c, kErrInvalidFormat);
  }
  FieldSet(h.file, c.line);

  // keyword2 marks where the request text starts, "IS:" for PRINT and a second "REQUESTED:" for
  // MAIL-IT; the words before it are dropped.
  do {
    if (WordRead(c, c.line, 1) != 0) return Failed(c, kErrEndOfFile);
  } while (!Equal(c.line, keyword2));
  if (!SkipPast(c, kCarriageReturn, 1)) return Failed(c, kErrEndOfFile);
  return RequestLinesRead(c);
}

// Cuts spaces on a copy, so the caller's buffer stays as it was. citeMode changes only when the
// format fits; an overlong one leaves the old mode in force.
int16_t CiteFormatSet(Conversion& c, const char* text) {
  char format[kLineSize];
  FieldSet(format, text);
  TrailingSpacesCut(format);
  if (std::strlen(format) < kCiteFormatSize) {
    FieldSet(c.current.citeFormat, format);
    c.citeMode = Equal(format, "CITE");
    return 0;
  }
  FieldSet(c.current.citeFormat, kCiteFormatSize - 1, format);
  c.parseError = kErrNotRecognized;
  return -1;
}

// Skips to the first printable byte other than a space, resets the per-request state and picks the
// header parser from the first word. Succeeds only when that parser returned 0 and c.status is 0.
int16_t FirstPageParse(Conversion& c) {
  c.parseError = kErrNotRecognized;
  c.requestStart = c.in.pos;
  for (;;) {
    const int b = Peek(c);
    if (b == kNoByte) {
      c.in.endOfSource = true;
      c.parseError = kErrEndOfFile;
      return -1;
    }
    if (b >= 33 && b <= 126) break;
    (void)Take(c);
  }
  c.groupLibrary[0] = c.groupFile[0] = '\0';
  HeaderKeywordsClear(c);
  c.shepardDocNumber[0] = '\0';
  c.shepardFlag = c.multipleDocs = c.citeMode = false;
  c.kind = Kind::kNone;
  c.lineEndPending = c.paraEnded = false;
  (void)WordRead(c, c.line, 1);

  int16_t result = kErrNotRecognized;
  if (StartsWith(c.line, "PRINT")) {
    result = PrintHeaderParse(c);
  } else if (StartsWith(c.line, "MAIL-IT")) {
    result = MailItHeaderParse(c);
  } else if (StartsWith(c.line, "SHEPARD'S")) {
    result = ShepardHeaderParse(c);
  } else if (IsMonth(c.line)) {
    if (SkipPast(c, kFormFeed, 1) && WordRead(c, c.line, 1) == 0 && StartsWith(c.line, "PRINT"))
      result = PrintHeaderParse(c);
  } else if (c.line[0] == '*' || Equal(c.line, "Auto-Cite")) {
    result = AutoCiteHeaderParse(c);
  } else if (Equal(c.line, "PAGE")) {
    // AutoCiteHeaderParse steps back only for a kind other than kNone, so this has to be set
    // before the call.
    c.kind = Kind::kPageSeen;
    ConsumedReset(c);
    (void)LineRead(c, c.line);
    (void)WordRead(c, c.line, 1);
    if (Equal(c.line, "Auto-Cite")) {
      ConsumedStepBack(c);
      result = AutoCiteHeaderParse(c);
    }
  }
  // Replaces codes that helpers set along the way, so only the chosen parser's answer counts; a
  // first word that fits no header leaves kErrNotRecognized.
  c.parseError = result;
  return c.parseError != 0 || c.status != 0 ? -1 : 0;
}

// Expects the next page top: a form feed, the word PAGE and a line end, then a word whose position
// depends on the layout. Returns 0 with kind set, or 1 with parseError set.
int16_t DocumentKindParse(Conversion& c) {
  if (!SkipPast(c, kFormFeed, 1)) return KindFailed(c);
  (void)WordRead(c, c.line, 1);
  if (!Equal(c.line, "PAGE")) {
    c.parseError = kErrPageTop;
    return 1;
  }
  if (!SkipPast(c, kCarriageReturn, 1)) return KindFailed(c);
  if (c.citeMode) {
    // Cite lists count as legal documents: CASE is one of kLegalWords, so the test below yields
    // kLegal.
    FieldSet(c.line, "CASE");
    if (Peek(c) == kLineFeed) (void)TakeCounted(c);
    if (!SkipPast(c, kCarriageReturn, 2)) return KindFailed(c);
  } else {
    switch (c.layout) {
      case Layout::kPrint:
        (void)WordRead(c, c.line, 2);
        break;
      case Layout::kShepard:
        (void)WordRead(c, c.line, 7);
        FieldSet(c.shepardDocNumber, c.line);
        (void)LineRead(c, c.line);
        c.kind = Kind::kShepard;
        return 0;
      case Layout::kMailIt:
        (void)WordRead(c, c.line, 7);
        if (!SkipPast(c, kCarriageReturn, 1)) return KindFailed(c);
        break;
      default:
        break;
    }
  }
  // A legal word wins even over kLexseeLxstat; without one that kind is kept, and any other
  // becomes kGeneral.
  if (IsLegalWord(c.line))
    c.kind = Kind::kLegal;
  else if (c.kind != Kind::kLexseeLxstat)
    c.kind = Kind::kGeneral;
  return 0;
}

int16_t NextDocumentCheck(Conversion& c) {
  if (c.kind == Kind::kLexseeLxstat) {
    for (int i = 0; i < 6; ++i) {
      if (WordRead(c, c.work, 1) != 0 || Equal(c.work, "printed")) break;
    }
    (void)WordRead(c, c.work, 2);
    FieldSet(c.current.citeFormat, c.work);
    return 1;
  }
  bool next = false;
  switch (c.layout) {
    case Layout::kAutoCite:
      // The && chain is also the reading order: each WordRead goes on where the last one stopped,
      // and the first mismatch ends the reading. A page that repeats the current citation is no
      // new document.
      if (Equal(c.line, "Auto-Cite") && WordRead(c, c.work, 2) == 0 && Equal(c.work, "Citation")) {
        (void)SkipPast(c, kCarriageReturn, 1);
        (void)LineRead(c, c.line2);
        ColonCut(c.line2);
        if (!Equal(c.line2, c.current.citation)) {
          FieldSet(c.current.citation, c.line2);
          next = true;
        }
      }
      break;
    case Layout::kMailIt:
      next = Equal(c.line, "LEVEL") && WordRead(c, c.work, 2) == 0 && Equal(c.work, "-") &&
             !c.citeMode;
      break;
    case Layout::kPrint:
      if (WordRead(c, c.work, 2) == 0 && Equal(c.work, "of") && WordRead(c, c.work, 1) == 0 &&
          Equal(c.work, "Level") && WordRead(c, c.work, 4) == 0) {
        // CiteFormatSet overwrites citeMode, so the old value is saved first. A change from CITE
        // to another format, or to CITE from one, starts a new document, but CITE after CITE only
        // continues the list.
        const bool wasCite = c.citeMode;
        if (CiteFormatSet(c, c.work) == 0) next = !(wasCite && Equal(c.current.citeFormat, "CITE"));
      }
      break;
    case Layout::kShepard:
      // The number kept by DocumentKindParse decides: a further page of the same document repeats
      // it and is not a new start.
      if (WordRead(c, c.work, 5) == 0 && Equal(c.work, "DOCUMENT") && WordRead(c, c.work, 1) == 0 &&
          !Equal(c.work, c.shepardDocNumber)) {
        FieldSet(c.shepardDocNumber, c.work);
        c.shepardFlag = true;
        next = true;
      }
      break;
    default:
      break;
  }
  if (next) return 1;
  ConsumedStepBack(c);
  return 0;
}

// Needs a record already started by the caller and ends it itself. The title stays in the record's
// text, while user, library, file and client go into a note body between the span's begin and end.
int16_t SearchTitleWrite(Conversion& c) {
  const PrintHeader& h = c.current;
  if (c.kind == Kind::kAutoCite) {
    TextWrite(c, "Auto-Cite Request");
  } else if (c.layout == Layout::kShepard) {
    TextWrite(c, "Shepard's Mail-IT Request");
  } else {
    TextWrite(c, h.request);
    TextWrite(c, " -- ");
    TextWrite(c, h.date);
  }
  NoteRecord note;
  note.width = kSearchNoteWidth;
  note.height = kSearchNoteHeight;
  NoteWrite(TokenStream(c), note, 0, 0, 0);
  SpanBeginWrite(TokenStream(c), c.noteDefinition);
  c.noteMode = NoteMode::kInNote;
  c.noteChars = 0;
  const char* const labels[] = {"User: ", "Library: ", "File: ", "Client: "};
  const char* const values[] = {h.user, h.library, h.file, h.client};
  for (size_t i = 0; i < 4; ++i) {
    if (i) CodeWrite(c, kCodeLineBreak);
    TextWrite(c, labels[i]);
    TextWrite(c, values[i]);
  }
  CodeWrite(c, kCodeBodyEnd);
  SpanEndWrite(TokenStream(c), c.noteDefinition);
  c.noteMode = NoteMode::kText;
  c.noteChars = 0;
  (void)RecordEnd(c);
  return c.status;
}

// Citation and cite format are left out, so requests that differ only in these share one "Search"
// record.
bool HeaderDiffers(const Conversion& c) {
  const PrintHeader& a = c.current;
  const PrintHeader& b = c.previous;
  return !Equal(a.date, b.date) || !Equal(a.request, b.request) || !Equal(a.client, b.client) ||
         !Equal(a.library, b.library) || !Equal(a.file, b.file) || !Equal(a.user, b.user);
}

int16_t RequestEndHandle(Conversion& c) {
  FootnoteCloseOpen(c);
  (void)RecordEnd(c);
  if (PeekEquals(c, "****------", 10) && !SkipPast(c, kFormFeed, 1)) {
    // The end marker of the last request: the download is complete.
    c.parseError = 0;
    c.in.endOfSource = true;
    return 0;
  }
  // Must be copied before HeaderClear, or HeaderDiffers would have no earlier header to compare
  // with.
  c.previous = c.current;
  HeaderClear(c);
  if (FirstPageParse(c) != 0) {
    // When FirstPageParse finds no printable byte it returns before resetting kind, so kAutoCite
    // here still belongs to the earlier request, and the end of the source is taken as the normal
    // end of the download.
    if (c.kind == Kind::kAutoCite) {
      c.parseError = 0;
      c.in.endOfSource = true;
      return 0;
    }
    return -1;
  }
  if (HeaderDiffers(c) && RecordStart(c, c.levelSearch) == 0) (void)SearchTitleWrite(c);
  (void)DocumentStart(c);
  // A footnote that the heading's first paragraph opened stays open.
  if (c.noteMode != NoteMode::kInNote) c.noteMode = NoteMode::kText;
  return c.parseError != 0 || c.status != 0 ? -1 : 0;
}

// Handles a header met again at a page top: c.line must already hold keyword1, while the keywords
// and layout are those of the request's first header. The user is not read again, so outside the
// Shepard layout it cannot make the headers differ.
int16_t PageHeaderRestart(Conversion& c) {
  FootnoteCloseOpen(c);
  c.previous = c.current;
  HeaderClear(c);
  (void)RecordEnd(c);
  c.lineMode = LineMode::kHeader;
  c.noteMode = NoteMode::kHeader;
  if (HeaderFieldsParse(c, c.keyword1, c.keyword2) != 0) return -1;
  const bool differs = HeaderDiffers(c);
  (void)DocumentKindParse(c);
  if (c.layout == Layout::kPrint && !SkipPast(c, kCarriageReturn, 1)) return Failed(c, kErrEndOfFile);
  // The answer of DocumentKindParse is dropped above, so its failure is caught here through
  // parseError.
  if (c.parseError != 0) return -1;
  if (differs && RecordStart(c, c.levelSearch) == 0) (void)SearchTitleWrite(c);
  return DocumentStart(c);
}

}  // namespace lore::lexis
