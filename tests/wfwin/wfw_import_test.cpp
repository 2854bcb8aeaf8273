// Small Word for Windows documents built in the test, imported through
// lib/wfwin.so: the information block's checks, the character runs against
// their paragraph style, the text rules, the styles and the summary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/wfwin/wfw_file_builder.h"
#include "tests/wfwin/wfw_import_support.h"

namespace lore {
namespace {

using test::Bytes;
using test::ImportRun;
using test::WfwBuild;
using test::WfwDocSpec;
using test::WfwinHarness;
using test::WfwRunSpec;
using test::WfwStyleSpec;

// Normal (style code 0) as the only style, with a CHPX of its own.
WfwDocSpec OneStyleDoc(const std::string& text, Bytes normalChpx = {}) {
  WfwDocSpec d;
  d.text = text;
  WfwStyleSpec normal;
  // A name length of 0 makes the builder write a zero length byte, which stands for a built-in
  // name. With the standard count left at 0, this style at index 0 gets style code 0.
  normal.nameLength = 0;
  // Without bytes the style must carry no CHPX at all: the builder then writes 255 in its place,
  // where hasChpx with empty bytes would write a length of 0.
  normal.hasChpx = !normalChpx.empty();
  normal.chpx = normalChpx;
  d.styles.push_back(normal);
  return d;
}

std::string Listing(const ImportRun& run) {
  std::string all;
  // Listings and records run in parallel, so the index of a listing also finds its record's name.
  // A run with more listings than records would read past the end here.
  for (size_t i = 0; i < run.listings.size(); ++i) all += "[" + run.records[i].name + "]\n" + run.listings[i];
  return all;
}

ImportRun Import(const WfwDocSpec& d, const host::ImportOptions& options = host::ImportOptions()) {
  return WfwinHarness::Get().Import(WfwBuild(d), options);
}

bool HasResource(const ImportRun& run, uint16_t cls, const std::string& name, std::string* data = nullptr) {
  // Stops at the first resource that matches both class and name. When none matches, `data` keeps
  // what it held before, so a caller that reuses one string must look at the result first.
  for (const host::ResourceView& r : run.resources) {
    if (r.resourceClass == cls && r.name == name) {
      if (data) *data = r.data;
      return true;
    }
  }
  return false;
}

class WfwImport : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so a filter that did not load gives
    // one clear message for the test, not a run of failed expectations.
    if (!WfwinHarness::Get().ready()) GTEST_FAIL() << WfwinHarness::Get().error();
  }
};

// ---- The information block -------------------------------------------------

struct HeaderCase {
  const char* name;
  // Changes the built file in place. A plain function pointer is enough because the lambdas in the
  // table capture nothing.
  void (*change)(Bytes&);
  int16_t result;
};

// Each case starts from a valid document and breaks one thing. The expected results separate
// damage (2: too short, or text starting at 0, at 325 or past the end) from a foreign
// identification (3) and from documents that are recognised but refused (4: fast-saved, glossary,
// encrypted). A wrong text length at 0x34 or a text end of 0 at 0x1C must still import with 0. The
// encryption bit counts in the newer layout only: the same bit under 0xA59B gives 0.
const HeaderCase kHeaderCases[] = {
    {"a whole document", [](Bytes&) {}, 0},
    {"shorter than the block", [](Bytes& b) { b.resize(325); }, 2},
    {"an empty file", [](Bytes& b) { b.clear(); }, 2},
    {"another identification", [](Bytes& b) { test::Set16(b, 0, 0xA5DC); }, 3},
    {"a Word for DOS header", [](Bytes& b) { test::Set16(b, 0, 0xBE31); }, 3},
    {"fast-saved", [](Bytes& b) { b[0x0A] |= 0x04; }, 4},
    {"a glossary", [](Bytes& b) { test::Set16(b, 0x92, 1); }, 4},
    {"encrypted", [](Bytes& b) { b[0x0B] |= 0x01; }, 4},
    {"encrypted bit in the older layout", [](Bytes& b) { test::Set16(b, 0, 0xA59B); b[0x0B] |= 0x01; }, 0},
    {"first text inside the block", [](Bytes& b) { test::SetLong(b, 0x18, 0); }, 2},
    {"first text at 325", [](Bytes& b) { test::SetLong(b, 0x18, 325); }, 2},
    {"first text past the end", [](Bytes& b) { test::SetLong(b, 0x18, 0x7FFFFFFF); }, 2},
    {"text length past the end", [](Bytes& b) { test::SetLong(b, 0x34, 0xFFFFFFF0u); }, 0},
    {"text end of 0", [](Bytes& b) { test::SetLong(b, 0x1C, 0); }, 0},
};

TEST_F(WfwImport, InformationBlockDecidesTheResult) {
  for (const HeaderCase& c : kHeaderCases) {
    // Built afresh for each case, since the change works on the bytes themselves and must not
    // carry over into the next case.
    Bytes b = WfwBuild(OneStyleDoc("Hello world\r\n"));
    c.change(b);
    ImportRun run = WfwinHarness::Get().Import(b);
    EXPECT_EQ(run.result, c.result) << c.name;
    EXPECT_TRUE(run.openHandles.empty()) << c.name;
    EXPECT_EQ(run.problems, 0u) << c.name;
    // A refused document must be turned down before a record is made, not cleaned up afterwards.
    if (c.result != 0) {
      EXPECT_TRUE(run.records.empty()) << c.name;
    }
  }
}

TEST_F(WfwImport, OlderLayoutReadsItsMovedFields) {
  WfwDocSpec d = OneStyleDoc("Old text\r\n");
  // Makes the builder write the other identification, lay the fields from 0x10C to 0x145 twelve
  // bytes lower and use one byte, not two, before each font name. The title and the page numbers
  // are only found if the import follows the same moves.
  d.oldLayout = true;
  d.fonts = {"TmsRmn", "Symbol", "Helv", "Courier"};
  d.strings = {"", "", "The Title"};
  ImportRun run = Import(d);
  ASSERT_EQ(run.result, 0);
  ASSERT_EQ(run.records.size(), 1u);
  EXPECT_NE(run.listings[0].find("\"Old text\""), std::string::npos) << run.listings[0];
  EXPECT_EQ(run.title, "The Title");
  // Courier is font 3, the first one whose own name is kept. Read as an entry with two bytes
  // before the name, it would lose its C.
  bool courier = false;
  for (const host::ResourceView& r : run.resources) courier = courier || r.name == "Courier";
  EXPECT_TRUE(courier) << "the one-byte font entries of the older layout keep the names whole";
}

// ---- Character runs ---------------------------------------------------------

