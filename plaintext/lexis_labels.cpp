// Segment labels of a Lexis/Nexis document: the word that opens a
// paragraph ("HEADLINE:", "OPINIONBY:", "PRIOR HISTORY:") names its part,
// which becomes a Segment, SubSegment or Table record. Which labels count
// depends on the kind of documents: general, legal or Shepard's.
#include <cstring>

#include "framework/stream_writer.h"
#include "plaintext/lexis_probe.h"
#include "plaintext/lexis_state.h"

namespace lore::lexis {

namespace {

// Matching is exact and includes the colon. These labels get a SubSegment record holding the label
// alone, and the text after them goes into a body record of level 0, because labelKeepsText stays
// false.
constexpr const char* kGeneralFirst[] = {
    "ABSTRACT:",      "ADDRESS:",          "ADDRESSES:",     "APPENDED:",      "AUTHOR:",
    "AWARDS:",        "BIBLIOGRAPHY:",     "BODY:",          "CITE:",          "COLUMN:",
    "COMPOSITIONS:",  "CONTACT:",          "CORRECTION:",    "COUNTRY:",       "DATES:",
    "DESCRIPTORS:",   "EDITOR-NOTE:",      "ENHANCEMENT:",   "EVENT:",         "GEOGRAPHIC-TERMS:",
    "HLEAD:",         "INDEX:",            "INTEREST:",      "INTERESTS:",     "JOURNAL-CODE:",
    "JOURNAL-TITLE:", "LANGUAGE:",         "LEAD:",          "NAME:",          "NAMED-PERSON:",
    "NAMED-PERSONS:", "NOTE:",             "NOTES:",         "OCCUPATION:",    "PAGE:",
    "PRODUCER:",      "PRODUCT:",          "PRODUCT-NAME:",  "QUESTION:",      "REFERENCE:",
    "SERIES:",        "SOURCE:",           "SPECIAL-FEATURE:", "STATUS:",      "SUBJECT-TITLE:",
    "TERMS:",         "TEXT:",             "TITLE:",         "TRADE:"};
// A label added to or dropped from the list needs this count changed too, or the build stops.
static_assert(sizeof kGeneralFirst / sizeof kGeneralFirst[0] == 49, "first general list");

// Labels whose text stays in the label's own record.
constexpr const char* kGeneralSecond[] = {
    "ADVANCED-DATE:", "BORN:",          "BYLINE:",       "CO:",           "COMPANY:",
    "CORRECTION-DATE:", "DATE:",        "DATELINE:",     "DISPLAY-DATE:", "DISTRIBUTION:",
    "DOCUMENT-TYPE:", "GEO:",           "GEOGRAPHIC:",   "HIGHLIGHT:",    "IAC-NUMBER:",
    "IND:",           "INDUSTRY:",      "KEYWORD:",      "KEYWORDS:",     "ORGANIZATION:",
    "PTS-ACC-NO:",    "PTS-LOAD-DATE:", "PUBLICATION:",  "SECTION:",      "SUBJECT:",
    "TICKER-SYMBOL:", "TIME:",          "TS:",           "TYPE:"};
static_assert(sizeof kGeneralSecond / sizeof kGeneralSecond[0] == 29, "second general list");

// Each of these opens a Segment record for legal and LEXSEE/LXSTAT downloads. Labels printed as
// two words cannot match here, because LabelRead stops at the space; LegalLabelLevel joins those.
constexpr const char* kLegal[] = {
    "ACTION:",      "ACTIONS:",     "ACTIVITY:",    "ADDRESS:",      "AGENCY:",       "APPENDIX:",
    "ARGUED-DATE:", "AUTHOR:",      "AUTHORITY:",   "BYLINE:",       "CFR:",          "CHAPTER:",
    "CITATION:",    "CITE:",        "CONCUR:",      "CONCURBY:",     "CONGRESS:",     "CONTACT:",
    "CONTENTS:",    "CORRECTION:",  "CORRECTION-DATE:", "COUNSEL:",  "COURT:",        "DATE:",
    "DATES:",       "DISPOSITION:", "DISSENT:",     "DISSENTBY:",    "DOCKET:",       "DOCUMENT:",
    "EFF-DATE:",    "FILED-DATE:",  "FINAL-STATUS:", "HEADING:",     "HEADLINE:",     "HEADNOTES:",
    "HISTORY:",     "INDEX:",       "JUDGES:",      "JUR-TABLE:",    "MEETING:",      "NAME:",
    "NOTES:",       "NOTICE:",      "NUMBER:",      "OFFICE:",       "OPINION:",      "OPINIONBY:",
    "OPINIONS:",    "PART:",        "PUBLICATION:", "REFERENCE:",    "REFERENCES:",   "SECTION:",
    "SESSION:",     "SHORT-NAME:",  "SOURCE:",      "STATUS:",       "SUBJECT:",      "SUMMARY:",
    "SYLLABUS:",    "SYNOPSIS:",    "TABLE-OF-CASES:", "TCSL-REFS:", "TEXT:",         "TITLE:",
    "TYPE:",        "UNANNO:",      "VOTE:",        "WRIT-DISPOSITION:", "WRITTEN-BY:", "WRITTENBY:"};
static_assert(sizeof kLegal / sizeof kLegal[0] == 72, "legal list");

constexpr const char* kShepard[] = {"COVERAGE:", "DIVISION:", "SERIES:"};

// Taking the array by reference lets the compiler deduce N, so a list can grow without a length
// being passed.
template <size_t N>
bool Listed(const char* const (&list)[N], const char* label) {
  for (const char* entry : list)
    if (Equal(entry, label)) return true;
  return false;
}

// A label of two words: the next word joins the label when it is `word`
// (its delimiter consumed and given back); else nothing is consumed.
bool NextWordJoin(Conversion& c, const char* word, int* delimiter) {
  // WordRead moves the position and the consumed count, and its step back clears the end mark. All
  // are put back on failure, so "PRIOR" followed by another word reads as if only "PRIOR" had been
  // taken. c.work is overwritten either way.
  const uint32_t pos = c.in.pos;
  const uint32_t consumed = c.in.consumed;
  const bool end = c.in.endOfSource;
  const int16_t error = c.parseError;
  if (WordRead(c, c.work, 1) != 0 || !Equal(c.work, word)) {
    c.in.pos = pos;
    c.in.consumed = consumed;
    c.in.endOfSource = end;
    c.parseError = error;
    return false;
  }
  // The joined label always has one space, whatever white space stood between the words. WordRead
  // gave back the delimiter, so it is taken again below and replaces the one that followed the
  // first word.
  FieldAppend(c.line, " ");
  FieldAppend(c.line, word);
  *delimiter = TakeCounted(c);
  return true;
}

// Returns the level of the label's record, or 0 when the word is no label. It may also rewrite
// c.line, which LabelHandle later writes out as the label's text.
uint32_t GeneralLabelLevel(Conversion& c) {
  if (Equal(c.line, "HEADLINE:")) {
    c.labelKeepsText = true;
    return c.levelSegment;
  }
  // The colon is cut before the second word is added, so "GRAPHIC:" becomes "GRAPHIC
  // DESCRIPTION:".
  if (Equal(c.line, "GRAPHIC:") || Equal(c.line, "ILLUSTRATION:")) {
    c.line[std::strlen(c.line) - 1] = '\0';
    FieldAppend(c.line, " DESCRIPTION:");
    return c.levelSubSegment;
  }
  if (Listed(kGeneralFirst, c.line)) return c.levelSubSegment;
  if (Listed(kGeneralSecond, c.line)) {
    c.labelKeepsText = true;
    return c.levelSubSegment;
  }
  return 0;
}

// Called without the colon test that the general kind uses, since the first word of "PRIOR
// HISTORY:" has no colon.
uint32_t LegalLabelLevel(Conversion& c, int* delimiter) {
  if (Listed(kLegal, c.line)) return c.levelSegment;
  if ((Equal(c.line, "PRIOR") || Equal(c.line, "SUBSEQUENT")) &&
      NextWordJoin(c, "HISTORY:", delimiter))
    return c.levelSegment;
  if (Equal(c.line, "WRIT") && NextWordJoin(c, "DISPOSITION:", delimiter)) return c.levelSegment;
  return 0;
}

// "NUMBER ANALYSIS" carries no colon at all; it gets the Table level, which LabelHandle treats
// apart from the other labels.
uint32_t ShepardLabelLevel(Conversion& c, int* delimiter) {
  if (Listed(kShepard, c.line)) return c.levelSegment;
  if (Equal(c.line, "NUMBER") && NextWordJoin(c, "ANALYSIS", delimiter)) return c.levelTable;
  return 0;
}

bool EndsWithColon(const char* text) {
  const size_t n = std::strlen(text);
  return n > 0 && text[n - 1] == ':';
}

void LabelRecordEnd(Conversion& c) {
  if (c.kind == Kind::kAutoCite && !TextOn()) return;
  (void)RecordEnd(c);
}

}  // namespace

// Splits off the leading blanks, one word and its delimiter: c.line gets the word, c.line2 the raw
// bytes. Nothing is given back when the word is no label; the caller steps back by *consumed. For
// "TEXT: The" the word is "TEXT:", the raw bytes are "TEXT: " and the count is 6.
uint32_t LabelRead(Conversion& c, uint32_t* consumed) {
  const uint32_t before = c.in.consumed;
  size_t raw = 0;
  size_t used = 0;
  c.line[0] = c.line2[0] = '\0';
  // Bytes beyond the buffer are dropped from the copy but still taken and counted, so stepping
  // back stays exact for overlong words.
  auto keep = [&](char* buffer, size_t& n, int b) {
    if (n + 1 < kLineSize) buffer[n++] = static_cast<char>(b);
    buffer[n] = '\0';
  };
  while (Peek(c) == kSpace || Peek(c) == kTab) keep(c.line2, raw, TakeCounted(c));
  int delimiter = kNoByte;
  for (;;) {
    const int b = Peek(c);
    if (b == kNoByte) break;
    (void)TakeCounted(c);
    keep(c.line2, raw, b);
    if (b < 33 || b > 126) {
      delimiter = b;
      break;
    }
    keep(c.line, used, b);
  }
  // Cleared before each attempt, so that an earlier label's result cannot decide how this text is
  // placed.
  c.labelLevel = 0;
  c.labelKeepsText = false;
  uint32_t level = 0;
  switch (c.kind) {
    case Kind::kGeneral:
      if (EndsWithColon(c.line)) level = GeneralLabelLevel(c);
      break;
    case Kind::kLegal:
    case Kind::kLexseeLxstat:
      level = LegalLabelLevel(c, &delimiter);
      break;
    case Kind::kShepard:
      level = ShepardLabelLevel(c, &delimiter);
      break;
    default:
      break;
  }
  if (level == 0) {
    c.labelKeepsText = false;
    *consumed = c.in.consumed - before;
    return 0;
  }
  // Kept for the Shepard's table, whose rows start on a new line only if the label ended its own
  // line.
  c.labelDelimiter = delimiter;
  // The line feed of a CR LF pair is taken here, and counted, so the pair passes as one line end.
  if (delimiter == kCarriageReturn && Peek(c) == kLineFeed) (void)TakeCounted(c);
  c.lineMode = LineMode::kText;
  c.column += static_cast<uint32_t>(std::strlen(c.line));
  c.labelLevel = level;
  *consumed = c.in.consumed - before;
  return level;
}

// Called where a paragraph may open with a label. It ends the current record, starts the one the
// label asks for and leaves a record open for the text that follows. -1 means that a label's
// record could not be started.
int16_t LabelHandle(Conversion& c) {
  if (c.citeMode) {
    (void)RecordEnd(c);
    if (RecordStart(c, c.levelSegment) != 0) return -1;
    constexpr uint16_t kCiteItemSize = 240;
    // Sizes are in twentieths of a point, as the body's 180 for 9 pt shows, so this is 12 pt.
    c.noteFont.size = kCiteItemSize;
    CharSizeWrite(TokenStream(c), 0x200, c.noteFont);
    return 0;
  }
  uint32_t consumed = 0;
  const uint32_t level = LabelRead(c, &consumed);
  if (level != 0 && c.kind == Kind::kShepard && level == c.levelTable) {
    // Only the first "NUMBER ANALYSIS" opens a Table record. The flag is cleared with it, so later
    // ones take the other branch and stay in the running table.
    if (c.shepardFlag) {
      (void)RecordEnd(c);
      c.shepardFlag = c.lastLineBreak = c.paraEnded = c.lineEndPending = false;
      c.lineMode = LineMode::kTable;
      if (RecordStart(c, c.levelTable) != 0) return -1;
      TextWrite(c, c.line);
      // The rows begin on the line after the label.
      if (c.labelDelimiter == kCarriageReturn || c.labelDelimiter == kLineFeed) c.lineEndPending = true;
    } else {
      // The column heads repeated on a later page.
      (void)LineRead(c, c.line2);
      (void)LineRead(c, c.line2);
      c.lineMode = LineMode::kTable;
    }
    return 0;
  }
  if (level != 0) {
    LabelRecordEnd(c);
    if (RecordStart(c, level) != 0) return -1;
    TextWrite(c, c.line);
    TextWrite(c, " ");
    c.parseState = ParseState::kIdle;
    BlankLinesConsume(c);
  } else if (consumed == 2 && Equal(c.line2, "- ")) {
    // A lone dash may begin a footnote separator. The space goes back first, so the test starts
    // just after the dash; if it declines, the second step returns the dash as well. That relies
    // on the test leaving the read position where it found it.
    StepBack(c, 1);
    if (FootnoteSeparatorTest(c) == 0) return 0;
    StepBack(c, 1);
  } else {
    // No label: blanks, word and delimiter are all given back and will be read again as body text.
    StepBack(c, consumed);
  }
  if (c.parseState != ParseState::kIdle) return 0;
  if (level == 0) c.column = 0;
  c.paraEnded = true;
  // "DATE:" keeps its text in its own record, so the work ends here. "BODY:" has its record closed
  // and a body record opened; a paragraph without a label takes the same way.
  if (c.labelKeepsText) return 0;
  LabelRecordEnd(c);
  (void)RecordStart(c, 0);
  return 0;
}

}  // namespace lore::lexis
