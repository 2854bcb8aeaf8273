/*
 * Turns the text after a format code into fields of character, paragraph and border records. The
 * readers take their input from the shared Reader.scanner, so each must run while the cursor
 * stands just behind the code's letters or, for border values, behind the separator that follows
 * them. Character readers return a ValueRead that tells the caller which token to write, if any.
 * The readers of single paragraph values, indents and tabs store a default before reading, so a
 * fault leaves a defined value, while border values are overwritten only as they are read. Faults
 * are reported under the code passed in.
 */
#include "tagged/format_readers.h"

#include <cstring>

#include "framework/builders_fonts_tabs.h"
#include "framework/small_builders.h"
#include "tagged/parse_errors.h"
#include "tagged/tagged_args.h"
#include "tagged/tagged_reader.h"

namespace lore {

namespace {

constexpr uint8_t kDefaultCharSet = 1;
constexpr uint16_t kSingleSpacing = 1;

struct Keyword {
  char a;
  char b;
  uint8_t value;
};

constexpr Keyword kFontFamilies[] = {{'S', 'R', 1}, {'S', 'N', 2}, {'F', 'P', 3},
                                     {'S', 'C', 4}, {'D', 'V', 5}};
constexpr Keyword kCharSets[] = {{'P', 'C', 2}, {'S', 'Y', 3}};
constexpr Keyword kJustifications[] = {{'L', 'F', 0}, {'C', 'N', 1}, {'R', 'T', 2}, {'F', 'L', 3}};
constexpr Keyword kTabAlignments[] = {{'N', 'M', kTabAlignLeft},
                                      {'C', 'N', kTabAlignCentre},
                                      {'R', 'T', kTabAlignRight},
                                      {'C', 'A', kTabAlignCa}};
// Leaders are multiples of 0x10, so adding one to an alignment leaves the low four bits of the tab
// type unchanged.
constexpr Keyword kTabLeaders[] = {
    {'N', 'O', 0}, {'D', 'S', 0x10}, {'D', 'O', 0x20}, {'D', 'A', 0x30}, {'U', 'N', 0x40}};

// An end form never matches, and on a miss `value` is left untouched, so callers set it
// beforehand.
template <size_t N>
bool KeywordFind(const Keyword (&table)[N], TagCode word, uint8_t* value) {
  if (word.endForm) return false;
  for (const Keyword& k : table) {
    if (word.Is(k.a, k.b)) {
      *value = k.value;
      return true;
    }
  }
  return false;
}

// The component is written only after its text was read, so a failed read keeps the old value.
bool ColorItem(uint8_t* component, TagCode code) {
  char text[kNameBufferSize];
  if (!NameRead(text, code)) return false;
  *component = ColorComponent(text);
  return true;
}

// ',' DC next: both consumed.
bool DefaultColorTake() {
  // All three characters are checked before anything is skipped, so a comma that introduces some
  // other value stays in place.
  TaggedScanner& s = Reader.scanner;
  if (s.Peek(0) != ',' || LetterFold(s.Peek(1)) != 'D' || LetterFold(s.Peek(2)) != 'C') return false;
  s.Skip(3);
  return true;
}

// The keyword DC at the cursor: consumed.
bool DefaultColorKeywordTake() {
  TaggedScanner& s = Reader.scanner;
  if (LetterFold(s.Peek(0)) != 'D' || LetterFold(s.Peek(1)) != 'C') return false;
  s.Skip(2);
  return true;
}

// The negative of -32768 does not fit in 16 bits, so it is clamped to 32767.
int16_t Negated(int16_t v) { return v == INT16_MIN ? INT16_MAX : static_cast<int16_t>(-v); }

bool NameIs(const char* text, const char* word) { return NameEqualsNoCase(text, word); }

}  // namespace

// Each row serves two users: `write` emits a token for content codes, and `set` fills a style
// definition. The extern declaration in the header gives this const table the external linkage
// that AttributeTogglesEach relies on.
const AttributeToggle kAttributeToggles[8] = {
    {'B', 'D', kAttrBold, CharBoldWrite, CharBoldSet},
    {'I', 'T', kAttrItalic, CharItalicWrite, CharItalicSet},
    {'U', 'N', kAttrUnderline, CharUnderlineWrite, CharUnderlineSet},
    {'S', 'O', kAttrStrikeout, CharStrikeoutWrite, CharStrikeoutSet},
    {'H', 'D', kAttrHidden, CharHiddenWrite, CharHiddenSet},
    {'C', 'D', kAttrCd, CharCdWrite, CharCdSet},
    {'O', 'U', kAttrOutline, CharOutlineWrite, CharOutlineSet},
    {'S', 'H', kAttrShadow, CharShadowWrite, CharShadowSet}};

const AttributeToggle* AttributeToggleFind(TagCode code) {
  for (const AttributeToggle& t : kAttributeToggles)
    if (code.Is(t.a, t.b)) return &t;
  return nullptr;
}

// Family and character set are reset even when no name follows, whereas the font id changes only
// through a name. An unknown keyword is reported and the loop goes on, so later keywords still
// take effect.
ValueRead FontRead(CharFormat& f, TagCode code) {
  f.family = 0;
  f.charSet = kDefaultCharSet;
  if (!ColonOptional()) return ValueRead::kStyleValue;
  char name[kNameBufferSize];
  (void)NameRead(name, code);
  if (name[0] == '\0' || CharFontIdSet(f, name) != kBuildOk) {
    ParseErrorReport(parse_error::kFontName, code);
    return ValueRead::kStyleValue;
  }
  while (!AttributeListEnd()) {
    const TagCode word = KeywordRead();
    uint8_t value = 0;
    if (KeywordFind(kCharSets, word, &value)) {
      f.charSet = value;
    } else if (KeywordFind(kFontFamilies, word, &value)) {
      (void)CharFontFamilySet(f, value);
    } else {
      ParseErrorReport(parse_error::kFontFamily, code);
    }
  }
  return ValueRead::kValue;
}

// Without a ':' the stored size stays as it was and only the outcome says to use the style's.
ValueRead SizeRead(CharFormat& f, TagCode code) {
  if (!ColonOptional()) return ValueRead::kStyleValue;
  char text[kNameBufferSize];
  if (!NameRead(text, code)) {
    f.size = 0;
    return ValueRead::kFailedValue;
  }
  f.size = PointSizeTwentieths(text);
  return ValueRead::kValue;
}

// A missing comma ends the list without losing it: with only red given, green and blue keep their
// former values and the result is still kValue. An unreadable component gives kNothing, but by
// then the flag and the earlier components are already stored.
ValueRead ColorRead(ColorValue& color, TagCode code) {
  if (Reader.scanner.Peek() == '>') return ValueRead::kStyleValue;
  if (!ColonExpect(code)) {
    TextAppend("<or");
    return ValueRead::kNothing;
  }
  color.flag = kColorGiven;
  if (!ColorItem(&color.red, code)) return ValueRead::kNothing;
  if (CommaExpect(code)) {
    if (!ColorItem(&color.green, code)) return ValueRead::kNothing;
    if (CommaExpect(code)) {
      if (!ColorItem(&color.blue, code)) return ValueRead::kNothing;
    }
  }
  if (DefaultColorTake()) color.flag = kColorDefault;
  return ValueRead::kValue;
}

// The offset is written only on success, so a faulty code keeps the previous one.
ValueRead OffsetRead(int16_t* offset, bool raised, TagCode code) {
  int16_t twips = 0;
  if (!ColonOptional() || !MeasureItemRead(&twips, code)) return ValueRead::kNothing;
  *offset = raised ? Negated(twips) : twips;
  return ValueRead::kValue;
}

// An unknown keyword still returns true, with justification 0: false is kept for the missing ':'.
bool JustifyRead(ParaFormat& p, TagCode code) {
  p.justify = 0;
  if (!ColonExpect(code)) return false;
  uint8_t value = 0;
  if (KeywordFind(kJustifications, KeywordRead(), &value)) {
    p.justify = value;
  } else {
    ParseErrorReport(parse_error::kJustification, code);
    TextAppend("<JUSTI");
  }
  return true;
}

// A negative measure is stored as its 16-bit pattern: -240 becomes 65296.
bool MeasureRead(uint16_t* field, TagCode code) {
  *field = 0;
  int16_t twips = 0;
  if (!ColonOptional() || !MeasureItemRead(&twips, code)) return false;
  *field = static_cast<uint16_t>(twips);
  return true;
}

// The value is parsed into a local first, so a rejected number leaves single spacing in the
// record.
void LineSpacingRead(ParaFormat& p, TagCode code) {
  p.lineSpacing = kSingleSpacing;
  char text[kNameBufferSize];
  if (!ColonExpect(code) || !NameRead(text, code)) return;
  uint16_t spacing = kSingleSpacing;
  if (!LineSpacingValue(text, &spacing)) {
    ParseErrorReport(parse_error::kLineSpacing, code);
    return;
  }
  p.lineSpacing = spacing;
}

// The three indents are zeroed together, so a list that stops after the left one leaves right and
// first line at 0.
void IndentsRead(ParaFormat& p, TagCode code) {
  p.leftIndent = p.rightIndent = p.firstIndent = 0;
  if (!ColonExpect(code) || !MeasureItemRead(&p.leftIndent, code)) return;
  if (!CommaExpect(code) || !MeasureItemRead(&p.rightIndent, code)) return;
  if (!CommaExpect(code)) return;
  (void)MeasureItemRead(&p.firstIndent, code);
}

// A stop belongs to the set only once tabCount is raised; a missing comma returns before that, and
// the stop is not counted. An unknown alignment or leader keyword does count its stop and ends the
// list. Stops accepted earlier stay valid after each fault.
void TabsRead(ParaFormat& p, TagCode code) {
  p.tabCount = 0;
  if (!ColonExpect(code)) return;
  // "<TS:>" is the empty set as the writer gives it.
  if (Reader.scanner.Peek() == '>') return;
  char text[kNameBufferSize];
  while (p.tabCount < kMaxTabs && NameRead(text, code)) {
    TabStop& tab = p.tabs[p.tabCount];
    int16_t position = 0;
    if (NameIs(text, "Center")) {
      position = kTabPositionCentre;
    } else if (NameIs(text, "Right")) {
      position = kTabPositionRight;
    } else {
      position = MeasureTwips(text);
    }
    if (position < 0) {
      ParseErrorReport(parse_error::kNegative, code);
      return;
    }
    // Positions must not decrease, but equal ones pass: after 720, another 720 is accepted and 700
    // is rejected. Center and Right go through the same test with their special positions.
    if (p.tabCount > 0 && position < p.tabs[p.tabCount - 1].position) {
      ParseErrorReport(parse_error::kTabOrder, code);
      return;
    }
    tab.position = position;
    tab.type = 0;
    if (!CommaExpect(code)) return;
    uint8_t alignment = 0;
    if (!KeywordFind(kTabAlignments, KeywordRead(), &alignment)) {
      ParseErrorReport(parse_error::kTabSet, code);
      ++p.tabCount;
      return;
    }
    tab.type = alignment;
    if (!CommaExpect(code)) return;
    uint8_t leader = 0;
    if (!KeywordFind(kTabLeaders, KeywordRead(), &leader)) {
      ParseErrorReport(parse_error::kTabSet, code);
      ++p.tabCount;
      return;
    }
    tab.type = static_cast<uint8_t>(alignment + leader);
    ++p.tabCount;
    if (AttributeListEnd()) return;
  }
}

// The values are positional: four widths, the line colour, four spacings, the shading. Reading
// stops at the first part that fails, because what follows could no longer be assigned to the
// right field.
void BorderValuesRead(BorderFormat& b, TagCode reportAs) {
  auto measures = [&](uint16_t (&side)[4], bool first) {
    for (size_t i = 0; i < 4; ++i) {
      // AttributeListEnd also steps over the separator, so it is left out for the very first
      // width, which has none before it.
      if ((i > 0 || !first) && AttributeListEnd()) return false;
      int16_t twips = 0;
      if (!MeasureItemRead(&twips, reportAs)) return false;
      side[i] = static_cast<uint16_t>(twips);
    }
    return true;
  };
  auto colour = [&](ColorValue& c) {
    if (AttributeListEnd()) return false;
    uint8_t red = 0, green = 0, blue = 0;
    if (!ColorItem(&red, reportAs)) return false;
    c.red = red;
    c.flag = kColorGiven;
    if (!CommaExpect(reportAs) || !ColorItem(&green, reportAs)) return false;
    c.green = green;
    if (!CommaExpect(reportAs) || !ColorItem(&blue, reportAs)) return false;
    c.blue = blue;
    // A ',' DC after the blue component marks the default colour.
    TaggedScanner& s = Reader.scanner;
    // Peeking first matters: without DC, this comma belongs to the next spacing and must be left
    // for it.
    if (s.Peek(0) == ',' && LetterFold(s.Peek(1)) == 'D' && LetterFold(s.Peek(2)) == 'C') {
      if (AttributeListEnd()) return false;
      if (DefaultColorKeywordTake()) c.flag = kColorDefault;
    }
    return true;
  };
  if (!measures(b.widths, true)) return;
  if (!colour(b.lineColor)) return;
  if (!measures(b.spacings, false)) return;
  (void)colour(b.shading);
}

void BorderRead(ParaFormat& p, TagCode code) {
  if (!ColonExpect(code)) return;
  BorderValuesRead(p.border, code);
}

}  // namespace lore