// CHPX bytes: flags, flags, given bits, 0, font (2), half points (2), 0,
// colour and underline, position.
Bytes Chpx(uint8_t flags, uint8_t flags1 = 0, uint8_t given = 0, uint8_t font = 0, uint8_t halfPoints = 0,
           uint8_t colorUnderline = 0, int8_t position = 0) {
  // Eleven bytes, with font and half points as little-endian words whose high byte is 0. A
  // negative position is stored in two's complement by the cast.
  return {flags, flags1, given, 0, font, 0, halfPoints, 0, 0, colorUnderline, static_cast<uint8_t>(position)};
}

struct RunCase {
  const char* name;
  Bytes normalChpx;
  // Positions count from the first text character: "aa" begins at 0, "bb" at 3, "cc" at 6 and "dd"
  // at 9. The builder puts an empty run at 0 when the first one listed starts later.
  std::vector<WfwRunSpec> runs;  // over "aa bb cc dd\r\n"
  std::vector<const char*> expected;  // in this order in the record's listing
  std::vector<const char*> absent;
};

// Bold, italic and the like are stored as a difference from the style: bit 0x01 in a run over a
// style with the same bit gives "bold off", while over a plain style it gives "bold on". Font,
// size, colour, underline and position count only when their bit in the third byte is set. Units
// are converted on the way: 48 half points become size 480 (ten for each half point), position 6
// becomes offset -60, and colour 6 becomes 255 0 0 255. An attribute that ends is "withdrawn", so
// the style's value shows again.
const RunCase kRunCases[] = {
    {"a bold run in a bold style turns bold off", {0x01}, {{3, Chpx(0x01)}}, {"\"aa \"", "bold off", "\"bb"}, {"bold on"}},
    {"back to the style withdraws the value", {0x01}, {{3, Chpx(0x01)}, {6, {}}}, {"bold off", "\"bb \"", "bold withdrawn"}, {}},
    {"a run without a bold style turns bold on", {}, {{3, Chpx(0x01)}}, {"bold on", "\"bb"}, {}},
    {"italic, outline, hidden and strikeout toggle", {}, {{3, Chpx(0x8A, 0x04)}},
     {"italic on", "strikeout on", "outline on", "hidden on"}, {}},
    {"values not given keep the style's", {}, {{3, Chpx(0x00, 0x00, 0x00, 2, 48, 0x06, 8)}},
     {"\"aa bb cc dd\""}, {"font", "size", "color", "offset"}},
    {"font, size, colour, underline and position when given", {},
     {{3, Chpx(0x00, 0x00, 0x1F, 2, 48, static_cast<uint8_t>(0x20 | 6), 6)}},
     {"underline on", "font", "family 2", "size 480", "offset -60", "color 255 0 0 255"}, {}},
    {"Symbol after a run without exceptions", {},
     {{0, Chpx(0, 0, 0x02, 2)}, {3, {}}, {6, Chpx(0, 0, 0x02, 1)}}, {"family 2", "font withdrawn", "\"bb \"", "family 5"}, {}},
    {"automatic colour after a colour withdraws it", {},
     {{3, Chpx(0, 0, 0x01, 0, 0, 3)}, {6, Chpx(0, 0, 0x01, 0, 0, 0)}}, {"color 0 255 255 255", "\"bb \"", "color withdrawn"}, {}},
    {"a special character's run writes no format", {}, {{3, Chpx(0x01, 0x02)}}, {"\"aa bb"}, {"bold"}},
};

TEST_F(WfwImport, CharacterRunsReadAgainstTheParagraphStyle) {
  for (const RunCase& c : kRunCases) {
    WfwDocSpec d = OneStyleDoc("aa bb cc dd\r\n", c.normalChpx);
    d.runs = c.runs;
    ImportRun run = Import(d);
    ASSERT_EQ(run.result, 0) << c.name;
    ASSERT_EQ(run.records.size(), 1u) << c.name;
    const std::string& l = run.listings[0];
    // The search goes on from the last match, which proves the order as well as the presence. A
    // miss leaves the position alone, so the expectations after it are still checked.
    size_t at = 0;
    for (const char* e : c.expected) {
      const size_t found = l.find(e, at);
      EXPECT_NE(found, std::string::npos) << c.name << ": \"" << e << "\" in order in\n" << l;
      if (found != std::string::npos) at = found;
    }
    // Absent strings are looked for in the whole listing, not only after the last match.
    for (const char* e : c.absent) EXPECT_EQ(l.find(e), std::string::npos) << c.name << ": " << e << " in\n" << l;
    EXPECT_EQ(run.problems, 0u) << c.name;
  }
}

TEST_F(WfwImport, OlderLayoutRunsConvertTheirTwelveByteForm) {
  WfwDocSpec d = OneStyleDoc("aa bb\r\n");
  // In this layout byte 1 bit 2 says that a colour is given, whereas in the newer one the same bit
  // is strikeout. Only 8 of the 12 bytes are stored, so a run shorter than the full form is
  // covered too. Colour 6 must come out as the same 255 0 0 255 as in the newer layout.
  d.oldLayout = true;
  // Strikeout in byte 0 bit 2, colour given in byte 1 bit 2, colour 6 in byte 7.
  d.runs = {{3, {0x04, 0x04, 0, 0, 0, 0, 0, 0x06}}};
  ImportRun run = Import(d);
  ASSERT_EQ(run.records.size(), 1u);
  EXPECT_NE(run.listings[0].find("strikeout on"), std::string::npos) << run.listings[0];
  EXPECT_NE(run.listings[0].find("color 255 0 0 255"), std::string::npos) << run.listings[0];
}

// ---- Text ------------------------------------------------------------------

struct TextCase {
  const char* name;
  std::string text;
  Bytes normalChpx;
  // Compared whole, not searched, so an extra or missing line in a listing fails the case; the
  // number of records must match as well.
  std::vector<std::string> records;  // the listing of each record
};

