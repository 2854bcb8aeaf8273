// The definition file: character-style lines, paragraph and level style
// attribute lists, fields and highlighters, objects and their files, the
// title page and document information, each definition once, and names
// quoted wherever the writer puts them.
#include <cstring>

#include "tests/tagged_export/tag_export_fixture.h"

namespace lore::test {
namespace {

// Checks the text the exporter writes for styles, levels, fields, objects and document
// information. A case puts resources and definitions into the bank, names them from a record's
// token stream where a use is needed, runs Export and compares definitions_ with the expected
// lines. Middle cuts off the head and the untitled tail so that table rows state only their own
// line. Loops over rows call TearDown and SetUp so that each row has a new bank. The last case
// also feeds the written files back through the import and compares a second export with the
// first.
constexpr uint16_t kResourceOpenOp = 0x808;
constexpr int16_t kRefused = -126;

// Exports as a style line with no attributes, so a table row sees only what it changes itself.
// Size 240 is 12 points in twentieths, which the paragraph line leaves out, while 250 is written
// as PT:12.
StyleFormat PlainStyle() {
  StyleFormat s;
  CharFormatInit(s.chr);
  ParaFormatInit(s.para);
  s.chr.size = 240;
  return s;
}

class TaggedDefinitions : public TaggedExportTest {
 protected:
  // A record that uses the paragraph style.
  void ParaStyleUse(uint32_t id) {
    // The record holds nothing but the style token, which is enough to put the style in use.
    Qrx q;
    ParaStyleIdWrite(q, id);
    Record(q.str());
  }
  void CharStyleUse(uint32_t id) {
    Qrx q;
    CharStyleIdWrite(q, id);
    Record(q.str());
  }
  // The definition lines between the level line and the title.
  std::string Middle() const {
    const std::string head = kDefinitionHead;
    const std::string tail = kUntitled;
    // The length test keeps the subtraction below from wrapping when the text is shorter than head
    // and tail together. On a mismatch the whole text comes back behind a marker, so the caller's
    // comparison fails and shows what was written.
    if (definitions_.compare(0, head.size(), head) != 0 || definitions_.size() < head.size() + tail.size())
      return "<unexpected head or tail>" + definitions_;
    return definitions_.substr(head.size(), definitions_.size() - head.size() - tail.size());
  }
};

struct CharStyleRow {
  const char* name;
  CharFormat format;
  std::string line;
};

// A presence bit says that the style gives a value, and the same bit in attributes says whether it
// is on or off. Bold present but clear writes BD-, while attributes 0xFF with no presence bits
// writes nothing.
CharFormat Char(uint16_t presence, uint8_t attributes = 0) {
  CharFormat f;
  f.presence = presence;
  f.attributes = attributes;
  return f;
}

TEST_F(TaggedDefinitions, CharacterStyleLinesWriteWhatThePresenceMaskGives) {
  // 0x1FFF sets thirteen presence bits, matching the thirteen values in the expected line: eight
  // attributes, then font, size, two colours and offset. Size 250 is 12.5 points and is written as
  // 12. The sign of the offset picks the code, so -120 twips becomes SP:0.0833333 (120 / 1440).
  CharFormat all = Char(0x1FFF, kAttrBold | kAttrShadow);
  all.size = 250;
  all.color = {1, 2, 3, kColorGiven};
  all.backColor = {4, 5, 6, kColorDefault};
  all.offset = -120;
  all.family = 1;
  all.charSet = 3;
  const CharStyleRow rows[] = {
      {"bold present and set", Char(kAttrBold, kAttrBold), "<ST:S,CS,BD+>\r\n"},
      {"bold present and clear", Char(kAttrBold), "<ST:S,CS,BD->\r\n"},
      {"nothing present", Char(0, 0xFF), "<ST:S,CS>\r\n"},
      {"every value", all,
       "<ST:S,CS,BD+,IT-,UN-,SO-,HD-,CD-,OU-,SH+,FT:Arial,SR,SY,PT:12,FC:1,2,3,BC:4,5,6,DC,"
       "SP:0.0833333>\r\n"},
  };
  for (const CharStyleRow& row : rows) {
    SCOPED_TRACE(row.name);
    TearDown();
    SetUp();
    // The row is const and a font id exists only once this row's bank does, so the font goes into
    // a copy. Rows without the font's presence bit must still write no FT.
    CharFormat format = row.format;
    format.fontId = Resource(3, "Arial", "");
    CharStyleUse(Resource(kClassCharStyle, "S", CharStyle(format)));
    ASSERT_EQ(Export(), 0);
    EXPECT_EQ(Middle(), row.line);
  }
}

TEST_F(TaggedDefinitions, AShortOrUnreadableStyleGivesAClosedEmptyLine) {
  CharStyleUse(Resource(kClassCharStyle, "Short", std::string(20, '\x01')));
  ParaStyleUse(Resource(kClassParaStyle, "Short para", std::string(180, '\x01')));
  ASSERT_EQ(Export(), 0);
  // The two kinds of line fail differently. The unreadable character style loses its name and
  // opening and leaves only the close, whereas the paragraph style keeps its quoted name and loses
  // just its attributes.
  EXPECT_EQ(Middle(), ">\r\n<PA:\"Short para\">\r\n");
}

// A row's change is applied to PlainStyle, and attributes is the text expected between the style's
// name and the closing bracket. The lambdas capture nothing, which is what lets them convert to a
// plain function pointer.
struct ParaStyleRow {
  const char* name;
  void (*change)(StyleFormat&);
  std::string attributes;
};

TEST_F(TaggedDefinitions, ParagraphStyleAttributesInTheReadersOrderTabsLast) {
  // Line spacing keeps whole lines in the low byte and 256ths in the high byte: 0x8001 is 1 +
  // 128/256 = 1.5, while 0x8000 has no whole line and is left out. A border with only its shading
  // set still writes the full BR list, zeros included.
  const ParaStyleRow rows[] = {
      {"nothing beyond the defaults", [](StyleFormat&) {}, ""},
      {"one and a half lines", [](StyleFormat& s) { s.para.lineSpacing = 0x8001; }, ",LS:1.5"},
      {"half a line is not written", [](StyleFormat& s) { s.para.lineSpacing = 0x8000; }, ""},
      {"size 250", [](StyleFormat& s) { s.chr.size = 250; }, ",PT:12"},
      {"justification above 3", [](StyleFormat& s) { s.para.justify = 9; }, ""},
      {"measures",
       [](StyleFormat& s) {
         // Measures are twips written as inches, so 1440 gives 1, 720 gives 0.5 and 360 gives
         // 0.25. IN carries three numbers even when only the first-line indent is set, and that
         // indent may be negative.
         s.para.justify = 3;
         s.para.lineHeight = 1440;
         s.para.spaceBefore = 720;
         s.para.spaceAfter = 360;
         s.para.width = 2880;
         s.para.firstIndent = -720;
       },
       ",JU:FL,LH:1,BP:0.5,AP:0.25,LW:2,IN:0,0,-0.5"},
      {"shading without widths",
       [](StyleFormat& s) { s.para.border.shading = {7, 7, 7, kColorGiven}; },
       ",BR:0,0,0,0,0,0,0,DC,0,0,0,0,7,7,7"},
      {"attributes, colours, offset, then the tabs",
       [](StyleFormat& s) {
         // A paragraph style has no presence mask, so attributes that are off write nothing
         // instead of a minus form. Black text colour is left out even when marked as given, and a
         // positive offset is written as SB.
         s.chr.attributes = kAttrHidden | kAttrBold;
         s.chr.color = {0, 0, 0, kColorGiven};
         s.chr.backColor = {1, 1, 1, kColorGiven};
         s.chr.offset = 120;
         s.para.tabCount = 2;
         // Flag byte 0x12 gives RT,DS and zero gives NM,NO. The centre position is a reserved
         // value that is written as a word, not as a measure.
         s.para.tabs[0] = {1440, 0x12};
         s.para.tabs[1] = {kTabPositionCentre, 0};
       },
       ",BD+,HD+,BC:1,1,1,SB:0.0833333,TS:1,RT,DS,Center,NM,NO"},
      {"a stored tab count of 255 reads 40 stops",
       [](StyleFormat& s) {
         s.para.tabCount = 40;
         // The last stop is 720 * 40 = 28800 twips, which still fits the signed 16-bit position.
         for (int i = 0; i < 40; ++i) s.para.tabs[i] = {static_cast<int16_t>(720 * (i + 1)), 0};
       },
       ""},
  };
  for (const ParaStyleRow& row : rows) {
    SCOPED_TRACE(row.name);
    TearDown();
    SetUp();
    StyleFormat style = PlainStyle();
    row.change(style);
    std::string record = ParaStyle(style);
    std::string expected = row.attributes;
    if (style.para.tabCount == 40) {
      // The count is patched in the finished record because the style itself is filled with 40
      // stops. The byte claims 255, and the writer must stop at 40 without reading what follows as
      // more stops.
      record[style_offset::kTabCount] = static_cast<char>(255);
      expected = ",TS:";
      for (int i = 0; i < 40; ++i) {
        char stop[16];
        // Stop i lies at 720 * (i + 1) twips, which is (i + 1) / 2 inches: 0.5 for the first and
        // 20 for the last.
        std::snprintf(stop, sizeof stop, "%g", (i + 1) / 2.0);
        expected += (i ? "," : "") + std::string(stop) + ",NM,NO";
      }
    }
    ParaStyleUse(Resource(kClassParaStyle, "P", record));
    ASSERT_EQ(Export(), 0);
    EXPECT_EQ(Middle(), "<PA:P" + expected + ">\r\n");
  }
}

// The default font name is matched with case, so "Times New Roman" is left out but "times new
// roman" is written. In the third name the quotes are doubled, which keeps its commas and brackets
// inside one quoted value, and the family code DV follows it.
TEST_F(TaggedDefinitions, ParagraphStyleFontsOtherThanTheDefaultAreQuotedNames) {
  StyleFormat style = PlainStyle();
  style.chr.fontId = Resource(3, "Times New Roman", "");
  ParaStyleUse(Resource(kClassParaStyle, "Default font", ParaStyle(style)));
  style.chr.fontId = Resource(3, "times new roman", "");
  ParaStyleUse(Resource(kClassParaStyle, "Other case", ParaStyle(style)));
  style.chr.fontId = Resource(3, "Evil\",\"<TT:x>", "");
  style.chr.family = 5;
  ParaStyleUse(Resource(kClassParaStyle, "Hostile", ParaStyle(style)));
  ASSERT_EQ(Export(), 0);
  EXPECT_EQ(Middle(),
            "<PA:\"Default font\">\r\n<PA:\"Other case\",FT:\"times new roman\">\r\n"
            "<PA:Hostile,FT:\"Evil\"\",\"\"<TT:x>\",DV>\r\n");
}

// The second name on a level line is the base taken from the level's style, not the level it was
// created after: Section follows Gone but is based on Chapter. A level without a style, such as
// Gone, names itself.
TEST_F(TaggedDefinitions, LevelLinesNameTheBaseLevelAndTheLevelStyle) {
  const uint32_t chapter = Level("Chapter");
  const uint32_t gone = Level("Gone", chapter);
  const uint32_t section = Level("Section", gone);
  StyleFormat style = PlainStyle();
  style.baseLevel = chapter;
  style.para.justify = 1;
  // A level style is found through its resource name, which is the level's id in decimal. The name
  // "0" belongs to the Normal Level.
  Resource(kClassLevelStyle, std::to_string(section), LevelStyle(style));
  // This id matches no level here, so Chapter's line falls back to the Normal Level as its base.
  style.baseLevel = 0xDEAD;
  Resource(kClassLevelStyle, std::to_string(chapter), LevelStyle(style));
  Resource(kClassLevelStyle, "0", LevelStyle(PlainStyle()));
  ASSERT_EQ(Export(), 0);
  EXPECT_EQ(definitions_,
            "<LN:Chapter,Gone,Section>\r\n"
            "<LE:\"Normal Level\",\"Normal Level\">\r\n"
            "<LE:Chapter,\"Normal Level\",JU:CN>\r\n"
            "<LE:Gone,Gone>\r\n"
            "<LE:Section,Chapter,JU:CN>\r\n" +
                std::string(kUntitled));
}

TEST_F(TaggedDefinitions, FieldsByTypeThenHighlightersWithTheirStyles) {
  // The date field is created first but must come out last among the fields: lines are grouped by
  // field type, text before date, and keep creation order within a type.
  const uint32_t date = Definition(2, "When", 4, 0, "");
  const uint32_t text = Definition(2, "Who", 1, 1, "say \"hi\"");
  Definition(2, "Plain", 1, 0, "ddmmyy");
  const uint32_t pen = Definition(3, "Marker", 1);
  // This unnamed definition of kind 4 must leave no line in the file.
  Definition(4, "", 1);
  CharFormat italic = Char(kAttrItalic, kAttrItalic);
  // Field and highlighter styles are tied to their definitions as level styles are, by a resource
  // named with the id in decimal.
  Resource(kClassFieldStyle, std::to_string(text), CharStyle(italic));
  Resource(kClassHighlighterStyle, std::to_string(pen), CharStyle(italic));
  (void)date;
  ASSERT_EQ(Export(), 0);
  EXPECT_EQ(Middle(),
            "<FE:Who,TX,\"say \"\"hi\"\"\",EX,IT+>\r\n"
            "<FE:Plain,TX,\"ddmmyy\">\r\n"
            "<FE:When,DT>\r\n"
            "<PD:Marker,IT+>\r\n");
}

TEST_F(TaggedDefinitions, ObjectsAreDefinedOnceWithTheirFilesBesideTheExport) {
  const uint32_t sound = Resource(4, "Sound", std::string("\x01\x80", 2));
  // The literal is split because a hex escape takes as many hex digits as follow, and the D and A
  // of DATA would be read as part of it.
  const uint32_t pic = Resource(0x8001, "Pic", std::string("\x01\x00" "DATA", 6), 1);
  // Two zero bytes, a path and a closing NUL: this object is written as a link (LI) to the path,
  // and no file is made for it.
  const uint32_t path = Resource(0x8001, "Linked", std::string("\x00\x00/tmp/a b.wav\x00", 15));
  Qrx q;
  ObjectRef ref;
  ref.classId = sound;
  ref.objectId = pic;
  ObjectRefWrite(q, ref);
  // With no size or border the code holds just the two names. Now 1440 by 720 twips adds 1,0.5,
  // and a width of 20 twips adds a BR list with 20 / 1440 = 0.0138889 in second place.
  ref.width = 1440;
  ref.height = 720;
  ref.border.widths[1] = 20;
  ObjectRefWrite(q, ref);
  ref.objectId = path;
  ref.width = ref.height = 0;
  ref.border = BorderFormat{};
  ObjectRefWrite(q, ref);
  LinkRecord link;
  link.kind = 3;
  // Style id 0 means no link style and is written as an empty quoted name.
  link.styleId = 0;
  link.classId = sound;
  link.objectId = pic;
  LinkWrite(q, link, 0, 0, 0);
  Record(q.str());
  // The title page names the same object: no second definition.
  std::string titlePage(8, '\0');
  // The title page is eight bytes, class id first and object id second, while the TP line names
  // the object first.
  std::memcpy(&titlePage[0], &sound, 4);
  std::memcpy(&titlePage[4], &pic, 4);
  Resource(2, "Title Page", titlePage);
  // A file of the first reserved name exists already: the next is taken.
  { std::ofstream(dir_ + "/KAVRO000.000") << "someone else's"; }
  ASSERT_EQ(Export(), 0);
  EXPECT_EQ(main_, std::string(kMainHead) +
                       "<RD><OB:Pic,Sound><OB:Pic,Sound,1,0.5,BR,0,0.0138889,0,0,0,0,0,DC,0,0,0,0,0,"
                       "0,0,DC><OB:Linked,Sound><OL:\"\",Pic,Sound>");
  EXPECT_EQ(definitions_, std::string(kDefinitionHead) +
                              "<CL:Sound>\r\n<OD:Pic,Sound,\"KAVRO000.001\",CP>\r\n"
                              "<OD:Linked,Sound,\"/tmp/a b.wav\",LI>\r\n"
                              "<TP:Pic,Sound>\r\n" + kUntitled);
  EXPECT_EQ(FileText(dir_ + "/KAVRO000.000"), "someone else's");
  // The copied file holds the object's whole data, the two leading bytes included.
  EXPECT_EQ(FileText(dir_ + "/KAVRO000.001"), std::string("\x01\x00" "DATA", 6));
}

TEST_F(TaggedDefinitions, AThousandAndOneStylesAreEachDefinedOnce) {
  Qrx q;
  std::vector<uint32_t> ids;
  for (int i = 0; i < 1001; ++i)
    ids.push_back(Resource(kClassCharStyle, "s" + std::to_string(i), CharStyle(Char(0))));
  // The second pass uses each style again, so a writer that forgot a style it had already defined
  // would push the count above 1001.
  for (int pass = 0; pass < 2; ++pass)
    for (uint32_t id : ids) CharStyleIdWrite(q, id);
  Record(q.str());
  ASSERT_EQ(Export(), 0);
  size_t lines = 0;
  for (size_t at = definitions_.find("<ST:"); at != std::string::npos;
       at = definitions_.find("<ST:", at + 1))
    ++lines;
  EXPECT_EQ(lines, 1001u);
  EXPECT_NE(definitions_.find("<ST:s1000,CS>\r\n"), std::string::npos);
}

TEST_F(TaggedDefinitions, DocumentInformationInItsOrderAndAnUnopenableItemEndsIt) {
  // Items are created out of order on purpose, as the file has its own fixed order. Text between
  // two \x01 bytes is dropped, the CR LF in Author becomes a space and a line feed, and a Subject
  // that holds only a NUL writes no line.
  Resource(2, "Query", std::string("a\x01hidden\x01 b\0", 12));
  Resource(2, "Author", std::string("Ann \"A\"\r\nLee\0", 13));
  Resource(2, "Subject", std::string("\0", 1));
  Resource(2, "Comment", "note");
  Resource(2, "Revision Date", "1999");
  ASSERT_EQ(api().TitleSet(bank_.host, "q\"><TT:hacked>"), 0);
  ASSERT_EQ(Export(), 0);
  EXPECT_EQ(definitions_, std::string(kDefinitionHead) +
                              "<TT:\"q\"\"><TT:hacked>\">\r\n"
                              "<AU:\"Ann \"\"A\"\" \nLee\">\r\n<RM:note>\r\n<RE:1999>\r\n"
                              "<DQ:\"a b\">\r\n");

  // The Comment item is found but cannot be opened: Revision Date and Query
  // are not written.
  TearDown();
  SetUp();
  Resource(2, "Author", "Ann");
  Resource(2, "Comment", "note");
  Resource(2, "Revision Date", "1999");
  engine_.FailureInject(kResourceOpenOp, 2, kRefused);
  // Counting from here gives two opens during the export, Author and the refused Comment, which
  // shows that Revision Date is not even tried. The export itself still returns 0.
  const uint32_t opens = engine_.api().RequestCount(kResourceOpenOp);
  ASSERT_EQ(Export(), 0);
  EXPECT_EQ(engine_.api().RequestCount(kResourceOpenOp) - opens, 2u);
  EXPECT_EQ(definitions_, std::string(kDefinitionHead) + kUntitled + "<AU:Ann>\r\n");
}

TEST_F(TaggedDefinitions, HostileNamesStayInsideTheirQuotes) {
  // (The empty name, which the engine refuses for levels and resources, is
  // the untitled lorebank's title.)
  const std::string names[] = {"a b", "x\"y", "q\"><TT:hacked>"};
  // Each level is created after the one before, and after ends as the last level, where the record
  // below is placed. That puts the third name into the RD code as well.
  uint32_t after = 0;
  std::string levelList = "<LN:";
  std::string levelLines = kDefinitionHead;
  // Quotes inside a name are doubled. Without that, the third name would close its own code and
  // start a title code.
  const char* quoted[] = {"\"a b\"", "\"x\"\"y\"", "\"q\"\"><TT:hacked>\""};
  Qrx q;
  for (int i = 0; i < 3; ++i) {
    after = Level(names[i], after);
    levelList += std::string(i ? "," : "") + quoted[i];
    levelLines += "<LE:" + std::string(quoted[i]) + "," + quoted[i] + ">\r\n";
    CharStyleIdWrite(q, Resource(kClassCharStyle, names[i] + "s", CharStyle(Char(0))));
  }
  const std::string record = Record(q.str(), after);
  ASSERT_EQ(api().RecordGroupAdd(bank_.host, record, Definition(-1, "q\"><TT:hacked>g", 0)), 0);
  ASSERT_EQ(Export(), 0);
  EXPECT_EQ(main_, std::string(kMainHead) +
                       "<RD:\"q\"\"><TT:hacked>\"><GR:\"q\"\"><TT:hacked>g\"><CS:\"a bs\"><CS:\"x\"\"ys\">"
                       "<CS:\"q\"\"><TT:hacked>s\">");
  EXPECT_EQ(definitions_, levelList + ">\r\n" + levelLines.substr(0) +
                              "<ST:\"a bs\",CS>\r\n<ST:\"x\"\"ys\",CS>\r\n"
                              "<ST:\"q\"\"><TT:hacked>s\",CS>\r\n" + kUntitled);
}

// With the tagged-text import built: style lines carrying every value the
// writer puts into them (character, link, field and highlighter styles on
// their presence mask, paragraph and level styles on their attribute
// list, fonts with family and character set, tabs and borders) import
// without a parse error and export to the same files.
TEST_F(TaggedDefinitions, EveryStyleValueImportsAndExportsTheSame) {
  if (!PathExists(LORE_LIB_DIR "/tabularin.so"))
    GTEST_SKIP() << "the round trip waits for the tagged-text import (tabularin)";
  CharFormat all = Char(0x1FFF, kAttrBold | kAttrShadow | kAttrUnderline);
  all.fontId = Resource(3, "Arial", "");
  all.size = 250;
  all.color = {1, 2, 3, kColorGiven};
  all.backColor = {4, 5, 6, kColorDefault};
  all.offset = -120;
  all.family = 2;
  all.charSet = 2;
  Qrx q;
  CharStyleIdWrite(q, Resource(kClassCharStyle, "All", CharStyle(all)));
  CharStyleIdWrite(q, Resource(kClassCharStyle, "Bold off", CharStyle(Char(kAttrBold))));
  LinkRecord jump;
  jump.kind = 1;
  jump.styleId = Resource(kClassLinkStyle, "Jump", CharStyle(Char(kAttrItalic, kAttrItalic)));
  jump.destinationId = Resource(33, "There", "");
  LinkWrite(q, jump, 0, 0, 0);
  q.Text("go");
  LinkWrite(q, LinkRecord{}, 0, 0, 0);

  // Family, character set, indents and each part of the border get values of their own, so a value
  // lost or swapped on the way shows up as a difference.
  StyleFormat measures = PlainStyle();
  measures.chr.fontId = Resource(3, "Courier New", "");
  measures.chr.family = 4;
  measures.chr.charSet = 3;
  measures.chr.size = 200;
  measures.para.justify = 2;
  measures.para.lineHeight = 1440;
  measures.para.lineSpacing = 0x8001;
  measures.para.spaceBefore = 720;
  measures.para.spaceAfter = 360;
  measures.para.width = 2880;
  measures.para.leftIndent = 360;
  measures.para.firstIndent = -720;
  measures.para.border.widths[0] = 20;
  measures.para.border.widths[3] = 40;
  measures.para.border.lineColor = {9, 8, 7, kColorGiven};
  measures.para.border.spacings[1] = 144;
  measures.para.border.shading = {7, 7, 7, kColorDefault};
  ParaStyleIdWrite(q, Resource(kClassParaStyle, "Measures", ParaStyle(measures)));
  StyleFormat tabs = PlainStyle();
  tabs.chr.attributes = kAttrHidden | kAttrBold;
  tabs.chr.color = {0, 0, 0, kColorGiven};
  tabs.chr.backColor = {1, 1, 1, kColorGiven};
  tabs.chr.offset = 120;
  tabs.para.tabCount = 4;
  tabs.para.tabs[0] = {720, 0x12};
  tabs.para.tabs[1] = {1440, 0x43};
  tabs.para.tabs[2] = {kTabPositionCentre, 0x01};
  tabs.para.tabs[3] = {kTabPositionRight, 0x20};
  ParaStyleIdWrite(q, Resource(kClassParaStyle, "Tabs", ParaStyle(tabs)));

  const uint32_t chapter = Level("Chapter");
  StyleFormat level = measures;
  // Base 0 is the Normal Level, which gets a style of its own below.
  level.baseLevel = 0;
  Resource(kClassLevelStyle, std::to_string(chapter), LevelStyle(level));
  Resource(kClassLevelStyle, "0", LevelStyle(PlainStyle()));
  const uint32_t field = Definition(2, "Who", 1, 1, "say \"hi\"");
  Resource(kClassFieldStyle, std::to_string(field), CharStyle(Char(kAttrItalic | kHasSize, kAttrItalic)));
  const uint32_t pen = Definition(3, "Marker", 1);
  CharFormat yellow = Char(kHasBackColor);
  yellow.backColor = {255, 255, 0, kColorGiven};
  Resource(kClassHighlighterStyle, std::to_string(pen), CharStyle(yellow));
  SpanBeginWrite(q, field);
  q.Text("v");
  SpanEndWrite(q, field);
  SpanBeginWrite(q, pen);
  q.Text("h");
  SpanEndWrite(q, pen);
  Record(q.str(), chapter);
  ASSERT_EQ(api().TitleSet(bank_.host, "Styles"), 0);
  ASSERT_EQ(Export(), 0);

  const SecondExport second = ImportAndExportAgain();
  // Import problems are reported one by one without ending the test, and before the skip below, so
  // a skipped comparison cannot hide them.
  for (const std::string& message : second.problems) ADD_FAILURE() << "import: " << message;
  if (!second.pending.empty())
    GTEST_SKIP() << "the second export is compared once the import reads"
                 << SecondExport::PendingText(second.pending);
  EXPECT_EQ(TextParting(main_, second.main), "");
  EXPECT_EQ(TextParting(definitions_, second.definitions), "");
}

}  // namespace
}  // namespace lore::test
