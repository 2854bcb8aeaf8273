// Every QRX control code and token against the tagged code it becomes in
// the main file and the definitions it adds to the definition file: one row
// per code and sub-code, in a lorebank that holds every name they use.
#include <sys/stat.h>

#include <cstring>
#include <functional>

#include "tests/tagged_export/tag_export_fixture.h"

namespace lore::test {
namespace {

// Ids of the names SetUp creates, 0 until then. The rows of kRows are built before a lorebank
// exists, so each builder receives the ids as an argument when it runs.
struct Ids {
  uint32_t emphasis = 0, body = 0, link = 0, arial = 0, sound = 0, pic = 0, other = 0;
  uint32_t dest = 0, mark = 0, field = 0, pen = 0, note = 0, popup = 0, jump = 0, bookmark = 0;
};

// One row: what to write into a record's stream, and what the export must make of it. Builders
// only append to the stream; the test that runs the row adds the record and exports.
struct TokenRow {
  // Shown in the failure trace, and also the key by which kLosses finds its row: rename it in both
  // places, or LossOf no longer matches and the loss test passes the row by.
  const char* name;
  std::function<void(Qrx&, const Ids&)> build;
  std::string main;         // the record's text in the main file, after "<RD>"
  std::string definitions;  // definition lines the token adds
  // The import refuses what this row writes (a note inside a body): the
  // row is left out of the round trip.
  bool exportOnly = false;
};

// A format with only its presence bits chosen. Presence without the matching attribute bit means
// "given, and off": Format(kAttrBold) comes out as <BD->.
CharFormat Format(uint16_t presence) {
  CharFormat f;
  f.presence = presence;
  return f;
}

// Fills a lorebank with one name for everything the rows refer to. The definition texts expected
// in kRows follow from the formats set here, so a change to a style changes those rows too.
class TokenCodes : public TaggedExportTest {
 protected:
  void SetUp() override {
    TaggedExportTest::SetUp();
    CharFormat bold;
    bold.presence = kAttrBold;
    bold.attributes = kAttrBold;
    ids_.emphasis = Resource(kClassCharStyle, "Emphasis", CharStyle(bold));
    StyleFormat centred;
    // Both halves are initialised before single fields are set, so that only real differences
    // reach the definition. The row for this style expects <PA:Body,JU:CN,AP:0.5>: justify 1 is
    // CN, spaceAfter 720 / 1440 is 0.5, and the size of 240 adds nothing.
    CharFormatInit(centred.chr);
    ParaFormatInit(centred.para);
    centred.chr.size = 240;
    centred.para.justify = 1;
    centred.para.spaceAfter = 720;
    ids_.body = Resource(kClassParaStyle, "Body", ParaStyle(centred));
    CharFormat underline;
    underline.presence = kAttrUnderline;
    underline.attributes = kAttrUnderline;
    ids_.link = Resource(kClassLinkStyle, "Link", CharStyle(underline));
    ids_.arial = Resource(3, "Arial", "");
    ids_.sound = Resource(4, "Sound", std::string("\x01\x80", 2));
    // The literal is split because \x00 would otherwise take the hex digits D and A into the
    // escape. The length 6 is given since the data holds a NUL that would end a plain C string.
    ids_.pic = Resource(0x8001, "Pic", std::string("\x01\x00" "DATA", 6));
    ids_.other = Resource(32, "Other", "");
    ids_.dest = Resource(33, "Dest", "");
    ids_.mark = Resource(34, "Mark", "");
    // The field and the highlighter are the two definitions with names, and both appear in Tail()
    // whether or not a row uses them. The four without a name add no line there.
    ids_.field = Definition(2, "Name");
    ids_.pen = Definition(3, "Pen");
    ids_.note = Definition(4, "");
    ids_.popup = Definition(5, "");
    ids_.jump = Definition(6, "");
    ids_.bookmark = Definition(7, "");
  }

  // The definition file's tail for this lorebank: its field and
  // highlighter, and the empty title.
  static std::string Tail() { return "<FE:Name,TX>\r\n<PD:Pen>\r\n" + std::string(kUntitled); }