// Character 19 (\x13) opens a field, 20 (\x14) ends its code and starts the result, 21 (\x15)
// closes it. Nesting counts: in the case with "inner", the result "IN" lies within the outer
// field's code, so only "R!" is left. The literals are split after some escapes because a hex
// escape in C++ takes all hex digits that follow: "\x13code" would read the c as part of the
// number.
const TextCase kTextCases[] = {
    {"small capitals upper-case a to z only", "ab\xE9z\r\n", {0x20}, {"\"AB\\xE9Z\"\n"}},
    {"capitals the same", "ab\r\n", {0x40}, {"\"AB\"\n"}},
    {"a field shows its result, not its code", "a\x13" "code\x14result\x15 b\r\n", {}, {"\"aresult b\"\n"}},
    {"a tab inside a field code still writes a tab", "\x13" "co\tde\x14r\x15\r\n", {}, {"tab\n\"r\"\n"}},
    {"a field inside a field's code stays hidden", "\x13outer \x13inner\x14IN\x15 tail\x14R\x15!\r\n", {}, {"\"R!\"\n"}},
    {"a field without a separator hides all of it", "a\x13macrobutton Go Press-here\x15z\r\n", {}, {"\"az\"\n"}},
    {"a hyphen in a field code is part of the code", "\x13" "date \\@ dd-MM\x14" "01-02\x15\r\n", {}, {"\"01-02\"\n"}},
    {"every paragraph a record", "one\r\ntwo\r\n", {}, {"\"one\"\n", "\"two\"\n"}},
    {"a page break ends the record", "one\x0ctwo\r\n", {}, {"\"one\"\npage\n", "\"two\"\n"}},
    {"a line break and a lone line feed", "a\x0b" "b\nc\r\n", {}, {"\"a\"\nline\n\"b\"\npara\n\"c\"\n"}},
    {"cell marks keep the cells' words apart", "Date\r\x07Time\x07Place\r\x07\r\n", {}, {"\"Date\"\ntab\n\"Time\"\ntab\n\"Place\"\ntab\n"}},
    {"a carriage return at the end of the text", "end\r", {}, {"\"end\"\ntab\n"}},
    {"hard and optional hyphens, non-breaking space", "a\x1e" "b\x1f" "c\xA0" "d\r\n", {}, {"\"a-bc d\"\n"}},
    {"special characters write nothing", "a\x01\x02\x05\x0e" "b\r\n", {}, {"\"ab\"\n"}},
};

TEST_F(WfwImport, TextRules) {
  for (const TextCase& c : kTextCases) {
    // These documents carry no field table, so hiding the field codes has to work from the
    // characters in the text alone.
    ImportRun run = Import(OneStyleDoc(c.text, c.normalChpx));
    ASSERT_EQ(run.result, 0) << c.name;
    // Has to be an ASSERT: the loop below indexes the listings by the expected records and would
    // read past the end if fewer came out.
    ASSERT_EQ(run.records.size(), c.records.size()) << c.name << "\n" << Listing(run);
    for (size_t i = 0; i < c.records.size(); ++i) EXPECT_EQ(run.listings[i], c.records[i]) << c.name;
    EXPECT_EQ(run.problems, 0u) << c.name;
    EXPECT_TRUE(run.openHandles.empty()) << c.name;
  }
}

TEST_F(WfwImport, ACancelStopsThePassWithItsNumberAndLeavesNothingOpen) {
  host::ImportOptions options;
  // The second progress call answers 7. The pass then stops after the first of the three
  // paragraphs, keeps that record and still returns 0. The answer only shows in the message,
  // unlike an engine failure, which gives result 2.
  options.callbacks.cancelAtProgress = 2;
  options.callbacks.cancelValue = 7;
  ImportRun run = Import(OneStyleDoc("one\r\ntwo\r\nthree\r\n"), options);
  EXPECT_EQ(run.result, 0);
  EXPECT_EQ(run.records.size(), 1u);
  EXPECT_TRUE(run.openHandles.empty());
  bool message = false;
  for (const std::string& m : run.messages) message = message || m == "Exited with Error # 7.";
  EXPECT_TRUE(message);
  for (const auto& p : run.progress) {
    EXPECT_GE(p.percent, 0);
    EXPECT_LE(p.percent, 100);
  }
}

TEST_F(WfwImport, AnEngineFailureEndsThePassAsAFailedImport) {
  // Four records come out of this text: "a", "b" ended by the page break, "c" and "d". That is why
  // the second close is the one at the page break and the fourth is the last, in the cases below.
  const Bytes file = WfwBuild(OneStyleDoc("a\r\nb\x0c" "c\r\nd\r\n"));
  struct Case {
    const char* what;
    uint16_t opcode;
    uint32_t nth;
  } const cases[] = {{"second record new", 0x705, 2},     {"first record close", 0x700, 1},
                     {"close at the page break", 0x700, 2}, {"last record close", 0x700, 4},
                     {"record list add", 0xA0B, 2}};
  WfwinHarness& h = WfwinHarness::Get();
  for (const Case& c : cases) {
    // The engine belongs to the shared harness, so an injected failure outlives the import. It has
    // to be cleared straight after the run, before the expectations, or it could strike in the
    // next case or in another test.
    h.engine().FailureInject(c.opcode, c.nth, -5);
    ImportRun run = h.Import(file);
    h.engine().FailuresClear();
    EXPECT_EQ(run.result, 2) << c.what;
    EXPECT_TRUE(run.openHandles.empty()) << c.what;
    bool message = false;
    for (const std::string& m : run.messages) message = message || m == "Exited with Error # -5.";
    EXPECT_TRUE(message) << c.what;
  }
}

TEST_F(WfwImport, ASecondImportStartsFromItsOwnDocument) {
  WfwDocSpec first = OneStyleDoc("aa bb\r\n", {0x01});
  first.runs = {{3, Chpx(0, 0, 0x02, 4)}};
  first.fonts = {"A", "B", "C", "Dfont", "Efont"};
  // The harness is a single shared object, so the imports run one after another in the same loaded
  // filter. The listing of a plain document is taken before and after one with a bold style, a
  // font change and five fonts; anything left over from that document would make the two differ.
  const std::string again = Listing(Import(OneStyleDoc("plain\r\n")));
  Import(first);
  EXPECT_EQ(Listing(Import(OneStyleDoc("plain\r\n"))), again);
}

// ---- Paragraph runs ------------------------------------------------------------

