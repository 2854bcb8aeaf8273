// Documents read back with antiword: the records' words in order, the notes'
// and popups' after them, bold where the records are bold; lorebanks built
// here and lorebanks of the WordPerfect corpus.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/wfwout/wfw_export_support.h"

namespace lore {
namespace {

using namespace wfwtest;
namespace fs = std::filesystem;

// Each test fills a lorebank in a harness of its own, exports it as a Word document and lets
// antiword turn that document into text or XML. Two tests compare words: the expected side comes
// from the records the engine holds, so whatever an import made of a corpus file is the yardstick,
// not the file itself. The other test looks at the markup and the column antiword gives. Checks on
// the exported bytes confirm that the generated documents are large enough to spread over several
// formatting pages.
const fs::path kCorpus = LORE_CORPUS_DIR;

// Recall drops when words are lost on the way, precision when words are added, and `least` bounds
// both: at 0.97, at least 970 of 1000 expected words must be matched. The figures are printed
// before the checks, so a passing run shows them too.
void ExpectWords(const std::string& expected, const std::string& found, const std::string& what,
                 double least = 0.97) {
  const WordMatch m = MatchWords(expected, found);
  std::printf("%-32s %6zu words, %6zu read back, recall %.4f precision %.4f\n", what.c_str(),
              m.expected, m.found, m.recall(), m.precision());
  EXPECT_GT(m.expected, 0u) << what;
  EXPECT_GE(m.recall(), least) << what << ": " << m.common << " of " << m.expected << " words\n"
                               << found;
  EXPECT_GE(m.precision(), least) << what << ": " << m.common << " of " << m.found << " found";
}

// Enough text and formatting for several character and paragraph pages,
// with notes, popups, a note inside a popup, pictures and spans.
TEST(WfwRoundTrip, GeneratedLorebankReadsBackInAntiword) {
  WfwHarness h;
  REQUIRE_HARNESS(h);
  const uint32_t bookmark = h.Definition(7, "mark");
  const uint32_t field = h.Definition(2, "field");
  // The lengths are given because the data holds zero bytes, at which a plain C string would end.
  const uint32_t metafileClass = h.Resource(4, "Metafile", std::string("\x02\x00", 2));
  const uint32_t bitmapClass = h.Resource(4, "Bitmap", std::string("\x01\x00", 2));
  // The placeable header gives a box of 2880 by 1440 units at 1440 units an inch, so the picture
  // is two inches by one.
  std::string wmf = std::string("\x08\x00", 2) + Long(0x9AC6CDD7) + Word(0) + Word(0) + Word(0) +
                    Word(2880) + Word(1440) + Word(1440) + Long(0) + Word(0);
  // The metafile header claims 0x0C words: its own 18 bytes and the 6 of the end record make 24
  // bytes, or 12 words.
  wmf += std::string("\x01\x00\x09\x00\x00\x03\x0C\x00\x00\x00\x00\x00\x03\x00\x00\x00\x00\x00", 18);
  wmf += std::string("\x03\x00\x00\x00\x00\x00", 6);
  const uint32_t picture = h.Resource(0x8000, "pic", wmf);
  // Bold goes on and off around 14 of the 40 words in each record, 840 bold runs in all. The
  // moduli put a note in 12 records, a popup in 9 and pictures in 6; records 0 and 35 hold both a
  // note and a popup.
  for (int r = 0; r < 60; ++r) {
    std::string text = Justify(static_cast<uint8_t>(r % 4));
    for (int w = 0; w < 40; ++w) {
      const std::string word = "w" + std::to_string(r) + "x" + std::to_string(w);
      text += (w % 3 == 0 ? Bold(true) + word + Bold(false) : word) + " ";
      if (w == 10) text += Italic(true) + "slanted" + Italic(false) + " ";
      if (w == 20 && r % 5 == 0) text += NoteOpen() + "note" + std::to_string(r) + " body\x0B ";
      // The first \x0B closes the inner note and the second the popup, so " tail" belongs to the
      // popup again.
      if (w == 25 && r % 7 == 0)
        text += PopupOpen() + "popup" + std::to_string(r) + " " + NoteOpen() + "inner\x0B" + " tail\x0B ";
      if (w == 30) text += SpanBegin(field) + "fielded" + SpanEnd(field) + " ";
      if (w == 32) text += SpanBegin(bookmark) + SpanEnd(bookmark);
      if (w == 35 && r % 10 == 0) text += ObjectToken(metafileClass, picture) + ObjectToken(bitmapClass, 0);
    }
    // The \x09 ends the first paragraph, which gives every record two.
    text += "\x09second paragraph of record " + std::to_string(r);
    h.Record(text);
  }
  std::vector<uint8_t> d;
  ASSERT_EQ(h.Export(&d), 0);
  EXPECT_TRUE(h.openHandles.empty());
  // Without more than one page of each kind, the test would not reach the steps from one page to
  // the next.
  EXPECT_GT(U16(d, 0x142), 1) << "several character pages";
  EXPECT_GT(U16(d, 0x144), 1) << "several paragraph pages";
  EXPECT_EQ(d[0x0A] & 0x08, 0x08) << "pictures";
  EXPECT_TRUE(TempFilesIn(h.dir.path()).empty());
  const std::string text = Antiword(h.output);
  ASSERT_FALSE(text.empty());
  ExpectWords(ExpectedText(h.engine.Records(h.bank), {bookmark}), text, "generated");
}

// Bold as antiword shows it: a bold run, bold turned off inside a bold
// style, bold across a page boundary; a centred paragraph is centred.
TEST(WfwRoundTrip, BoldAndCentringAsAntiwordShowsThem) {
  WfwHarness h;
  REQUIRE_HARNESS(h);
  StyleFormat boldStyle;
  boldStyle.chr.attributes = kAttrBold;
  const uint32_t strong = h.ParaStyle("Strong", boldStyle);
  h.Record("plain " + Bold(true) + "boldrun" + Bold(false) + " plain");
  h.Record(ParaStyle(strong) + "styled " + Bold(false) + "unbolded" + Bold(true) + " styled");
  h.Record(Justify(1) + "centred");
  std::string many;
  // Italic changes at every word, so each of the 200 words is a run of its own, and the last word
  // leaves italic off.
  for (int i = 0; i < 200; ++i) many += Italic(i % 2 == 0) + "i" + std::to_string(i) + " ";
  h.Record(many + Bold(true) + "across" + many + Bold(false) + "after");
  const std::string xml = h.ExportedText("-x db");
  ASSERT_FALSE(xml.empty());
  EXPECT_NE(xml.find("<emphasis role='bold'>boldrun</emphasis>"), std::string::npos) << xml;
  EXPECT_EQ(xml.find("<emphasis role='bold'>unbolded"), std::string::npos);
  EXPECT_NE(xml.find("<emphasis role='bold'>styled </emphasis>unbolded"), std::string::npos)
      << xml.substr(0, 2000);
  // Bold must end exactly before "after", not run on to the end of the record.
  EXPECT_EQ(xml.find("after</emphasis>"), std::string::npos);
  // The run from "across" to "after" spans character pages and stays bold.
  const size_t across = xml.find("across");
  // The same 200 words also stand before "across" without bold, so the searches start at "across"
  // to reach the bold copy.
  const size_t after = xml.find("after", across);
  ASSERT_NE(across, std::string::npos);
  ASSERT_NE(after, std::string::npos);
  const std::string boldOpen = "<emphasis role='bold'>";
  size_t at = across;
  for (int i = 0; i < 200; ++i) {
    // The ">" ties the match to a word directly behind a tag, and the space keeps "i1" from
    // matching "i10". A failed search gives npos, which the next check stops before it is used as
    // a position.
    at = xml.find(">i" + std::to_string(i) + " ", at);
    ASSERT_LT(at, after) << i;
    // `at` is the ">" that closes the tag, so the 22 characters of the bold tag begin at `at` -
    // 21.
    EXPECT_EQ(xml.compare(at + 1 - boldOpen.size(), boldOpen.size(), boldOpen), 0) << "i" << i;
  }
  EXPECT_GT(wfwtest::U16(testing::Slurp(h.output), 0x142), 1) << "several character pages";
  const std::string text = Antiword(h.output, "-t", 80);
  const size_t centred = text.find("centred");
  ASSERT_NE(centred, std::string::npos);
  const size_t lineStart = text.rfind('\n', centred);
  // With 37 characters before it and 36 after, the seven-letter word fills 80 columns. On the
  // first line there is no newline to find, and the column counts from 0.
  EXPECT_EQ(centred - (lineStart == std::string::npos ? 0 : lineStart + 1), 37u) << text;
}

// The WordPerfect corpus: perfectin's lorebanks, with headers, notes and
// styles of their own, exported and read back.
TEST(WfwRoundTrip, WordPerfectCorpusLorebanks) {
  if (!fs::exists(kCorpus / "wp5")) GTEST_SKIP() << "corpus not found at " << kCorpus;
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(kCorpus / "wp5")) {
    const std::string name = entry.path().filename().string();
    if (name.find(".txt") != std::string::npos) continue;
    WfwHarness h;
    REQUIRE_HARNESS(h);
    host::FilterLibrary perfectin;
    std::string error;
    ASSERT_TRUE(perfectin.Load("perfectin", &error)) << error;
    host::ConversionLog log;
    ASSERT_EQ(host::RunImport(h.engine, h.bank, perfectin, entry.path().string(), host::ImportOptions(), log), 0)
        << name;
    // The export leaves out the text of these spans, so it must not be expected either, or recall
    // would drop.
    std::set<uint32_t> hidden;
    for (const host::DefinitionView& d : h.engine.Definitions(h.bank))
      if (d.kind == 6 || d.kind == 7) hidden.insert(d.id);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(h.Export(&bytes), 0) << name;
    EXPECT_TRUE(h.openHandles.empty()) << name;
    const std::string text = Antiword(h.output);
    ASSERT_FALSE(text.empty()) << name;
    ExpectWords(ExpectedText(h.engine.Records(h.bank), hidden), text, name);
    ++files;
  }
  // A folder that exists but holds hardly any documents must not pass.
  EXPECT_GE(files, 5u);
}

}  // namespace
}  // namespace lore