  // Filled again by each SetUp; a row must be built with the ids of the lorebank its record goes
  // into.
  Ids ids_;
};

// A link with just its kind and style; the row fills in the rest. Link(0, 0) is the end of a link
// and becomes <EL>. The rows use kind 1 for a jump, 2 for a query, 3 for an object, 4 for a popup
// and 5 for a program.
LinkRecord Link(uint8_t kind, uint32_t style) {
  LinkRecord link;
  link.kind = kind;
  link.styleId = style;
  return link;
}

// Must stay above kRows: objects of one source file are initialised in order, and a row there
// joins this string into its expected text.
const std::string kComment200(200, 'c');

// Lengths in these rows are stored in 1440ths of the written unit, so 720 reads as 0.5. A row that
// expects nothing for a code usually adds a letter after it, which shows that reading went on at
// the right byte.
const TokenRow kRows[] = {
    {"text doubles only the less-than sign", [](Qrx& q, const Ids&) { q.Text("a<b>c"); },
     "a<<b>c", ""},
    {"index marks", [](Qrx& q, const Ids&) { q.Byte(1).Byte(2).Byte(3); }, "<IX><IX-><IX+>", ""},
    {"tab, paragraph end, line break",
     [](Qrx& q, const Ids&) { q.Text("a").Byte(8).Text("b").Byte(9).Text("c").Byte(10).Text("d"); },
     "a<TB>b\r\n<HR>c\r\nd", ""},
    {"code 11 outside a body is a page break", [](Qrx& q, const Ids&) { q.Byte(11); }, "<PB>", ""},
    {"codes without meaning write nothing",
     [](Qrx& q, const Ids&) {
       // With the rows above for 1 to 3, 8 to 10 and 11, this covers every code from 0 to 15.
       for (int c : {0, 4, 5, 6, 7, 12, 13, 14, 15}) q.Byte(c);
       q.Text("x");
     },
     "x", ""},
    {"reserved tokens are skipped with their data",
     [](Qrx& q, const Ids&) { q.Raw({17, 0, 2, 'A', 'B'}).Raw({24, 3, 1, '<'}).Text("x"); }, "x",
     ""},
    {"character style off", [](Qrx& q, const Ids&) { CharStyleIdWrite(q, 0); }, "</CS>", ""},
    {"character style, defined once",
     [](Qrx& q, const Ids& ids) {
       // Two uses give two codes in the main file but a single definition line.
       CharStyleIdWrite(q, ids.emphasis);
       CharStyleIdWrite(q, ids.emphasis);
     },
     "<CS:Emphasis><CS:Emphasis>", "<ST:Emphasis,CS,BD+>\r\n"},
    {"bold on, off, withdrawn",
     [](Qrx& q, const Ids&) {
       CharFormat on = Format(kAttrBold);
       on.attributes = kAttrBold;
       // The second argument says whether the attribute is given at all, the format whether it is
       // on. Given and on is <BD+>, given and off <BD->, and a mask of 0 writes the bare <BD>.
       CharBoldWrite(q, kAttrBold, on);
       CharBoldWrite(q, kAttrBold, Format(kAttrBold));
       CharBoldWrite(q, 0, Format(0));
     },
     "<BD+><BD-><BD>", ""},
    {"the other seven attributes",
     [](Qrx& q, const Ids&) {
       CharFormat f = Format(0xFF);
       f.attributes = 0xFF;
       CharItalicWrite(q, 0xFF, f);
       CharUnderlineWrite(q, 0xFF, f);
       CharStrikeoutWrite(q, 0xFF, f);
       CharHiddenWrite(q, 0xFF, f);
       CharCdWrite(q, 0xFF, f);
       CharOutlineWrite(q, 0xFF, f);
       // The format still has every attribute bit set, but the mask of 0 wins: the result is the
       // bare <SH>, not <SH+>.
       CharShadowWrite(q, 0, f);
     },
     "<IT+><UN+><SO+><HD+><CD+><OU+><SH>", ""},
    {"font with family and character set, withdrawn",
     [](Qrx& q, const Ids& ids) {
       CharFormat f = Format(kHasFont);
       f.fontId = ids.arial;
       // Family 2 is written as SN and character set 2 as PC, after the font's name.
       f.family = 2;
       f.charSet = 2;
       CharFontWrite(q, kHasFont, f);
       CharFontWrite(q, 0, f);
     },
     "<FT:Arial,SN,PC><FT>", ""},
    {"size in whole points, withdrawn",
     [](Qrx& q, const Ids&) {
       CharFormat f = Format(kHasSize);
       // The size counts twentieths of a point: 250 is 12.5 points, and the half is dropped to
       // give <PT:12>.
       f.size = 250;
       CharSizeWrite(q, kHasSize, f);
       CharSizeWrite(q, 0, f);
     },
     "<PT:12><PT>", ""},
    {"text and background colours, default colour, withdrawn",
     [](Qrx& q, const Ids&) {
       CharFormat f = Format(kHasColor | kHasBackColor);
       // The three components are written in both cases; kColorDefault only adds DC after them.
       f.color = {1, 2, 3, kColorGiven};
       f.backColor = {4, 5, 6, kColorDefault};
       CharColorWrite(q, kHasColor, f);
       CharBackColorWrite(q, kHasBackColor, f);
       CharColorWrite(q, 0, f);
       CharBackColorWrite(q, 0, f);
     },
     "<FC:1,2,3><BC:4,5,6,DC><FC><BC>", ""},
    {"offsets down, up, none, withdrawn",
     [](Qrx& q, const Ids&) {
       CharFormat f = Format(kHasOffset);
       // The sign picks the code and the size is written without it: 120 / 1440 gives
       // <SB:0.0833333>, -120 the same number under SP. An offset of 0 is still a given value,
       // <SP:0>, unlike the withdrawal </SS>.
       for (int16_t offset : std::initializer_list<int16_t>{120, -120, 0}) {
         f.offset = offset;
         CharOffsetWrite(q, kHasOffset, f);
       }
       CharOffsetWrite(q, 0, f);
     },
     "<SB:0.0833333><SP:0.0833333><SP:0></SS>", ""},
    {"a comment of 200 bytes",
     [](Qrx& q, const Ids&) {
       CommentTextWrite(q, reinterpret_cast<const uint8_t*>(kComment200.data()), 200);
     },
     "<CM>" + kComment200 + "</CM>", ""},
    {"an unknown character sub-code is skipped by its length",
     [](Qrx& q, const Ids&) { q.Raw({20, 15, 2, '<', 'x'}).Text("y"); }, "y", ""},
    {"paragraph style 0 writes nothing", [](Qrx& q, const Ids&) { ParaStyleIdWrite(q, 0); }, "",
     ""},
    {"paragraph style, defined once with its attributes",
     [](Qrx& q, const Ids& ids) {
       ParaStyleIdWrite(q, ids.body);
       ParaStyleIdWrite(q, ids.body);
     },
     "<PS:Body><PS:Body>", "<PA:Body,JU:CN,AP:0.5>\r\n"},
    {"justifications, and one the stream does not define",
     [](Qrx& q, const Ids&) {
       ParaFormat p;
       // Five values but four codes: 7 is no justification of the stream and must leave no trace.
       for (uint8_t j : std::initializer_list<uint8_t>{0, 1, 2, 3, 7}) {
         p.justify = j;
         ParaJustifyWrite(q, p);
       }
     },
     "<JU:LF><JU:CN><JU:RT><JU:FL>", ""},
    {"line height, width, space before and after, indents",
     [](Qrx& q, const Ids&) {
       ParaFormat p;
       p.lineHeight = 720;
       // A width of 0 is written as <LW> without a number; 1440 further down gives <LW:1>.
       p.width = 0;
       ParaLineHeightWrite(q, p);
       ParaWidthWrite(q, p);
       p.width = 1440;
       ParaWidthWrite(q, p);
       p.spaceBefore = 360;
       p.spaceAfter = 2880;
       ParaSpaceBeforeWrite(q, p);
       ParaSpaceAfterWrite(q, p);
       p.leftIndent = 1440;
       // Indents may be negative: -720 becomes -0.5. The code lists left, right and first indent
       // in that order.
       p.rightIndent = -720;
       p.firstIndent = 360;
       ParaIndentsWrite(q, p);
     },
     "<LH:0.5><LW><LW:1><BP:0.25><AP:2><IN:1,-0.5,0.25>", ""},
    {"line spacing: one line, one and a half, below one line",
     [](Qrx& q, const Ids&) {
       ParaFormat p;
       // The values fit a low byte of whole lines and a high byte of 256ths: 0x8001 is 1 + 128/256
       // = 1.5. 0xC800 is 0 + 200/256, less than one line, and writes nothing.
       for (uint16_t spacing : std::initializer_list<uint16_t>{0x0001, 0x8001, 0xC800}) {
         p.lineSpacing = spacing;
         ParaLineSpacingWrite(q, p);
       }
     },
     "<LS:1><LS:1.5>", ""},
    {"tab sets, empty and with stops",
     [](Qrx& q, const Ids&) {
       ParaFormat p;
       // An empty set still writes <TS:>, colon included.
       p.tabCount = 0;
       ParaTabsWrite(q, p);
       p.tabCount = 3;
       // The low four bits give the alignment and the high four the leader: 0x12 is RT with DS, 0
       // is NM with NO, 0x43 is CA with UN. The two special positions are written as the words
       // Center and Right instead of a number.
       p.tabs[0] = {1440, 0x12};
       p.tabs[1] = {kTabPositionCentre, 0};
       p.tabs[2] = {kTabPositionRight, 0x43};
       ParaTabsWrite(q, p);
     },
     "<TS:><TS:1,RT,DS,Center,NM,NO,Right,CA,UN>", ""},
    {"paragraph border",
     [](Qrx& q, const Ids&) {
       ParaFormat p;
       // One value in each group of four shows the order of the code: widths, line colour,
       // spacings, shading. widths[0] comes first as 1, and spacings[3] is the last of its four as
       // 0.5; DC follows the line colour alone.
       p.border.widths[0] = 1440;
       p.border.lineColor = {1, 2, 3, kColorDefault};
       p.border.spacings[3] = 720;
       p.border.shading = {9, 8, 7, kColorGiven};
       ParaBorderWrite(q, p);
     },
     "<BR:1,0,0,0,1,2,3,DC,0,0,0,0.5,9,8,7>", ""},
    {"a note ends with its own code",
     [](Qrx& q, const Ids& ids) {
       // The note's data comes straight after the start of its span, then the body, closed by code
       // 11 before the span ends. Inside the body that code is </NT>, not the <PB> it is
       // elsewhere.
       SpanBeginWrite(q, ids.note);
       NoteRecord note;
       note.width = 2880;
       note.height = 1440;
       NoteWrite(q, note, 0, 0, 0);
       q.Text("body").Byte(11);
       SpanEndWrite(q, ids.note);
       q.Text("after");
     },
     "<NT:2,1>body</NT>after", ""},
    {"a note inside a popup ends with the body end",
     [](Qrx& q, const Ids& ids) {
       LinkRecord popup = Link(4, ids.link);
       popup.popupWidth = 1440;
       popup.popupHeight = 720;
       // A popup link is followed by its body up to a code 11, then by the anchor text, then by
       // the link's end. The note in between has a code 11 of its own, which here becomes <LT>
       // just like the popup's.
       LinkWrite(q, popup, 0, 0, 0);
       q.Text("p");
       SpanBeginWrite(q, ids.note);
       NoteWrite(q, NoteRecord{}, 0, 0, 0);
       q.Text("n").Byte(11);
       SpanEndWrite(q, ids.note);
       q.Byte(11).Text("anchor");
       LinkWrite(q, Link(0, 0), 0, 0, 0);
     },
     "<PW:Link,1,0.5>p<NT:0,0>n<LT><LT>anchor<EL>", "<ST:Link,LK,UN+>\r\n", true},
    {"field and highlighter spans",
     [](Qrx& q, const Ids& ids) {
       // The two kinds end differently: a field repeats its name in </FD:Name>, a highlighter
       // closes with a plain </PN>.
       SpanBeginWrite(q, ids.field);
       q.Text("v");
       SpanEndWrite(q, ids.field);
       SpanBeginWrite(q, ids.pen);
       q.Text("h");
       SpanEndWrite(q, ids.pen);
     },
     "<FD:Name>v</FD:Name><PN:Pen>h</PN>", ""},
    {"bookmark and jump destination spans carry their resource's id",
     [](Qrx& q, const Ids& ids) {
       // The text of such a span is a resource id in decimal digits. It is looked up and replaced
       // by the resource's name, so the digits themselves never reach the main file.
       SpanBeginWrite(q, ids.bookmark);
       q.Text(std::to_string(ids.mark));
       SpanEndWrite(q, ids.bookmark);
       SpanBeginWrite(q, ids.jump);
       q.Text(std::to_string(ids.dest));
       SpanEndWrite(q, ids.jump);
       q.Text("x");
     },
     "<BK:Mark><JD:Dest>x", ""},
    {"a bookmark span of 40 digits writes nothing",
     [](Qrx& q, const Ids& ids) {
       SpanBeginWrite(q, ids.bookmark);
       // Far more digits than a 32-bit id can have. The span gives no code, and its digits must
       // not appear as text either.
       q.Text(std::string(40, '7'));
       SpanEndWrite(q, ids.bookmark);
       q.Text("x");
     },
     "x", ""},
    {"definition 1 is passed over",
     [](Qrx& q, const Ids&) {
       // Only the span's marks vanish; the text between them stays.
       SpanBeginWrite(q, 1);
       q.Text("x");
       SpanEndWrite(q, 1);
     },
     "x", ""},
    {"jump link in this lorebank and in another",
     [](Qrx& q, const Ids& ids) {
       LinkRecord jump = Link(1, ids.link);
       // Within this lorebank the target is an id, written as the name Dest. The second link names
       // its target by text and adds the other lorebank's name, with destinationId left unset.
       jump.destinationId = ids.dest;
       LinkWrite(q, jump, 0, 0, 0);
       q.Text("a");
       LinkWrite(q, Link(0, 0), 0, 0, 0);
       LinkRecord far = Link(1, ids.link);
       far.otherLorebank = ids.other;
       std::snprintf(far.destinationName, sizeof far.destinationName, "far away");
       LinkWrite(q, far, 0, 0, 0);
       LinkWrite(q, Link(0, 0), 0, 0, 0);
     },
     "<JL:Link,Dest>a<EL><JL:Link,\"far away\",Other><EL>", "<ST:Link,LK,UN+>\r\n"},
    {"query link with its hidden part dropped",
     [](Qrx& q, const Ids& ids) {
       LinkRecord query = Link(2, ids.link);
       query.flag = 1;
       const char text[] = "find\x01hidden\x01 this\x01";
       // The bytes \x01 switch between shown and hidden runs: "find" is shown, "hidden" is not, "
       // this" is shown again. The length leaves out the literal's closing NUL.
       std::memcpy(query.text, text, sizeof text - 1);
       query.textLength = sizeof text - 1;
       LinkWrite(q, query, 0, 0, 0);
       LinkWrite(q, Link(0, 0), 0, 0, 0);
     },
     "<QL:Link,\"find this\",RH><EL>", "<ST:Link,LK,UN+>\r\n"},
    {"program link",
     [](Qrx& q, const Ids& ids) {
       LinkRecord program = Link(5, ids.link);
       // Quotes inside a quoted value are doubled, so "it" at the end of the text yields three in
       // a row: two for the inner quote and one that closes the value.
       std::snprintf(program.text, sizeof program.text, "run \"it\"");
       LinkWrite(q, program, 0, 0, 0);
       LinkWrite(q, Link(0, 0), 0, 0, 0);
     },
     "<PL:Link,\"run \"\"it\"\"\"><EL>", "<ST:Link,LK,UN+>\r\n"},
    {"object link in another lorebank, zoomed",
     [](Qrx& q, const Ids& ids) {
       LinkRecord object = Link(3, ids.link);
       object.otherLorebank = ids.other;
       // The same field that adds RH to a query link adds ZM to an object link.
       object.flag = 1;
       std::snprintf(object.className, sizeof object.className, "Sound");
       std::snprintf(object.objectName, sizeof object.objectName, "Far pic");
       LinkWrite(q, object, 0, 0, 0);
       LinkWrite(q, Link(0, 0), 0, 0, 0);
     },
     "<OL:Link,\"Far pic\",Sound,\"Other\",ZM><EL>", "<ST:Link,LK,UN+>\r\n"},
    {"object kinds",
     [](Qrx& q, const Ids&) {
       // Ten kinds go in and eight codes come out; the other two write nothing.
       for (uint16_t kind = 0; kind <= 9; ++kind) ObjectKindWrite(q, kind);
     },
     "<GP><GD><GT><GI><GF><GA><GM><GQ>", ""},
};

// Each row is exported from a lorebank of its own, so that the definition file holds that row's
// lines and the tail, with nothing left from the row before.
TEST_F(TokenCodes, EveryTokenBecomesItsCode) {
  for (const TokenRow& row : kRows) {
    SCOPED_TRACE(row.name);
    // The framework has already run SetUp once, and will run TearDown once more at the end.
    // Closing first and opening again keeps the two in pairs.
    TearDown();
    SetUp();
    Qrx q;
    row.build(q, ids_);
    Record(q.str());
    ASSERT_EQ(Export(), 0);
    EXPECT_EQ(main_, kMainHead + std::string("<RD>") + row.main);
    EXPECT_EQ(definitions_, kDefinitionHead + row.definitions + Tail());
  }
}

// The rows the format cannot carry: the import's message for the row, and
// the record's text in the export of what the import made of it.
struct RowLoss {
  // Must equal the row's name in kRows, letter for letter.
  const char* row;
  const char* message;
  const char* mainAfterLoss;
};

const RowLoss kLosses[] = {
    // A note opened inside a popup's body is refused; its text stays in the
    // body, and the second end is the popup's own.
    {"a note inside a popup ends with the body end", "NT:  Marginal notes may not be nested.\r\n",
     "<PW:Link,1,0.5>pn<LT>anchor<EL>"},
};

// The loss named for a row, or nullptr when there is none. Both round-trip tests ask it, one to
// leave such rows out and the other to pick them. A row marked exportOnly without an entry in
// kLosses would be in neither.
const RowLoss* LossOf(const TokenRow& row) {
  for (const RowLoss& loss : kLosses)
    if (std::strcmp(loss.row, row.name) == 0) return &loss;
  return nullptr;
}

class TokenRoundTrip : public TokenCodes {
 protected:
  // A skip in SetUp keeps the test body from running, so the bodies below may count on the import
  // being there.
  void SetUp() override {
    TokenCodes::SetUp();
    if (!PathExists(LORE_LIB_DIR "/tabularin.so"))
      GTEST_SKIP() << "the round trip waits for the tagged-text import (tabularin)";
  }
};

// With the tagged-text import built: every row's record that the format
// carries, exported together, imports without a parse error, and the
// import exports to the same files.
TEST_F(TokenRoundTrip, EveryRowImportsWithoutAParseErrorAndExportsTheSame) {
  // All rows share one lorebank and one set of ids here, unlike in the export test: a style used
  // by several rows is already defined when a later record names it.
  for (const TokenRow& row : kRows) {
    if (row.exportOnly || LossOf(row) != nullptr) continue;
    Qrx q;
    row.build(q, ids_);
    Record(q.str());
  }
  // An empty title would come back as the import's default, the source's
  // name.
  ASSERT_EQ(api().TitleSet(bank_.host, "Tokens"), 0);
  ASSERT_EQ(Export(), 0);
  const SecondExport second = ImportAndExportAgain();
  // These failures don't stop the test, so one run lists every message of the import.
  for (const std::string& message : second.problems) ADD_FAILURE() << "import: " << message;
  if (!second.pending.empty())
    GTEST_SKIP() << "the second export is compared once the import reads"
                 << SecondExport::PendingText(second.pending);
  EXPECT_EQ(TextParting(main_, second.main), "");
  EXPECT_EQ(TextParting(definitions_, second.definitions), "");
}

// A row the format cannot carry: the import reports it with its message
// alone, and what it keeps exports as the row's named loss.
TEST_F(TokenRoundTrip, EveryRowTheFormatCannotCarryComesBackAsItsNamedLoss) {
  for (const TokenRow& row : kRows) {
    const RowLoss* loss = LossOf(row);
    if (loss == nullptr) continue;
    SCOPED_TRACE(row.name);
    TearDown();
    SetUp();
    Qrx q;
    row.build(q, ids_);
    Record(q.str());
    ASSERT_EQ(api().TitleSet(bank_.host, "Tokens"), 0);
    ASSERT_EQ(Export(), 0);
    const SecondExport second = ImportAndExportAgain();
    // One refusal gives two messages, the place of the error and then its text; a third would mean
    // that the row upset something else.
    ASSERT_EQ(second.problems.size(), 2u);
    // A search for the last match at position 0 is a test of the beginning alone; the rest of the
    // line is left open.
    EXPECT_EQ(second.problems[0].rfind("ERROR located", 0), 0u) << second.problems[0];
    EXPECT_EQ(second.problems[1], loss->message);
    EXPECT_TRUE(second.pending.empty()) << SecondExport::PendingText(second.pending);
    const size_t record = second.main.find("<RD>");
    ASSERT_NE(record, std::string::npos);
    // The 4 is the length of "<RD>". The comparison starts behind it, as the file's head is not
    // what the row is about.
    EXPECT_EQ(second.main.substr(record + 4), loss->mainAfterLoss);
    // The loss is confined to the record's text: the definition file must come back unchanged.
    EXPECT_EQ(second.definitions, definitions_);
  }
}

}  // namespace
}  // namespace lore::test