TEST_F(WfwImport, ParagraphRunsStartRecordsAndWriteTheirProperties) {
  WfwDocSpec d;
  d.text = "Title\r\nbody one\r\nbody two\r\nplain\r\nHead\r\n";
  // The style code is the index minus this count, in one byte: index 0 is code 254 (the first
  // heading), 1 is 255, 2 is 0 (Normal) and 3 is 1 ("Body"). The paragraph specs below use these
  // codes.
  d.standardCount = 2;
  WfwStyleSpec body = test::StyleNamed("Body");
  body.base = 0;
  body.hasChpx = true;
  body.chpx = {0, 0, 0x04, 0, 0, 0, 24};  // 12 points
  d.styles = {test::StyleBuiltin(), test::StyleNone(), test::StyleBuiltin(), body};
  d.paragraphs = {
      {0, true, 254, {}},
      {7, true, 1, {5, 7}},                       // justification 7 is none of the four
      {17, true, 1, {20, 0x68, 0x01}},            // 360 at 12 points: one and a half lines
      {27, true, 0, {17, 0xD0, 0x02, 19, 0x38, 0x04, 47, 0xC0, 0x08, 200, 5, 2}},
      {34, true, 254, {}},
  };
  ImportRun run = Import(d);
  ASSERT_EQ(run.result, 0);
  ASSERT_EQ(run.records.size(), 5u) << Listing(run);
  // The ids are handed out during the import, so they are looked up by name. They start at 0,
  // which the ASSERTs below take as not found.
  uint32_t bodyId = 0, heading1 = 0;
  for (const host::ResourceView& r : run.resources)
    if (r.resourceClass == 17 && r.name == "Body") bodyId = r.id;
  for (const host::LevelView& l : run.levels)
    if (l.name == "Heading 1") heading1 = l.id;
  ASSERT_NE(bodyId, 0u);
  ASSERT_NE(heading1, 0u);
  EXPECT_EQ(run.records[0].level, heading1);
  EXPECT_EQ(run.listings[0], "heading\n\"Title\"\nheading\n");
  EXPECT_EQ(run.records[1].level, 0u);
  const std::string style = "21/0 para-style " + std::to_string(bodyId) + "\n";
  // The body size of 24 half points is 240 twips, so a spacing of 360 is one line and a half,
  // listed as 1+128/256. The justification value 7 falls back to left.
  EXPECT_EQ(run.listings[1], style + "21/1 justify left\n\"body one\"\n");
  EXPECT_EQ(run.listings[2], style + "21/3 line-spacing 1+128/256\n\"body two\"\n");
  // Indents with a first line beyond the left indent and no tab sprm get a
  // tab at the left indent; a sprm of unknown operand ends the list.
  const std::string& plain = run.listings[3];
  // The first line is measured from the left indent, so 1080 lies beyond it and the line would
  // have nothing to stop at on 720.
  EXPECT_NE(plain.find("indents left 720 right 0 first 1080"), std::string::npos) << plain;
  EXPECT_NE(plain.find("tabs 1 720:00"), std::string::npos) << plain;
  EXPECT_NE(plain.find("255 242 242 255"), std::string::npos) << plain;
  EXPECT_EQ(plain.find("justify"), std::string::npos) << plain;
  EXPECT_EQ(run.records[4].level, heading1);
}

// ---- Notes, fields and bookmarks -------------------------------------------

TEST_F(WfwImport, FootnotesAndAnnotationsBecomePopupsAtTheirReferences) {
  WfwDocSpec d = OneStyleDoc("See\x02 here* and\x05.\r\nnext\r\n");
  // The reference positions must fall on the marks in the text above: \x02 at 3, the star at 9,
  // \x05 at 14. The first note has an automatic mark and gets a number; the second brings its own
  // star, which is kept as it stands.
  d.footnoteTexts = {{3, "\x02 First\x0cnote.\r\n"}, {9, "* Starred.\r\n"}};
  d.annotationTexts = {{14, "\x05Remark\r\n"}};
  d.footnotes = true;
  ImportRun run = Import(d);
  ASSERT_EQ(run.result, 0);
  ASSERT_EQ(run.records.size(), 2u) << Listing(run);
  const std::string& l = run.listings[0];
  // Annotations are numbered on their own, so the remark is "1." again after a numbered footnote.
  // A page break inside a note becomes a line, since a popup body cannot end the record. The link
  // of the starred note runs on over " and" before it closes.
  const std::vector<const char*> expected = {
      "\"See\"", "popup", "\"1.  First\"", "line", "\"note.\"", "line", "end-body", "\"(1)\"",
      "link-end", "\" here\"", "popup", "\"* Starred.\"", "end-body", "\"* and\"", "link-end", "popup",
      "\"1. Remark\"", "end-body", "\"(1)\"", "link-end", "\".\""};
  size_t at = 0;
  for (const char* e : expected) {
    const size_t found = l.find(e, at);
    ASSERT_NE(found, std::string::npos) << "\"" << e << "\" in order in\n" << l;
    // One step past the start of the match, so that repeated entries such as "popup" or "link-end"
    // each need an occurrence of their own.
    at = found + 1;
  }
  EXPECT_EQ(run.listings[1], "\"next\"\n");
  EXPECT_EQ(run.problems, 0u) << l;
  EXPECT_TRUE(HasResource(run, 19, "Footnote"));
}

TEST_F(WfwImport, FieldsMakeJumpsNumbersAndSymbols) {
  const std::string text =
      "a\x13 REF target \\* mergeformat \x14result\x15 "         // 1, 29, 36
      "\x13 AUTONUM \x15\x13 AUTONUM \x15 "                          // 38, 48, 49, 59
      "\x13 SYMBOL 183 \\f \"Symbol\" \\s 10 \\h\x15 "              // 61, 94
      "\x13gotobutton dest Press here\x15.\r\n";                    // 96, 123
  WfwDocSpec d = OneStyleDoc(text);
  // Position, field character, field type. Each position must hit the matching control character
  // in the text, so a change to the text shifts the rows after it. The two AUTONUM fields and the
  // SYMBOL field have no separator, hence no row with 20 and no stored result: what they show has
  // to be worked out from the type and the code.
  d.fields = {{1, 19, 3},   {29, 20, 3},  {36, 21, 3},  {38, 19, 54}, {48, 21, 54},
              {49, 19, 54}, {59, 21, 54}, {61, 19, 57}, {94, 21, 57}, {96, 19, 50}, {123, 21, 50}};
  ImportRun run = Import(d);
  ASSERT_EQ(run.result, 0);
  ASSERT_EQ(run.records.size(), 1u);
  const std::string& l = run.listings[0];
  // The two AUTONUM fields count up to "1.2.". SYMBOL 183 becomes the byte 0xB7 in the Symbol
  // font, and that font must be withdrawn before the text goes on.
  const std::vector<const char*> expected = {"\"a\"", "jump", "\"result\"", "link-end", "\" 1.2. \"",
                                             "family 5", "\"\\xB7\"", "font withdrawn", "jump",
                                             "\"Press here\"", "link-end", "\".\""};
  size_t at = 0;
  for (const char* e : expected) {
    const size_t found = l.find(e, at);
    ASSERT_NE(found, std::string::npos) << "\"" << e << "\" in order in\n" << l;
    at = found + 1;
  }
  EXPECT_EQ(l.find("mergeformat"), std::string::npos);
  EXPECT_EQ(run.problems, 0u) << l;
  EXPECT_TRUE(HasResource(run, 33, "target")) << "the destination ends before the switch";
  EXPECT_TRUE(HasResource(run, 33, "dest"));
  EXPECT_TRUE(HasResource(run, 3, "Symbol"));
}

