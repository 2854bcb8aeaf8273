// Hand-built Word for DOS documents through FILTERIMPORT: text bytes,
// character and paragraph runs, running heads, styles from a sheet beside
// the document, summary, passes and failures.
#include <gtest/gtest.h>

#include <string>

#include "tests/worddos/dos_file_builder.h"
#include "tests/worddos/dos_import_support.h"

namespace lore {
namespace {

using test::Bytes;
using test::DosDoc;
using test::DosRun;
using test::RunSpec;
using test::WfdinHarness;

// Paragraph runs, one per CR LF of the text (the last one a byte past the
// end, as Word writes it), each with the given property.
std::vector<RunSpec> ParasOf(const std::string& text, const std::vector<Bytes>& paps) {
  std::vector<RunSpec> runs;
  size_t k = 0;
  // The search resumes at `at + 2`, so a CR LF is counted once and each run ends just after its
  // pair: "One\r\nTwo\r\n" gives limits 5 and 10. Text without a pair gives no run, which is why
  // tests with unterminated paragraphs set `paras` by hand.
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) {
    // Properties are matched to paragraphs by position; when the list is shorter than the text,
    // its last entry serves the remaining paragraphs, and an empty list makes them all standard.
    const Bytes& p = paps.empty() ? DosDoc::StandardPap() : paps[k < paps.size() ? k : paps.size() - 1];
    runs.push_back(RunSpec{static_cast<uint32_t>(at + 2), p});
    ++k;
  }
  // For "One\r\nTwo\r\n", 10 bytes long, the last limit becomes 11, while the text end that Build
  // writes into the header still stands for 10.
  if (!runs.empty()) runs.back().end += 1;
  return runs;
}

// Leaves `chars` empty, so Build writes no character page and words 18 and 20 rest on the
// paragraph pages alone. A test that needs character formatting sets `chars` afterwards, with
// limits counted by hand from the text.
DosDoc Doc(const std::string& text, const std::vector<Bytes>& paps = {}) {
  DosDoc d;
  d.text = text;
  d.paras = ParasOf(text, paps);
  return d;
}

TEST(DosImport, TextBytesBecomeTextAndControlCodes) {
  REQUIRE_WFDIN();
  // The literals are split after some hex escapes because an escape takes in every hex digit that
  // follows: "\x0bc" would be read as one value, not as byte 0x0B and the letter c. Keep the
  // splits when adding cases.
  const struct {
    const char* what;
    std::string text;
    const char* listing;
  } kCases[] = {
      {"tab, line break, page break", std::string("a\tb\x0b" "c\x0c" "d\r\n"),
       "\"a\"\ntab\n\"b\"\nline\n\"c\"\npage\n\"d\"\n"},
      {"a CR alone is dropped", "a\rb\r\n", "\"ab\"\n"},
      {"hyphens and spaces", std::string("a\x1e" "b\xc4" "c\xff" "d\x1f" "e\r\n"), "\"a-b-c de\"\n"},
      {"page number, date and other low bytes", std::string("a\x01\x02\x05\x10" "b\r\n"), "\"ab\"\n"},
      {"byte 160 is a letter", std::string("\xa0\xa0" "b\r\n"), "\"\\xA0\\xA0b\"\n"},
      {"a hidden field result keeps its breaks", std::string("a\x13" "xy\tz\x14" "b\x13q\x15" "c\r\n"),
       "\"a\"\ntab\n\"bc\"\n"},
  };
  for (const auto& c : kCases) {
    DosRun run = WfdinHarness::Get().Import(Doc(c.text).Build());
    ASSERT_EQ(run.result, 0) << c.what;
    // ASSERT rather than EXPECT, because the next line indexes `listings[0]`; the count also
    // proves that line and page breaks inside the text open no further record.
    ASSERT_EQ(run.records.size(), 1u) << c.what;
    EXPECT_NE(run.listings[0].find(c.listing), std::string::npos) << c.what << "\n" << run.listings[0];
    EXPECT_TRUE(run.openHandles.empty());
  }
}

TEST(DosImport, ParagraphsBecomeRecords) {
  REQUIRE_WFDIN();
  DosRun run = WfdinHarness::Get().Import(Doc("One\r\nTwo\r\nThree\r\n").Build());
  ASSERT_EQ(run.result, 0);
  ASSERT_EQ(run.records.size(), 3u);
  EXPECT_NE(run.listings[1].find("\"Two\""), std::string::npos);
  EXPECT_EQ(run.problems, 0u);
  // The progress callback counts the paragraphs from 0.
  ASSERT_EQ(run.progress.size(), 3u);
  EXPECT_EQ(run.progress[0].count, 0u);
  EXPECT_EQ(run.progress[1].count, 1u);
  // A run that begins at the text end opens no empty last record.
  DosDoc d = Doc("One\r\nTwo\r\n");
  // The text is 10 bytes long, so the third run covers only byte 10, the one past the end. Two
  // records are expected from three runs.
  d.paras = {RunSpec{5, DosDoc::StandardPap()}, RunSpec{10, DosDoc::StandardPap()}, RunSpec{11, DosDoc::StandardPap()}};
  run = WfdinHarness::Get().Import(d.Build());
  EXPECT_EQ(run.records.size(), 2u);
}

// A text end on a page boundary: the character pages begin at that page.
TEST(DosImport, CharacterPageRightAfterAWholePageOfText) {
  REQUIRE_WFDIN();
  // 126 letters and CR LF make 128 bytes, so with the 128-byte header the text ends at 256,
  // exactly two pages. PadToPage then adds nothing and the character page is page 2; an importer
  // that always skipped on to a following page would miss the bold run.
  DosDoc d = Doc(std::string(126, 'x') + "\r\n");
  d.chars = {RunSpec{128, Bytes{0x00, 0x41}}};
  const Bytes file = d.Build();
  // Guards the setup itself: if the builder's layout changed and the text no longer ended on a
  // page boundary, the test would pass without testing its case. The low word is enough for a
  // value this small.
  ASSERT_EQ(file[14] | (file[15] << 8), 256);
  DosRun run = WfdinHarness::Get().Import(file);
  ASSERT_EQ(run.result, 0);
  ASSERT_EQ(run.records.size(), 1u);
  EXPECT_NE(run.listings[0].find("20/1 bold on"), std::string::npos) << run.listings[0];
}

TEST(DosImport, CharacterRunsWriteWhatChanges) {
  REQUIRE_WFDIN();
  const struct {
    const char* what;
    // Stored property bytes, cut after the last one a case needs. The lengths differ on purpose,
    // since Pages stores each property with its length and the importer has to treat the bytes
    // beyond it as not given. Sizes are in half points: 20 stands for 10 pt and is listed as 200.
    Bytes chp;
    std::vector<const char*> present;
    std::vector<const char*> absent;
  } kCases[] = {
      {"length 1, byte 0 = 0: nothing", {0x00}, {}, {"20/"}},
      {"bold and italic", {0x00, 0x43}, {"20/1 bold on", "20/2 italic on"}, {"20/9"}},
      {"font code 15: Courier", {0x00, 0x3C}, {"20/9 font"}, {}},
      {"size 10 pt", {0x00, 0x40, 20}, {"20/10 size 200"}, {}},
      {"double underline as underline", {0x00, 0x40, 24, 0x04}, {"20/3 underline on"}, {}},
      {"strikeout", {0x00, 0x40, 24, 0x02}, {"20/4 strikeout on"}, {}},
      {"hidden", {0x00, 0x40, 24, 0x80}, {"20/5 hidden on"}, {}},
      {"raised 12 half points", {0x00, 0x40, 24, 0, 0, 12}, {"20/13 offset -60"}, {}},
      {"lowered 6 half points", {0x00, 0x40, 24, 0, 0, 0xFA}, {"20/13 offset 60"}, {}},
      {"colour 1", {0x00, 0x40, 24, 0, 0, 0, 1}, {"20/11 color 255 0 0 255"}, {}},
      {"stored length 8", {0x00, 0x41, 24, 0, 0, 0, 0, 0}, {"20/1 bold on"}, {}},
      {"an undefined character style: property by property", {0x0B, 0x41}, {"20/1 bold on"}, {"20/0"}},
  };
  for (const auto& c : kCases) {
    DosDoc d = Doc("plain styled\r\n");
    // "plain " fills the first 6 bytes with a property that writes nothing, as the first case
    // proves. The second run goes from there to 15, one past the 14 bytes of text, so any 20/
    // token in the listing comes from the case's own property.
    d.chars = {RunSpec{6, Bytes{0x00}}, RunSpec{15, c.chp}};
    DosRun run = WfdinHarness::Get().Import(d.Build());
    ASSERT_EQ(run.result, 0) << c.what;
    ASSERT_EQ(run.records.size(), 1u) << c.what;
    const std::string& l = run.listings[0];
    const std::string& after = l;
    for (const char* p : c.present) EXPECT_NE(after.find(p), std::string::npos) << c.what << "\n" << l;
    for (const char* a : c.absent) EXPECT_EQ(after.find(a), std::string::npos) << c.what << "\n" << l;
  }
}

TEST(DosImport, HiddenPictureReferencesAndLaRunsAreSkipped) {
  REQUIRE_WFDIN();
  // ".G." hidden, the rest of the reference plain: the whole line goes.
  DosDoc d = Doc(".G.EMBL2.PCX;0.8\";0.633\";PCX\r\nText\r\n");
  // Only the first 3 bytes carry the hidden bit, 0x80 in the fourth property byte. The file name
  // and sizes lie in a plain run, so the importer has to look past the end of the hidden run to
  // recognise the reference and drop it.
  d.chars = {RunSpec{3, Bytes{0x00, 0x40, 24, 0x80}}, RunSpec{35, Bytes{0x00}}};
  DosRun run = WfdinHarness::Get().Import(d.Build());
  ASSERT_EQ(run.result, 0);
  const std::string all = test::AllListings(run);
  EXPECT_EQ(all.find("PCX"), std::string::npos) << all;
  EXPECT_EQ(all.find("hidden"), std::string::npos) << all;
  EXPECT_NE(all.find("\"Text\""), std::string::npos) << all;
  // An incomplete reference stays as text.
  d = Doc(".G.name;1\r\n");
  // Same hidden prefix, but with a single field after the name where the reference above has
  // three. This keeps the importer from swallowing ordinary text that merely begins with ".G.".
  d.chars = {RunSpec{3, Bytes{0x00, 0x40, 24, 0x80}}, RunSpec{12, Bytes{0x00}}};
  run = WfdinHarness::Get().Import(d.Build());
  EXPECT_NE(test::AllListings(run).find(".G.name;1"), std::string::npos) << test::AllListings(run);
  // Hidden text that begins "la": none of the run's changes are written.
  d = Doc("x la text\r\n");
  // The first run is "x ", so the second begins exactly at "la". It is bold as well as hidden,
  // which shows that the whole set of changes is held back and not the hidden one alone.
  d.chars = {RunSpec{2, Bytes{0x00}}, RunSpec{12, Bytes{0x00, 0x41, 24, 0x80}}};
  run = WfdinHarness::Get().Import(d.Build());
  EXPECT_EQ(test::AllListings(run).find("20/"), std::string::npos) << test::AllListings(run);
}

// A style sheet beside the document, named in upper case with a DOS folder.
Bytes TestSheet() {
  // The first byte of each property below is the entry's usage code doubled, plus 1 for the
  // character styles: 30 gives 0x3C, 88 gives 0xB0, and 5 gives 0x0B. Runs in the documents refer
  // to a style by the same sum, so a changed usage code has to be changed in the tests' run bytes
  // too.
  return test::DosSheet({
      {30, "", {0x3C, 0x40, 24}, {0x3C, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x00}},
      {5, "Emphasis", {0x0B, 0x43}, {}},
      {13, "My Footnote Mark", {0x1B, 0x40, 24, 0, 0, 6}, {}},
      {88, "Big Heading", {0xB0, 0x41, 28}, {0xB0, 1}},
      {90, "Third", {0xB4, 0x41}, {0xB4}},
      {40, "Quote", {0x50, 0x42}, {0x50, 0, 0, 0, 0, 0, 0xD0, 0x02}},
      {106, "Division", {}, {}},
  });
}

TEST(DosImport, StyleSheetStylesAndHeadings) {
  REQUIRE_WFDIN();
  // With the usage code doubled plus 1, the paragraphs ask for 88 (0xB1), plain standard (0x3C),
  // 40 (0x51) and 54 (0x6D). The sheet has no entry for 54, which makes the last paragraph the
  // undefined case.
  DosDoc d = Doc("Title\r\nBody\r\nQuoted\r\nUnknown style\r\n",
                 {Bytes{0xB1}, Bytes{0x3C}, Bytes{0x51}, Bytes{0x6D, 0x01}});
  // The sheet is written beside the document as test.sty, so the import must drop the DOS folder
  // and ignore case to find it.
  d.styleSheet = "C:\\WORD\\TEST.STY";
  // Limits follow the text: "Title\r\n" ends at 7 and "Body" at 11. The middle run therefore
  // covers just that word, with style 5 and a bold bit of its own.
  d.chars = {RunSpec{7, Bytes{0x00}}, RunSpec{11, Bytes{0x0B, 0x41}}, RunSpec{40, Bytes{0x00}}};
  DosRun run = WfdinHarness::Get().Import(d.Build(), {{"test.sty", TestSheet()}});
  ASSERT_EQ(run.result, 0);
  ASSERT_EQ(run.records.size(), 4u);
  // The heading paragraph: at the level "Heading 1", no paragraph tokens.
  uint32_t heading1 = 0;
  for (const host::LevelView& l : run.levels)
    if (l.name == "Heading 1") heading1 = l.id;
  EXPECT_EQ(run.records[0].level, heading1);
  // The sheet centres this heading, with 1 as the second property byte. That must not show up in
  // the record, where it would repeat what the level already gives.
  EXPECT_EQ(run.listings[0].find("21/"), std::string::npos) << run.listings[0];
  // A styled run of code 5 writes only its style, though it adds bold.
  const host::ResourceView* emphasis = test::ResourceOf(run, 18, "Emphasis");
  ASSERT_NE(emphasis, nullptr);
  EXPECT_NE(run.listings[1].find("20/0 char-style " + std::to_string(emphasis->id)), std::string::npos)
      << run.listings[1];
  EXPECT_EQ(run.listings[1].find("bold"), std::string::npos) << run.listings[1];
  // A paragraph style: its token only.
  const host::ResourceView* quote = test::ResourceOf(run, 17, "Quote");
  ASSERT_NE(quote, nullptr);
  EXPECT_NE(run.listings[2].find("21/0 para-style " + std::to_string(quote->id)), std::string::npos);
  // An undefined style is standard: its own formatting is written.
  EXPECT_NE(run.listings[3].find("21/1 justify centre"), std::string::npos) << run.listings[3];
  // Code 13 renamed; code 90 keeps "Heading 3"; 106 defines nothing.
  EXPECT_NE(test::ResourceOf(run, 18, "My Footnote Mark"), nullptr);
  EXPECT_EQ(test::ResourceOf(run, 17, "Third"), nullptr);
  EXPECT_EQ(test::ResourceOf(run, 17, "Division"), nullptr);
  // The standard and heading styles become level styles ("0", the levels' ids).
  const host::ResourceView* normal = test::ResourceOf(run, 16, "0");
  ASSERT_NE(normal, nullptr);
  EXPECT_EQ(static_cast<uint8_t>(normal->data[22]), 1);  // line spacing: 240 / 240
  // "Heading 1" in the sheet's 14 points, not the default level style.
  const host::ResourceView* h1 = test::ResourceOf(run, 16, std::to_string(heading1));
  ASSERT_NE(h1, nullptr);
  // Bytes 7 and 8 hold the size, low byte first. The sheet stores 28 half points for usage 88,
  // which is 14 points, or 280 in twentieths of a point.
  EXPECT_EQ(static_cast<uint8_t>(h1->data[7]) | (static_cast<uint8_t>(h1->data[8]) << 8), 280);
  EXPECT_NE(test::ResourceOf(run, 19, "Footnote"), nullptr);
}

// The names a sheet gives last for its own conversion only: the next import
// through the same loaded library starts from the built-in names.
TEST(DosImport, StyleNamesDoNotOutliveTheirConversion) {
  REQUIRE_WFDIN();
  DosDoc d = Doc("Mark\r\n");
  d.styleSheet = "TEST.STY";
  // 0x1B is 2 * 13 + 1, so the whole text asks for character style 13, the one that the first
  // sheet names and the second leaves unnamed.
  d.chars = {RunSpec{7, Bytes{0x1B}}};
  DosRun first = WfdinHarness::Get().Import(d.Build(), {{"TEST.STY", TestSheet()}});
  ASSERT_NE(test::ResourceOf(first, 18, "My Footnote Mark"), nullptr);
  const Bytes unnamed = test::DosSheet({{13, "", {0x1B, 0x41}, {}}});
  // The order of the two imports matters: the named sheet has to come first to leave something
  // behind. Since each import fills a fresh lorebank, an old name found here could only have been
  // kept inside the loaded library.
  DosRun second = WfdinHarness::Get().Import(d.Build(), {{"TEST.STY", unnamed}});
  EXPECT_EQ(test::ResourceOf(second, 18, "My Footnote Mark"), nullptr);
  ASSERT_NE(test::ResourceOf(second, 18, "Footnote Reference"), nullptr);
  EXPECT_NE(second.listings[0].find("20/0 char-style " +
                                    std::to_string(test::ResourceOf(second, 18, "Footnote Reference")->id)),
            std::string::npos)
      << second.listings[0];
}

TEST(DosImport, StyleSheetsThatAreNotUsed) {
  REQUIRE_WFDIN();
  // The paragraph asks for usage 40, which TestSheet defines as "Quote". Any case that wrongly
  // accepted a sheet would thus show both the style resource and a para-style token.
  DosDoc d = Doc("Body\r\n", {Bytes{0x51}});
  Bytes notSheet = TestSheet();
  notSheet[2] = 0;  // a document, not a sheet
  Bytes huge = TestSheet();
  // 65 * 1024 is 66560 bytes, 1024 over the limit. The front of the file is still a complete
  // sheet, so its size is the only ground for turning it down.
  huge.resize(65 * 1024, 0);
  const struct {
    const char* what;
    std::string field;
    std::map<std::string, Bytes> beside;
  } kCases[] = {
      {"no sheet named", "", {{"test.sty", TestSheet()}}},
      {"named but missing", "TEST.STY", {}},
      {"not a sheet", "TEST.STY", {{"TEST.STY", notSheet}}},
      {"over 64 KB", "TEST.STY", {{"TEST.STY", huge}}},
      {"the document itself", "doc.doc", {}},
      {"a folder", "sub", {{"sub/x", Bytes{1}}}},
  };
  for (const auto& c : kCases) {
    d.styleSheet = c.field;
    std::map<std::string, Bytes> beside;
    for (const auto& [name, bytes] : c.beside) {
      if (name.find('/') != std::string::npos) std::filesystem::create_directories(WfdinHarness::Get().dir() + "/sub");
      beside[name] = bytes;
    }
    DosRun run = WfdinHarness::Get().Import(d.Build(), beside);
    ASSERT_EQ(run.result, 0) << c.what;
    EXPECT_EQ(test::ResourceOf(run, 17, "Quote"), nullptr) << c.what;
    EXPECT_EQ(run.listings[0].find("para-style"), std::string::npos) << c.what;
  }
}

TEST(DosImport, StandardParagraphFormatting) {
  REQUIRE_WFDIN();
  Bytes tabs(30, 0);
  tabs[0] = 0x3C;
  // Bytes 10 and 11 form the word 0xFFB0, a negative line spacing, the same value that the first
  // case below lists as line-height 0.
  tabs[10] = 0xB0;
  tabs[11] = 0xFF;
  tabs[20] = 0xF0;
  tabs[22] = 0xA0;
  // Bytes 22 and 23 are 0xA0 and 0x05, low byte first: 0x05A0 is 1440, the position in the
  // expected listing.
  tabs[23] = 0x05;
  tabs[24] = 0x09;  // 1440, centre with dots
  // the next stop: position 0 ends the list
  Bytes border(21, 0);
  border[0] = 0x3C;
  border[10] = 0xB0;
  border[11] = 0xFF;
  border[16] = 0x60;  // chosen sides, thickness 1
  // The expected widths "40 40 0 0" come from these two sides alone, whereas the spacings are
  // listed for all four.
  border[17] = 0x05;  // left and top
  border[18] = 127;   // shading 127 percent
  border[20] = 0xF0;
  const struct {
    const char* what;
    // Words inside are stored low byte first and may be negative: in the hanging indent 0xD0, 0x02
    // is 720 and 0x30, 0xFD is -720. In the spacing case, bytes 12 and 13 give 120 before and
    // bytes 14 and 15 give 240 after.
    Bytes pap;
    std::vector<const char*> present;
  } kCases[] = {
      {"line height automatic against 240", {0x3C, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xB0, 0xFF}, {"21/2 line-height 0"}},
      {"hanging indent", {0x3C, 0, 0, 0, 0, 0, 0xD0, 0x02, 0x30, 0xFD}, {"21/7 indents left 720 right 0 first -720"}},
      {"space before and after", {0x3C, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0, 0x78, 0, 0xF0, 0},
       {"21/6 space-after 240", "21/5 space-before 120"}},
      {"a tab list ending at position 0", tabs, {"21/8 tabs 1 1440:21"}},
      {"border of chosen sides, shading 127", border,
       {"21/9 border widths 40 40 0 0 color 0 0 0 255 spacings 240 240 240 240 shading 0 0 0 255"}},
      {"usage 0 is standard", {0x00, 1}, {"21/1 justify centre"}},
  };
  for (const auto& c : kCases) {
    DosDoc d = Doc("Para\r\n", {c.pap});
    // The sheet matters even though no case uses one of its named styles: it sets the standard
    // line spacing to 240, which the automatic line height is compared against.
    d.styleSheet = "TEST.STY";
    DosRun run = WfdinHarness::Get().Import(d.Build(), {{"TEST.STY", TestSheet()}});
    ASSERT_EQ(run.result, 0) << c.what;
    ASSERT_EQ(run.records.size(), 1u) << c.what;
    for (const char* p : c.present) EXPECT_NE(run.listings[0].find(p), std::string::npos) << c.what << "\n" << run.listings[0];
    EXPECT_EQ(run.listings[0].find("para-style"), std::string::npos) << c.what;
  }
}

TEST(DosImport, RunningHeadsBecomeResources) {
  REQUIRE_WFDIN();
  // 17 bytes is the shortest property that reaches byte 16, where the running head bits are.
  Bytes header(17, 0), footer(17, 0);
  header[0] = footer[0] = 0x3C;
  header[10] = footer[10] = 0xB0;
  header[11] = footer[11] = 0xFF;
  header[16] = 0x02;  // running head, header
  footer[16] = 0x03;  // footer
  DosDoc d = Doc("Head text\r\nFoot text\r\nBody\r\n", {header, footer, DosDoc::StandardPap()});
  // Bold covers only "Head", the first 4 bytes; the plain run reaches past the end of the text.
  // The header thus has a formatting change inside it, and bold that is still switched on
  // afterwards would show in the body record.
  d.chars = {RunSpec{4, Bytes{0x00, 0x41}}, RunSpec{40, Bytes{0x00}}};
  DosRun run = WfdinHarness::Get().Import(d.Build());
  ASSERT_EQ(run.result, 0);
  ASSERT_EQ(run.records.size(), 1u);
  EXPECT_NE(run.listings[0].find("\"Body\""), std::string::npos);
  // The head's bold does not leak into the next paragraph.
  EXPECT_EQ(run.listings[0].find("bold"), std::string::npos) << run.listings[0];
  const host::ResourceView* h = test::ResourceOf(run, 5, "Header");
  const host::ResourceView* f = test::ResourceOf(run, 5, "Footer");
  ASSERT_NE(h, nullptr);
  ASSERT_NE(f, nullptr);
  // Only "text" is looked for, because the bold ends in the middle of "Head text" and the stored
  // data may have formatting between the words. The footer has no change inside and is matched
  // whole.
  EXPECT_NE(h->data.find("text"), std::string::npos);
  EXPECT_NE(f->data.find("Foot text"), std::string::npos);
  EXPECT_TRUE(run.openHandles.empty());

  // A head without its CR LF ends at the next paragraph.
  d = Doc("Head\x0c" "Body\r\n", {header, DosDoc::StandardPap()});
  // Doc sees a single CR LF here and would make one paragraph of it all. The runs are set by hand
  // to end the head at 5, just after the page break byte, and the body at 12.
  d.paras = {RunSpec{5, header}, RunSpec{12, DosDoc::StandardPap()}};
  run = WfdinHarness::Get().Import(d.Build());
  ASSERT_EQ(run.result, 0);
  ASSERT_EQ(run.records.size(), 1u);
  ASSERT_NE(test::ResourceOf(run, 5, "Header"), nullptr);
  EXPECT_NE(test::ResourceOf(run, 5, "Header")->data.find("Head"), std::string::npos);
  EXPECT_EQ(run.listings[0].find("Head"), std::string::npos) << run.listings[0];

  // A head longer than the output buffer is cut at its size; a head at the
  // end of the text is stored too.
  d = Doc("Body\r\n" + std::string(5000, 'h'), {DosDoc::StandardPap()});
  // The 5000 letters have no CR LF, so Doc made no run for them. The head runs from 6 to 5007, one
  // past the 5006 bytes of text, and nothing follows that could close it.
  d.paras = {RunSpec{6, DosDoc::StandardPap()}, RunSpec{5007, header}};
  run = WfdinHarness::Get().Import(d.Build());
  ASSERT_EQ(run.result, 0);
  ASSERT_NE(test::ResourceOf(run, 5, "Header"), nullptr);
  EXPECT_EQ(test::ResourceOf(run, 5, "Header")->data.size(), 4096u);
  EXPECT_TRUE(run.openHandles.empty());
}

TEST(DosImport, SummaryGivesTitleAndDocumentInformation) {
  REQUIRE_WFDIN();
  Bytes s(128, 0);
  // The words at the page's start are offsets from its first byte to the strings placed below: 16
  // title, 60 author, 70 keys, 80 comment, 90 dates. Moving a string means changing its word as
  // well.
  test::Poke16(s, 0, 16);
  test::Poke16(s, 2, 60);
  test::Poke16(s, 6, 70);
  test::Poke16(s, 8, 80);
  test::Poke16(s, 12, 90);
  // 44 letters from offset 16 run right up to the author at 60 without a terminator. A reader that
  // looked only for a NUL would go on into "Author"; the expected title stops at 40.
  const std::string title(44, 'T');  // no NUL within 40
  std::memcpy(s.data() + 16, title.data(), title.size());
  std::memcpy(s.data() + 60, "Author\0", 7);
  std::memcpy(s.data() + 70, "Keys\0", 5);
  // The 0x01 inside the comment is expected back as a space, so the stored text reads "A note".
  std::memcpy(s.data() + 80, "A\x01note\0", 7);
  // Two dates of 8 characters stand back to back with no separator or terminator, so they can be
  // told apart only by length. The first one becomes "Revision Date".
  std::memcpy(s.data() + 90, "03/31/8903/15/89", 16);
  DosDoc d = Doc("Body\r\n");
  d.summary = s;
  DosRun run = WfdinHarness::Get().Import(d.Build());
  ASSERT_EQ(run.result, 0);
  EXPECT_EQ(run.title, std::string(40, 'T'));
  ASSERT_NE(test::ResourceOf(run, 2, "Author"), nullptr);
  // The explicit length 7 takes in the closing NUL, which is part of the stored data; comparing
  // with a plain "Author" would fail.
  EXPECT_EQ(test::ResourceOf(run, 2, "Author")->data, std::string("Author", 7));
  ASSERT_NE(test::ResourceOf(run, 2, "Subject"), nullptr);
  ASSERT_NE(test::ResourceOf(run, 2, "Comment"), nullptr);
  EXPECT_EQ(test::ResourceOf(run, 2, "Comment")->data, std::string("A note", 7));
  ASSERT_NE(test::ResourceOf(run, 2, "Revision Date"), nullptr);
  EXPECT_EQ(test::ResourceOf(run, 2, "Revision Date")->data, std::string("03/31/89", 9));

  // A title of control bytes is none: the closing default names the lorebank.
  std::memcpy(s.data() + 16, "\x01\x02\x03\x04\0", 5);
  // DosDoc holds its own copy of the page, so changing `s` has no effect on the next Build until
  // it is assigned again.
  d.summary = s;
  run = WfdinHarness::Get().Import(d.Build());
  EXPECT_NE(run.title.find("doc.LBK"), std::string::npos) << run.title;
}

TEST(DosImport, PassesCancelAndEngineFailures) {
  REQUIRE_WFDIN();
  DosDoc d = Doc("One\r\nTwo\r\n");
  Bytes s(128, 0);
  test::Poke16(s, 0, 16);
  std::memcpy(s.data() + 16, "A title", 8);
  d.summary = s;
  const Bytes file = d.Build();
  host::ImportOptions levels;
  // A level pass alone creates the heading levels but reads no text into records, although the
  // document has two paragraphs.
  levels.passes = {host::kImportLevels};
  DosRun run = WfdinHarness::Get().Import(file, {}, levels);
  EXPECT_EQ(run.result, 0);
  EXPECT_TRUE(run.records.empty());
  EXPECT_EQ(run.levels.size(), 7u);  // the seven headings
  host::ImportOptions text;
  text.passes = {host::kImportLevels, host::kImportText};
  run = WfdinHarness::Get().Import(file, {}, text);
  EXPECT_EQ(run.result, 0);
  EXPECT_EQ(run.records.size(), 2u);
  EXPECT_NE(run.title, "A title");  // the summary belongs to the full pass
  run = WfdinHarness::Get().Import(file);
  EXPECT_EQ(run.title, "A title");

  host::ImportOptions cancel;
  // The callback answers 5 at the second progress call, when the first paragraph is already a
  // record. Cancelling is not a failure: the result stays 0, that record remains, and the
  // callback's value is reported in the last message.
  cancel.callbacks.cancelAtProgress = 2;
  cancel.callbacks.cancelValue = 5;
  run = WfdinHarness::Get().Import(file, {}, cancel);
  EXPECT_EQ(run.result, 0);
  EXPECT_EQ(run.records.size(), 1u);
  ASSERT_FALSE(run.messages.empty());
  EXPECT_EQ(run.messages.back(), "Error # 5.");
  EXPECT_TRUE(run.openHandles.empty());

  // The engine refusing the second record: a failed import, nothing open.
  for (const uint16_t opcode : {uint16_t{0x705}, uint16_t{0xA0B}, uint16_t{0x700}}) {
    WfdinHarness::Get().engine().FailureInject(opcode, 2, -7);
    host::ImportOptions keep;
    keep.keepOnFailure = true;
    run = WfdinHarness::Get().Import(file, {}, keep);
    // The engine is shared by all tests through the harness, so the injected failure is removed
    // before anything is checked; left in place, it could break a later import.
    WfdinHarness::Get().engine().FailuresClear();
    EXPECT_EQ(run.result, 2) << std::hex << opcode;
    EXPECT_TRUE(run.openHandles.empty()) << std::hex << opcode;
    EXPECT_FALSE(run.messages.empty()) << std::hex << opcode;
  }
}

}  // namespace
}  // namespace lore
