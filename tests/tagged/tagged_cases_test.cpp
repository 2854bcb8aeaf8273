// Short tagged texts against the records they give and the parse errors
// they draw (the message lines; tagged_errors_test.cpp checks the position
// lines). One table, one body.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tagged/tagged_test_support.h"

namespace lore {
namespace {

// One row of the table: the first three fields after the name's are the input and expectation
// texts, and the two defaults at the end let a row stop after its errors. Rows are filled by
// position, so one that sets passes must write the result before it, as
// TextPassReadsNoDefinitionAndReportsNothing does with 0, and a new field placed between the
// others shifts the meaning of every row.
struct LexicalCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores; gtest refuses other names when it registers the tests.
  const char* name;
  // May hold a NUL or any other byte. A literal with a NUL needs its length given, or the string
  // ends there: in ControlBytesAreError79 the 11 is 4 for "<RD>" and 7 for the bytes from a to d.
  // That literal is split after each escape because b, c and d are hex digits and would be taken
  // into it.
  std::string main;
  // Levels are numbered in the order they are made, after level 0: "<LN:A,B><LN:B,C>" gives A 1
  // and B 2, the second B draws the error, and C is 3.
  std::string definitions;
  // Compared as one whole string, so it starts with "records\n" even in a row that expects no
  // record at all.
  std::string records;                 // the listing's records part
  std::vector<std::string> errors;     // message lines, in order
  // Stays 0 in the rows that expect parse errors too: a faulty code alone does not change the
  // answer. Only the text without a record code expects another value, 3.
  int16_t result = 0;
  // Two separate passes unless the row says otherwise. They affect the ids in the listing: for
  // "<ST:S,LK><FE:F,TX><PD:P>" the field and the pen are 6 and 7 and the style is 8, although the
  // style is written first. The row with {0x05} makes one pass that both defines its levels and
  // writes its record.
  std::vector<uint16_t> passes = {host::kImportLevels, host::kImportFull};
};

// The listing's line for a record of level 0; a record of another level has its line written out
// in the row. The # turns the argument into text as it is written, so n has to be the digit itself
// and not a constant or a variable.
#define REC(n) "  \"Record " #n "\" level 0 \"Normal Level\"\n"
// Joins neighbouring literals, so both arguments must be string literals. The line end is part of
// what is compared: MSG("BD", "x") is "BD:  x\r\n".
#define MSG(letters, text) letters ":  " text "\r\n"

// One byte above the limit of 127 that the message names, the shortest name that must draw it.
// Both long names must stay above the table, since strings in one file are built in the order they
// are defined and the rows copy from these.
const std::string kLongName128(128, 'n');
// 60 + 5 + 65 = 130 bytes, with a complete code at offset 60, well before the limit. If any of the
// name were read as codes, a bold line would show up in the listing; the row expects only "ab".
const std::string kLongName130 = std::string(60, 'a') + "<BD+>" + std::string(65, 'b');

// Each row becomes a test of its own with nothing else to edit. Measures in the listing are in
// 1440ths of the unit written in the text, held in 16 bits: a tab at 1 is 1440, while a width of
// 30 would be 43200 and stops at 32767. The space before of -30 stops at -32768, which the listing
// shows without its sign as 32768.
const LexicalCase kCases[] = {
    {"DoubledAngleIsText", "<RD>a <<RD b<<", "", "records\n" REC(1) "    \"a <RD b<\"\n", {}},
    {"LineEndBeforeRecordOrParagraphCodeAddsNoBreak",
     "<RD>one\r\n<HR>two\ntext\rmore\r\n<rd>three",
     "",
     "records\n" REC(1) "    \"one\"\n    para\n    \"two\"\n    line\n    \"text\"\n"
     "    line\n    \"more\"\n" REC(2) "    \"three\"\n",
     {}},
    {"LineEndBeforeAnEndFormOfParagraphBreaks", "<RD>a\r\n</HR>b", "",
     "records\n" REC(1) "    \"a\"\n    line\n    para\n    \"b\"\n", {}},
    // The misplaced code's arguments are read as text.
    {"IncludeInsideARecordIsError54", "<RD>a<DI:x.def>b", "",
     "records\n" REC(1) "    \"a:x.def>b\"\n",
     {MSG("DI", "Misplaced or multiple declaration of definition include file.")}},
    {"IncludeAfterPreambleTextIsIgnored", "text <DI:other.def>\r\n<RD>a", "",
     "records\n" REC(1) "    \"a\"\n", {}},
    {"QuotedNameOf128IsCutWithError29", "<RD:\"" + kLongName128 + "\">a", "",
     "records\n" REC(1) "    \"a\"\n",
     {MSG("RD", "Name size exceeded maximum limit of 127 characters.")}},
    {"OverlongQuotedNameIsConsumedWholeNeverReadAsCodes",
     "<RD>a<GR:\"" + kLongName130 + "\">b", "",
     "records\n" REC(1) "    \"ab\"\n",
     {MSG("GR", "Name size exceeded maximum limit of 127 characters.")}},
    {"SignFormWithNothingReturnsToTheStyle", "<RD><BD+>a<BD>b", "",
     "records\n" REC(1) "    20/1 bold on\n    \"a\"\n    20/1 bold withdrawn\n    \"b\"\n", {}},
    {"SignAfterColonIsError71AndItsRestText", "<RD><BD+>a<BD:+>b", "",
     "records\n" REC(1)
     "    20/1 bold on\n    \"a\"\n    20/1 bold off\n    \":+>b\"\n",
     {MSG("BD", "'+' or '-' expected.")}},
    {"ColourBackToStyleAndTwoComponents", "<RD><FC:9,9,9><FC><FC:1,2>x", "",
     "records\n" REC(1) "    20/11 color 9 9 9 255\n    20/11 color withdrawn\n"
     "    20/11 color 1 2 9 255\n    \"x\"\n",
     {MSG("FC", "Comma (code delimitor) missing or misplaced.")}},
    {"ColourWithoutColonWritesOr", "<RD><BC;1>x", "",
     "records\n" REC(1) "    \"<or;1>x\"\n",
     {MSG("BC", "Colon expected following function id.")}},
    {"LineSpacingBelowOneIsError43", "<RD><LS:0.5><LS>x", "",
     "records\n" REC(1) "    21/3 line-spacing 1+0/256\n    21/3 line-spacing 1+0/256\n    \"x\"\n",
     {MSG("LS", "Line spacing was smaller than the minimum of 1.0."),
      MSG("LS", "Colon expected following function id.")}},
    {"LineSpacingSaturatesAndTakesNoNan", "<RD><LS:1e10><LS:nan>", "",
     "records\n" REC(1) "    21/3 line-spacing 255+255/256\n    21/3 line-spacing 1+0/256\n",
     {MSG("LS", "Line spacing was smaller than the minimum of 1.0.")}},
    {"PointSizeSaturates", "<RD><PT:1e6><PT:>", "",
     "records\n" REC(1) "    20/10 size 65535\n    20/10 size 0\n",
     {MSG("PT", "Invalid text or name field.")}},
    {"MeasuresSaturate", "<RD><LW:30><BP:-30>", "",
     "records\n" REC(1) "    21/4 width 32767\n    21/5 space-before 32768\n", {}},
    {"DescendingTabEndsTheSet", "<RD><TS:1.0,NM,NO,0.5,NM,NO>", "",
     "records\n" REC(1) "    21/8 tabs 1 1440:00\n    \",NM,NO>\"\n",
     {MSG("TS", "Tabset definitions must be in ascending order (1st < 2nd < 3rd ...).")}},
    {"TabWithoutAlignmentGivesAnEmptySet", "<RD><TS:Right>", "",
     "records\n" REC(1) "    21/8 tabs 0\n",
     {MSG("TS", "Comma (code delimitor) missing or misplaced.")}},
    {"EmptyTabSets", "<RD><TS:><TS>", "",
     "records\n" REC(1) "    21/8 tabs 0\n    21/8 tabs 0\n",
     {MSG("TS", "Colon expected following function id.")}},
    {"NegativeTabAndBadLeader", "<RD><TS:-1,NM,NO><TS:1,RT,XX>", "",
     "records\n" REC(1) "    21/8 tabs 0\n    \",NM,NO>\"\n    21/8 tabs 1 1440:02\n",
     {MSG("TS", "A negative value is not allowed here."),
      MSG("TS", "Invalid tab set id code - check justification and leader id's.")}},
    {"UnknownFontKeywordStillWritesTheFont", "<RD><FT:Arial,ZZ,SY>", "",
     "records\n" REC(1) "    20/9 font 7 family 0 charset 3\n",
     {MSG("FT", "Invalid font family declaration.")}},
    {"FontWithoutName", "<RD><FT:>x", "",
     "records\n" REC(1) "    20/9 font withdrawn\n    \"x\"\n",
     {MSG("FT", "Invalid text or name field."),
      MSG("FT", "Font name exceeded maximum size of 127 bytes.")}},
    {"BadJustificationWritesJusti", "<RD><JU:XX>", "",
     "records\n" REC(1) "    \"<JUSTI\"\n    21/1 justify left\n",
     {MSG("JU", "Invalid justification code.")}},
    {"IndexMarksAndAFaultySign", "<RD><IX><IX+><IX-><IX*>", "",
     "records\n" REC(1) "    index\n    index+\n    index-\n    index\n    \"*>\"\n",
     {MSG("IX", "'+' or '-' expected.")}},
    {"CodesOutsideRecordsWriteNothing", "<IX><BD+>x\r\n<RD>a", "", "records\n" REC(1) "    \"a\"\n",
     {}},
    {"LettersOutsideAToZAreUnrecognised", std::string("<RD>a<[A>b<[Z>c<\xC1\xC2>d", 20), "",
     "records\n" REC(1) "    \"abcd\"\n",
     {MSG("[A", "Function code id unrecognized."), MSG("[Z", "Function code id unrecognized."),
      "\xC1\xC2:  Function code id unrecognized.\r\n"}},
    {"CodeNotClosedIsError12", "<RD><HR x", "", "records\n" REC(1) "    para\n    \" x\"\n",
     {MSG("HR", "Code not terminated correctly (check for '>').")}},
    {"ControlBytesAreError79", std::string("<RD>a\x01" "b\x0B" "c\x00" "d", 11), "",
     "records\n" REC(1) "    \"abcd\"\n",
     {MSG("RD", "Invalid or reserved character in text."),
      MSG("RD", "Invalid or reserved character in text."),
      MSG("RD", "Invalid or reserved character in text.")}},
    {"FormFeedIsAPageBreakAndTabATab", "<RD>a\fb\tc", "",
     "records\n" REC(1) "    \"a\"\n    page\n    \"b\"\n    tab\n    \"c\"\n", {}},
    {"NoRecordCodeIsNotTaggedText", "plain text <BD+> only", "", "records\n", {}, 3},
    {"LongPreambleBeforeTheFirstRecord", std::string(10000, 'p') + "<RD>a", "",
     "records\n" REC(1) "    \"a\"\n", {}},
    {"UnknownLevelIsError25", "<RD:Nowhere>a", "", "records\n" REC(1) "    \"a\"\n",
     {MSG("RD", "Invalid level name - not previously defined.")}},
    {"LevelWithoutParagraphEndHasHeadingCodesAround", "<RD:Top>a<RD:top>b", "<LN:Top>",
     "records\n  \"Record 1\" level 1 \"Top\"\n    heading\n    \"a\"\n    heading\n"
     "  \"Record 2\" level 0 \"Normal Level\"\n    \"b\"\n",
     {MSG("RD", "Invalid level name - not previously defined.")}},
    {"CommentWithoutItsEnd", "<RD>a<CM>note\r\nb", "",
     "records\n" REC(1) "    \"a<CO>note\"\n    line\n    \"b\"\n",
     {MSG("CM", "No end comment code (</CM>) to match begin comment code.")}},
    {"CommentNotClosedAtOnce", "<RD>a<CM x", "", "records\n" REC(1) "    \"a<CO x\"\n",
     {MSG("CM", "Code not terminated correctly (check for '>').")}},
    {"CommentEndInAnyCase", "<RD><CM>a<BD+></cm>b", "",
     "records\n" REC(1) "    20/14 comment \"a<BD+>\"\n    \"b\"\n", {}},
    {"HeaderInsideARecordGoesIntoTheRecord", "<RD>a<HE>b</HE>c", "",
     "records\n" REC(1) "    \"abc\"\n",
     {MSG("HE", "Cannot declare header or footer within a record."),
      MSG("HE", "Attempt to end header or footer without starting it.")}},
    {"EndOfFooterWithoutBegin", "</FO><RD>a</FO>", "", "records\n" REC(1) "    \"a\"\n",
     {MSG("HE", "Attempt to end header or footer without starting it.")}},
    {"PageCode", "<RD>a<PB>b", "", "records\n" REC(1) "    \"a\"\n    page\n    \"b\"\n", {}},
    {"DefinitionFileStopsAtANul", "<RD:B>x", std::string("<LN:A>\0<LN:B>", 13),
     "records\n" REC(1) "    \"x\"\n",
     {MSG("RD", "Invalid level name - not previously defined.")}},
    {"TextPassReadsNoDefinitionAndReportsNothing", "<RD:Top>a<ZZ>", "<LN:Top><ZZ>",
     "records\n" REC(1) "    \"a\"\n", {}, 0, {host::kImportText}},
    {"LevelsPassReadsOnlyTheDefinitionFile", "<RD>a", "<LN:Top>", "records\n", {}, 0,
     {host::kImportLevels}},
    {"LevelNameThatExistsIsError65", "<RD:C>c", "<LN:A,B><LN:B,C>",
     "records\n  \"Record 1\" level 3 \"C\"\n    heading\n    \"c\"\n    heading\n",
     {MSG("LN", "Name of that type has already been defined.")}, 0, {0x05}},
    {"StyleOfAnUnknownKindIsError23", "<RD><CS:S>", "<ST:S,XX,BD+>", "records\n" REC(1),
     {MSG("ST", "Invalid style type id code."),
      MSG("CS", "Style or object name not previously defined.")}},
    {"UnknownParagraphItemEndsTheListTheStyleStays", "<RD><PS:P>", "<PA:P,BD+,ZZ:1,IT+>",
     "records\n" REC(1) "    21/0 para-style 6\n",
     {MSG("ZZ", "Function code id unrecognized.")}},
    {"SignFaultInADefinitionShowsTheDefinition", "<RD><CS:S>", "<ST:S,CS,BD*>",
     "records\n" REC(1) "    20/0 char-style 6\n", {MSG("ST", "'+' or '-' expected.")}},
    {"OpenLinkAndSpansEndWithTheRecordAndTheFile",
     "<RD><FD:F>f<PN:P>p<JL:S,D>j<RD>x<JL:S,D>y", "<ST:S,LK><FE:F,TX><PD:P>",
     "records\n" REC(1)
     "    16/0 span-begin 6\n    \"f\"\n    16/0 span-begin 7\n    \"p\"\n"
     "    22/1 jump style 8 lorebank 0 destination 12\n    \"j\"\n    22/0 link-end\n"
     "    16/1 span-end 6\n    16/1 span-end 7\n" REC(2)
     "    \"x\"\n    22/1 jump style 8 lorebank 0 destination 12\n    \"y\"\n"
     "    22/0 link-end\n",
     {MSG("RD", "Unterminated link at end of paragraph or record."),
      MSG("--", "Unterminated link at end of paragraph or record.")}},
    {"EndsWithoutTheirBeginWriteNothing", "<RD>a</PN></FD:F></JL><EL>b", "<FE:F,TX>",
     "records\n" REC(1) "    \"ab\"\n",
     {MSG("PN", "Attempt to end a field or pen without a previous begin field code.")}},
    {"LinkInsideALinkIsRefused", "<RD><JL:S,D>a<JL:S,E>b</JL>c", "<ST:S,LK>",
     "records\n" REC(1) "    22/1 jump style 6 lorebank 0 destination 8\n    \"ab\"\n"
     "    22/0 link-end\n    \"c\"\n",
     {MSG("JL", "Begin link code previously encountered.  Cannot nest link codes.")}},
    {"LinkOfAnUndefinedStyleIsError64", "<RD><JL:None,D>a</JL><QL:None,q>b</QL>", "",
     "records\n" REC(1) "    \",D>a,q>b\"\n",
     {MSG("JL", "Style or object name not previously defined."),
      MSG("QL", "Style or object name not previously defined."),
      MSG("QL", "Invalid Query.")}},
    {"ProgramLinkWithoutColon", "<RD><PL>x", "", "records\n" REC(1) "    \"<PRx\"\n",
     {MSG("PL", "Colon expected following function id.")}},
    {"NestedNoteIsRefusedAndItsEndDoesNothing", "<RD><NT:1,1>a<NT:1,1>b</NT>c</NT>d", "",
     "records\n" REC(1) "    21/10 note 1440x1440 {\n      16/0 span-begin 2\n      \"abc\"\n"
     "    end-body\n    16/1 span-end 2\n    \"d\"\n",
     {MSG("NT", "Marginal notes may not be nested.")}},
    {"FormFeedInANoteEndsAParagraph", "<RD><NT:1,1>a\fb</NT>", "",
     "records\n" REC(1) "    21/10 note 1440x1440 {\n      16/0 span-begin 2\n      \"a\"\n"
     "      para\n      \"b\"\n    end-body\n    16/1 span-end 2\n",
     {}},
    {"NoteOf3900BytesIsDropped", "<RD>a<NT:1,1>" + std::string(3900, 'n') + "</NT>b", "",
     "records\n" REC(1) "    \"ab\"\n",
     {MSG("--", "Note length was longer than 4095 characters.")}},
    {"NoteThatFillsTheBufferIsDroppedWithTheTokenInHand",
     "<RD>a<NT:1,1>" + std::string(4082, 'n') + "<FC:1,2,3>b</NT>c", "",
     "records\n" REC(1) "    \"abc\"\n",
     {MSG("--", "Note length was longer than 4095 characters."),
      MSG("NT", "Invalid end code before begin code.")}},
    {"RecordInsidePopupTextEndsThePopup", "<RD><PW:S,1,1>pop<RD>x", "<ST:S,LK>",
     "records\n" REC(1) "    22/4 popup style 6 size 1440x1440 {\n      16/0 span-begin 3\n"
     "      \"pop\"\n    end-body\n    16/1 span-end 3\n    22/0 link-end\n" REC(2)
     "    \"x\"\n",
     {MSG("RD", "Cannot define records within a popup window's text.")}},
    {"FileEndsInsidePopupText", "<RD><PW:S,1,1>pop", "<ST:S,LK>",
     "records\n" REC(1) "    22/4 popup style 6 size 1440x1440 {\n      16/0 span-begin 3\n"
     "      \"pop\"\n    end-body\n    16/1 span-end 3\n    22/0 link-end\n",
     {}},
    {"NoteInAHeaderStaysInTheHeader", "<HE>h<NT:1,1>n</NT></HE><RD>r", "",
     "records\n" REC(1) "    \"r\"\n", {}},
};

// gtest finds this by the argument's type, so it has to stay in the namespace of LexicalCase.
// Without it a failing row would be shown as a dump of the struct's bytes, which tells nothing
// about the case.
void PrintTo(const LexicalCase& c, std::ostream* os) { *os << c.name; }

class TaggedCase : public ::testing::TestWithParam<LexicalCase> {};

// Only a harness that is not ready ends the test early. The comparisons are all EXPECT, so one run
// of a failing row shows the result, the records and the messages together.
TEST_P(TaggedCase, RecordsAndErrorsMatch) {
  const LexicalCase& c = GetParam();
  // Made inside the body, so no row imports through a harness that another row has used; the
  // expected ids and record numbers leave no room for leftovers.
  TaggedHarness h;
  ASSERT_TRUE(h.ready()) << h.problem();
  const TaggedImportResult r = h.Import(c.main, c.definitions, c.passes);
  EXPECT_EQ(r.result, c.result);
  EXPECT_EQ(r.records, c.records);
  std::vector<std::string> lines;
  // rfind with position 0 matches at the start of the message only, so a message that has these
  // words further on is kept. Everything else is kept as well, including messages the row does not
  // expect.
  for (const std::string& m : ParseMessages(r.messages))
    if (m.rfind("ERROR located", 0) != 0) lines.push_back(m);
  // Number, order and every byte must agree, so a row with an empty list fails on any message at
  // all.
  EXPECT_EQ(lines, c.errors);
  // Holds for every row, those with errors and the one that answers 3 included; the table has no
  // field to expect otherwise.
  EXPECT_TRUE(r.open.empty());
}

// A single row can be run by its full name, for example
// Cases/TaggedCase.RecordsAndErrorsMatch/PageCode.
INSTANTIATE_TEST_SUITE_P(Cases, TaggedCase, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LexicalCase>& p) {
                           // Without this function the tests would be numbered by their place in
                           // the table, and a row put in the middle would rename all those after
                           // it.
                           return std::string(p.param.name);
                         });

}  // namespace
}  // namespace lore