TEST_F(WfwImport, BookmarksBecomeBookmarksAndJumpDestinations) {
  WfwDocSpec d = OneStyleDoc("one two\r\n");
  // The first bookmark covers "two" (4 up to 7). The second has a valid range inside it, so its
  // 130-character name is the only reason for leaving it out.
  d.bookmarks = {{4, 7, "mark"}, {5, 6, std::string(130, 'x')}};
  ImportRun run = Import(d);
  ASSERT_EQ(run.result, 0);
  EXPECT_TRUE(HasResource(run, 34, "mark"));
  EXPECT_TRUE(HasResource(run, 33, "mark"));
  EXPECT_FALSE(HasResource(run, 34, std::string(130, 'x'))) << "a name of 128 characters or more";
  ASSERT_EQ(run.records.size(), 1u);
  EXPECT_NE(run.listings[0].find("span-begin"), std::string::npos) << run.listings[0];
  EXPECT_EQ(run.problems, 0u);
}

// ---- Table rows --------------------------------------------------------------

TEST_F(WfwImport, ATableRowBecomesOneTabbedParagraph) {
  WfwDocSpec d = OneStyleDoc("A1\r\x07" "B1\r\x07" "C1\r\x07" "\r\x07" "after\r\n");
  // Row definition: gap 108, three cells with edges 0, 2880, 5760, 8640;
  // its descriptors are cut off, as a PAPX drops trailing zero bytes.
  const Bytes rowEnd = {24, 1, 25, 1, 148, 108, 0, 154, 39, 0, 3, 0, 0, 0x40, 0x0B, 0x80, 0x16, 0xC0, 0x21};
  // The three cells are plain, with justification 1 and with justification 2. The row-end
  // paragraph at 12 holds the row definition, and the paragraph at 14 has no PAPX and so closes
  // the table.
  d.paragraphs = {{0, true, 0, {24, 1}},
                  {4, true, 0, {5, 1, 24, 1}},
                  {8, true, 0, {5, 2, 24, 1}},
                  {12, true, 0, rowEnd},
                  {14, false, 0, {}}};
  ImportRun run = Import(d);
  ASSERT_EQ(run.result, 0);
  ASSERT_EQ(run.records.size(), 1u) << Listing(run);
  const std::string& l = run.listings[0];
  // The width is the last edge plus the gap, 8640 + 108. The centred cell gets a centre tab in the
  // middle of its edges, (2880 + 5760) / 2 + 108 = 4428, and the right-justified one a right tab
  // at 8640. The first cell needs no tab.
  const std::vector<const char*> expected = {"width 8748", "indents left 108 right 0 first 0", "tabs 2 4428:01 8640:02",
                                             "\"A1\"\ntab\n\"B1\"\ntab\n\"C1\"\npara\n\"after\""};
  size_t at = 0;
  for (const char* e : expected) {
    const size_t found = l.find(e, at);
    ASSERT_NE(found, std::string::npos) << "\"" << e << "\" in order in\n" << l;
    at = found + 1;
  }
  EXPECT_EQ(run.problems, 0u);
}

TEST_F(WfwImport, ATallCellSharesItsTextOverTheRowsLines) {
  // Cell 0 of three lines (its PAPX says so) beside a cell of one.
  WfwDocSpec d = OneStyleDoc("one two three four five six\r\x07" "x\r\x07" "\r\x07" "end\r\n");
  // No gap and no descriptors here: the length 7 is the count byte and three edges (0, 2880,
  // 5760).
  const Bytes rowEnd = {24, 1, 25, 1, 154, 7, 0, 2, 0, 0, 0x40, 0x0B, 0x80, 0x16};
  test::WfwParaSpec tall{0, true, 0, {24, 1}};
  d.paragraphs = {tall, {29, true, 0, {24, 1}}, {32, true, 0, rowEnd}, {34, false, 0, {}}};
  // Paragraph specs have no field for the six bytes after the style code, which the builder leaves
  // at 0, so the line count has to be patched into the finished file.
  Bytes file = WfwBuild(d);
  // The line count byte of the first paragraph's PAPX (after its style
  // code), the one highest in the page.
  bool patched = false;
  // The paragraph page is the last 512 bytes of the file, and its PAPXs are laid from the top
  // down. The second cell's PAPX has the same bytes, so the search must run downwards to meet the
  // first paragraph's. That one is 5 words long and starts at (510 - 10 - 1) rounded down to even,
  // 498 in the page; the search starts at 500.
  for (size_t i = file.size() - 12; i > file.size() - 512 && !patched; --i)
    if (file[i] == 5 && file[i + 1] == 0 && file[i + 8] == 24 && file[i + 9] == 1) {
      file[i + 3] = 3;
      patched = true;
    }
  ASSERT_TRUE(patched);
  ImportRun run = WfwinHarness::Get().Import(file);
  ASSERT_EQ(run.result, 0);
  ASSERT_EQ(run.records.size(), 1u) << Listing(run);
  const std::string& l = run.listings[0];
  // Three lines: a third of the tall cell on each, extended to a whole word,
  // and the one-line cell whole on the first.
  EXPECT_NE(l.find("\"one two three \"\ntab\n\"x\"\nline\n\"four five \"\ntab\nline\n\"six\"\ntab\npara\n"),
            std::string::npos)
      << l;
  EXPECT_EQ(run.problems, 0u);
}

// The row-end paragraph's sprms: in table, row end, gap 108 and a row
// definition of the given edges and descriptor flags; its declared length is
// the full operand's unless given.
Bytes RowEndSprms(const std::vector<int16_t>& edges, const std::vector<uint8_t>& flags, int declared = -1) {
  // Needs at least one edge: with none, the subtraction would wrap around. The count comes from
  // the edges and not from the flags, so a case can define more cells than it gives descriptors
  // for.
  const size_t count = edges.size() - 1;
  Bytes operand = {static_cast<uint8_t>(count)};
  for (int16_t e : edges) {
    operand.push_back(static_cast<uint8_t>(e & 0xFF));
    operand.push_back(static_cast<uint8_t>((e >> 8) & 0xFF));
  }
  for (uint8_t f : flags) {
    operand.push_back(f);
    // The rest of the 10-byte descriptor is filler that is not 0, so flags read from the wrong
    // place would not pass for plain cells.
    operand.insert(operand.end(), 9, 0xEE);
  }
  // A declared length changes only the length field; the bytes that follow stay the same. That
  // makes an operand that claims more than it holds.
  const size_t length = declared >= 0 ? static_cast<size_t>(declared) : operand.size();
  Bytes sprms = {24, 1, 25, 1, 148, 108, 0, 154, static_cast<uint8_t>(length & 0xFF), static_cast<uint8_t>(length >> 8)};
  sprms.insert(sprms.end(), operand.begin(), operand.end());
  return sprms;
}

TEST_F(WfwImport, HorizontallyMergedCellsFoldIntoTheirGroupsFirstCell) {
  struct Case {
    const char* name;
    std::vector<std::string> cells;  // each cell's text, before its 13 7
    std::vector<int16_t> edges;
    std::vector<uint8_t> flags;
    int declared;
    const char* expected;  // the row's paragraph as listed
  };
  // A flag of 1 opens a merged group and 2 continues it. The texts of a group end up in one cell,
  // one below the other, and the group takes a single tab stop: with flags 1, 2, 0, 0 the next
  // cell starts at 2880 + 108 = 2988. A 2 without a 1 before it merges nothing, so in the last
  // case "B" keeps its own tab at 100 + 108 = 208, and the width comes from the last of the 21
  // edges, 2000 + 108.
  const std::vector<Case> cases = {
      {"one merged pair, then a cell of its own",
       {"A", "B", "C"},
       {0, 1440, 2880, 4320, 5760},
       {1, 2, 0, 0},
       -1,
       "tabs 1 2988:00\n\"A \"\ntab\n\"C\"\nline\n\"B\"\ntab\npara\n"},
      {"a group of three",
       {"A", "B", "C", "D"},
       {0, 1440, 2880, 4320, 5760, 7200},
       {0, 1, 2, 2, 0},
       -1,
       "tabs 1 1548:00\n\"A\"\ntab\n\"B \"\nline\ntab\n\"C \"\nline\ntab\n\"D\"\npara\n"},
      {"a group at the row's end",
       {"A", "B", "C"},
       {0, 1440, 2880, 4320, 5760},
       {0, 1, 2, 2},
       -1,
       "width 5868\n21/7 indents left 108 right 0 first 0\n21/8 tabs 1 1548:00\n\"A\"\ntab\n\"B \"\nline\ntab\n\"C\"\npara\n"},
      {"fewer cells defined than the row has: the cells past the walk stay",
       {"A", "B", "C"},
       {0, 1440, 2880},
       {1, 2},
       -1,
       "tabs 0\n\"A \"\ntab\n\"C\"\nline\n\"B\"\ntab\npara\n"},
      {"flags all 2, a length past the operand, far more cells defined than held",
       {"A", "B"},
       {0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200, 1300, 1400, 1500, 1600, 1700, 1800, 1900, 2000},
       {2, 2, 2, 2, 2},
       0xFFFF,
       "width 2108\n21/7 indents left 108 right 0 first 0\n21/8 tabs 1 208:00\n\"A\"\ntab\n\"B\"\npara\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::string text;
    std::vector<test::WfwParaSpec> paragraphs;
    for (const std::string& cell : k.cells) {
      // The start is taken before the cell's text is added, so the positions stay right for cells
      // of other lengths.
      paragraphs.push_back({static_cast<uint32_t>(text.size()), true, 0, {24, 1}});
      text += cell + "\r\x07";
    }
    paragraphs.push_back({static_cast<uint32_t>(text.size()), true, 0, RowEndSprms(k.edges, k.flags, k.declared)});
    text += "\r\x07";
    // Without a PAPX this paragraph is outside the table, which makes the import finish the row.
    paragraphs.push_back({static_cast<uint32_t>(text.size()), false, 0, {}});
    text += "after\r\n";
    WfwDocSpec d = OneStyleDoc(text);
    d.paragraphs = paragraphs;
    ImportRun run = Import(d);
    ASSERT_EQ(run.result, 0);
    ASSERT_EQ(run.records.size(), 1u) << Listing(run);
    EXPECT_NE(run.listings[0].find(k.expected), std::string::npos) << run.listings[0];
    EXPECT_EQ(run.problems, 0u);
  }
}

// ---- Pictures --------------------------------------------------------------

TEST_F(WfwImport, PicturesBecomeBitmapAndMetafileObjects) {
  WfwDocSpec d = OneStyleDoc("a\x01" "b\x01" "c\x01" "d\r\n");
  // A 1-bit bitmap of 3 rows of 3 bytes (a Word 1.x header of 46 bytes) and
  // a metafile of 2880 x 1440 twips met twice.
  const Bytes rows = {1, 1, 1, 2, 2, 2, 3, 3, 3};
  // 24 pixels of 1 bit fill the 3 bytes of a row exactly, so the stored rows have no padding and
  // the import has to add one byte to each.
  d.pictures = {test::WfwPictureRecord(99, 46, rows, 3, 3, 24, 3),
                test::WfwPictureRecord(8, 58, Bytes(40, 0xAB), 0, 0, 2880, 1440)};
  // The pictures sit at 1, 3 and 5. Each needs a run of its own, ended by an empty one, because
  // the builder writes the record's file position into that run's CHPX. The last two point to the
  // same record.
  d.runs = {{1, {}, 0}, {2, {}}, {3, {}, 1}, {4, {}}, {5, {}, 1}, {6, {}}};
  ImportRun run = Import(d);
  ASSERT_EQ(run.result, 0);
  ASSERT_EQ(run.records.size(), 1u);
  size_t refs = 0;
  for (size_t at = run.listings[0].find("object-ref"); at != std::string::npos;
       at = run.listings[0].find("object-ref", at + 1))
    ++refs;
  EXPECT_EQ(refs, 3u) << run.listings[0];
  uint32_t bitmapClass = 0, metafileClass = 0;
  std::string bitmap, metafile;
  size_t pictures = 0;
  for (const host::ResourceView& r : run.resources) {
    if (r.resourceClass == 4 && r.name == "Bitmap") bitmapClass = r.id;
    if (r.resourceClass == 4 && r.name == "Metafile") metafileClass = r.id;
    if (r.name.rfind("Picture @ ", 0) == 0) {
      ++pictures;
      (r.flag == 1 ? bitmap : metafile) = r.data;
    }
  }
  EXPECT_NE(bitmapClass, 0u);
  EXPECT_NE(metafileClass, 0u);
  // The three references above share two stored objects, so the metafile is recognised by its
  // record and not stored for each place it appears.
  EXPECT_EQ(pictures, 2u) << "the metafile met twice is stored once";
  // Bitmap: kind word, 40-byte header, two colours, rows padded to 4 bytes,
  // the last first.
  ASSERT_EQ(bitmap.size(), 2u + 40u + 8u + 3u * 4u);
  // The size field lies 20 bytes into the header, which itself starts after the 2-byte kind word:
  // 3 rows x 4 bytes = 12.
  EXPECT_EQ(static_cast<uint8_t>(bitmap[2 + 20]), 12) << "image size = rows x padded row bytes";
  // The pixel data begins at 2 + 40 + 8 = 50. The last row of the source comes first there, and
  // the first row follows two rows later at 58.
  EXPECT_EQ(bitmap.substr(50, 4), std::string("\x03\x03\x03\x00", 4));
  EXPECT_EQ(bitmap.substr(58, 4), std::string("\x01\x01\x01\x00", 4));
  // Metafile: kind word, the placeable header with its checksum, the data.
  ASSERT_EQ(metafile.size(), 2u + 22u + 40u);
  // XOR of the header's words before the checksum; words of 0 change nothing. The two 1440s cancel
  // out, which leaves 0x5C51. It is stored at byte 20 of the header, low byte first, hence 22 and
  // 23 after the kind word.
  const uint16_t check = 0xCDD7 ^ 0x9AC6 ^ 2880 ^ 1440 ^ 1440;
  EXPECT_EQ(static_cast<uint8_t>(metafile[22]), check & 0xFF);
  EXPECT_EQ(static_cast<uint8_t>(metafile[23]), check >> 8);
  EXPECT_EQ(run.problems, 0u);
}

TEST_F(WfwImport, AnEmbeddedObjectsPictureIsRefusedWithAWarning) {
  WfwDocSpec d = OneStyleDoc("\x13" "embed Paint\x14\x01\x15 b\r\n");
  // The record itself is a well-formed metafile. What rules it out is the field of type 58 around
  // it, whose result is the picture character at 13.
  d.pictures = {test::WfwPictureRecord(8, 58, Bytes(8, 1), 0, 0, 100, 100)};
  d.runs = {{13, {}, 0}, {14, {}}};
  d.fields = {{0, 19, 58}, {12, 20, 58}, {14, 21, 58}};
  ImportRun run = Import(d);
  ASSERT_EQ(run.result, 0);
  bool warned = false;
  for (const std::string& m : run.messages) warned = warned || m == "Warning: Cannot import Ol\x82 Object";
  // A refused object is no failure of the import: the result stays 0 and the warning is the only
  // sign.
  EXPECT_TRUE(warned);
  for (const host::ResourceView& r : run.resources) EXPECT_NE(r.name.rfind("Picture @ ", 0), 0u);
  EXPECT_EQ(run.problems, 0u);
}

TEST_F(WfwImport, HostilePictureRecordsGiveNoObject) {
  struct Case {
    const char* name;
    Bytes record;
  } const cases[] = {
      {"a header length of neither 46 nor 58", test::WfwPictureRecord(8, 50, Bytes(8, 1))},
      {"rows beyond the data", test::WfwPictureRecord(99, 58, Bytes(8, 1), 100, 100, 800, 100)},
      {"a total length past the file", [] {
         // Built whole first and changed afterwards, so the total length is the one field that is
         // wrong.
         Bytes b = test::WfwPictureRecord(8, 58, Bytes(8, 1));
         test::SetLong(b, 0, 0x7FFFFFFF);
         return b;
       }()},
      {"a TIFF picture", test::WfwPictureRecord(98, 58, Bytes(8, 1))},
  };
  for (const Case& c : cases) {
    WfwDocSpec d = OneStyleDoc("a\x01" "b\r\n");
    d.pictures = {c.record};
    d.runs = {{1, {}, 0}, {2, {}}};
    ImportRun run = Import(d);
    // A picture that cannot be used costs only its object. The document around it must still
    // import in full, with nothing left open.
    ASSERT_EQ(run.result, 0) << c.name;
    for (const host::ResourceView& r : run.resources) EXPECT_NE(r.name.rfind("Picture @ ", 0), 0u) << c.name;
    EXPECT_TRUE(run.openHandles.empty()) << c.name;
    EXPECT_EQ(run.problems, 0u) << c.name;
  }
}

// ---- A real document ------------------------------------------------------------

// opf_NEWSSLID.DOC (CC0, from the openpreserve format corpus): slides whose
// headings become records at their levels and whose bullets are SYMBOL
// fields.
TEST_F(WfwImport, SlidesComeInAsHeadingRecordsWithSymbolBullets) {
  ImportRun run = WfwinHarness::Get().ImportFile(std::string(LORE_SOURCE_DIR) + "/tests/wfwin/opf_NEWSSLID.DOC");
  ASSERT_EQ(run.result, 0);
  EXPECT_EQ(run.records.size(), 112u);
  size_t headings = 0, bullets = 0;
  for (size_t i = 0; i < run.records.size(); ++i) {
    if (run.records[i].level != 0) {
      ++headings;
      // Finding the string backwards from position 0 can only match at the start, so this checks
      // how the listing begins.
      EXPECT_EQ(run.listings[i].rfind("heading\n", 0), 0u) << run.listings[i];
    }
    // Font, size and character must follow each other directly, so a 0xB7 in another font or size
    // is not counted as a bullet.
    const std::string bullet = "family 5 charset 3\n20/10 size 200\n\"\\xB7\"";
    for (size_t at = run.listings[i].find(bullet); at != std::string::npos; at = run.listings[i].find(bullet, at + 1))
      ++bullets;
  }
  EXPECT_EQ(headings, 109u);
  EXPECT_EQ(bullets, 57u);
  EXPECT_EQ(run.title, "NEWS intro slides");
  std::string date;
  EXPECT_TRUE(HasResource(run, 2, "Revision Date", &date));
  // The resource data includes the closing zero byte, so the expected string needs it as well.
  EXPECT_EQ(date, std::string("Wednesday March 10, 1993") + '\0');
  EXPECT_TRUE(HasResource(run, 3, "Symbol"));
  EXPECT_EQ(run.problems, 0u);
  EXPECT_TRUE(run.openHandles.empty());
}

// ---- Styles, levels and the summary ------------------------------------------

std::vector<std::string> LevelNames(const ImportRun& run) {
  std::vector<std::string> names;
  for (const host::LevelView& l : run.levels) names.push_back(l.name);
  return names;
}


TEST_F(WfwImport, LevelsFollowTheStandardStyleCount) {
  struct {
    uint16_t standard;
    size_t headings;
  } const cases[] = {{0, 0}, {1, 0}, {3, 2}, {10, 9}, {20, 9}};
  // Of the standard styles before Normal, the nearest one (code 255) is no heading, so a count of
  // n gives n - 1 heading levels, up to 9: 3 gives 2, while 10 and 20 both give 9.
  for (const auto& c : cases) {
    WfwDocSpec d = OneStyleDoc("text\r\n");
    // Index `standard` is style code 0; the ones before are headings 9, 8, ...
    d.standardCount = c.standard;
    d.styles.clear();
    // The entries are there but hold no style, which shows that the levels depend on the count
    // alone and not on the heading styles being defined.
    for (uint16_t i = 0; i < c.standard; ++i) d.styles.push_back(test::StyleNone());
    d.styles.push_back(test::StyleBuiltin());
    ImportRun run = Import(d);
    ASSERT_EQ(run.result, 0);
    size_t headings = 0;
    for (const std::string& n : LevelNames(run)) headings += n.rfind("Heading ", 0) == 0;
    EXPECT_EQ(headings, c.headings) << "standard count " << c.standard;
  }
}

TEST_F(WfwImport, StylesBecomeParagraphAndLevelStyles) {
  WfwDocSpec d;
  d.text = "text\r\n";
  d.standardCount = 1;
  WfwStyleSpec heading1 = test::StyleBuiltin();  // index 0: style code 255, "Normal Indent"
  WfwStyleSpec normal = test::StyleBuiltin();
  // Two styles based on each other must not send the import round in circles when it follows the
  // bases. Both still have to come out as styles.
  WfwStyleSpec loopA = test::StyleNamed("A"), loopB = test::StyleNamed("B");
  loopA.base = 2;  // A (code 1) on B (code 2), B on A
  loopB.base = 1;
  loopA.hasChpx = true;
  loopA.chpx = {0x01};
  WfwStyleSpec unnamed = test::StyleBuiltin();  // code 3 with a built-in name: no standard style
  WfwStyleSpec self = test::StyleNamed("Self");
  // Index 5 less the count of 1 is code 4, so this style is based on itself, the shortest such
  // loop.
  self.base = 4;
  // The order fixes the codes: 255, 0, 1, 2, 3 and 4. Moving an entry would break the base codes
  // set above.
  d.styles = {heading1, normal, loopA, loopB, unnamed, self};
  ImportRun run = Import(d);
  ASSERT_EQ(run.result, 0);
  EXPECT_TRUE(HasResource(run, 17, "Normal Indent"));
  EXPECT_TRUE(HasResource(run, 17, "A"));
  EXPECT_TRUE(HasResource(run, 17, "B"));
  EXPECT_TRUE(HasResource(run, 17, "Self"));
  EXPECT_TRUE(HasResource(run, 16, "0")) << "Normal becomes the level style of Normal Level";
  bool notStandard = false;
  for (const std::string& m : run.messages) notStandard = notStandard || m == "Not a Standard Style";
  EXPECT_TRUE(notStandard);
  for (const host::ResourceView& r : run.resources)
    EXPECT_FALSE(r.resourceClass == 17 && r.name.empty()) << "a style without a name of its own";
}

TEST_F(WfwImport, SummaryRevisionDateAndLinkStyles) {
  // The date is packed into one value: weekday in the top 3 bits, then years since 1900 from bit
  // 20, month from bit 16 and day from bit 11. The weekday is printed as stored, not worked out: 5
  // March 1992 was a Thursday, yet the stored 3 gives "Wednesday". Any part out of range drops the
  // whole revision date.
  struct DateCase {
    uint32_t date;
    const char* text;  // nullptr: no revision date
  } const cases[] = {
      {(3u << 29) | (92u << 20) | (3u << 16) | (5u << 11), "Wednesday March 5, 1992"},
      {(0u << 29) | (93u << 20) | (1u << 16) | (31u << 11), "Sunday Jan 31, 1993"},
      {(3u << 29) | (92u << 20) | (0u << 16) | (5u << 11), nullptr},   // month 0, as Word 1.x holds
      {(7u << 29) | (92u << 20) | (3u << 16) | (5u << 11), nullptr},   // weekday 7
      {(3u << 29) | (92u << 20) | (13u << 16) | (5u << 11), nullptr},  // month 13
      {(3u << 29) | (92u << 20) | (3u << 16), nullptr},                // day 0
  };
  for (const DateCase& c : cases) {
    WfwDocSpec d = OneStyleDoc("text\r\n");
    d.revisionDate = c.date;
    // The place in the list decides the meaning: 2 is the title, 3 the subject, 5 the comment and
    // 6 the author. The empty string at 4 must still be counted, or the last two would move.
    d.strings = {"x", "y", "My Title", "The subject", "", "A comment", "An Author"};
    // Sets only the length of the reference table, with no notes behind it. That is enough for the
    // Footnote link style, while the Annotation style stays out.
    d.footnotes = true;
    ImportRun run = Import(d);
    ASSERT_EQ(run.result, 0);
    std::string data;
    EXPECT_EQ(HasResource(run, 2, "Revision Date", &data), c.text != nullptr) << (c.text ? c.text : "none");
    // On the cases without a date `data` is not filled, so it may only be compared when one is
    // expected.
    if (c.text) {
      EXPECT_EQ(data, std::string(c.text) + '\0');
    }
    EXPECT_EQ(run.title, "My Title");
    EXPECT_TRUE(HasResource(run, 2, "Subject", &data));
    EXPECT_EQ(data.substr(0, 11), "The subject");
    EXPECT_TRUE(HasResource(run, 2, "Comment"));
    EXPECT_TRUE(HasResource(run, 2, "Author"));
    EXPECT_TRUE(HasResource(run, 19, "Footnote"));
    EXPECT_FALSE(HasResource(run, 19, "Annotation"));
    EXPECT_TRUE(HasResource(run, 19, "Jump"));
  }
}

TEST_F(WfwImport, FontsZeroToTwoTakeTheirFixedNames) {
  WfwDocSpec d = OneStyleDoc("text\r\n");
  // The names at 0 to 2 are replaced whatever the file says, so "Helvetica" becomes Arial; from 3
  // on the file's name is used. The last name has 200 characters and just needs to import without
  // trouble: its entry length of 203 still fits in the one length byte.
  d.fonts = {"Tms Rmn", "Symbol", "Helvetica", "Courier", std::string(300, 'x').substr(0, 200)};
  ImportRun run = Import(d);
  ASSERT_EQ(run.result, 0);
  for (const char* f : {"Times New Roman", "Symbol", "Arial", "Courier"}) EXPECT_TRUE(HasResource(run, 3, f)) << f;
  EXPECT_FALSE(HasResource(run, 3, "Helvetica"));
  EXPECT_FALSE(HasResource(run, 3, "Tms Rmn"));
}

}  // namespace
}  // namespace lore
