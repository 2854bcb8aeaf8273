// Documents read back through our own Word for Windows import: the records'
// words in order, and what each token of the lorebank stream carries found
// again in the listing of the imported records, or the form it comes back in
// where Word has no place for it.
#include <gtest/gtest.h>

#include <filesystem>

#include "framework/qrx_listing.h"
#include "tests/wfwin/wfw_import_support.h"
#include "tests/wfwout/wfw_export_support.h"

namespace lore {
namespace {

using namespace wfwtest;
using namespace std::string_literals;
namespace fs = std::filesystem;

const fs::path kCorpus = LORE_CORPUS_DIR;

std::string Listing(const host::RecordView& r) {
  return QrxListing(reinterpret_cast<const uint8_t*>(r.text.data()), r.text.size());
}

// Bookmarks and jump destinations: the export leaves their spans' text out.
std::set<uint32_t> HiddenSpans(WfwHarness& h) {
  std::set<uint32_t> hidden;
  for (const host::DefinitionView& d : h.engine.Definitions(h.bank))
    if (d.kind == 6 || d.kind == 7) hidden.insert(d.id);
  return hidden;
}

size_t Popups(const std::vector<host::RecordView>& records) {
  size_t n = 0;
  for (const host::RecordView& r : records)
    for (size_t at = 0; (at = Listing(r).find("22/4 popup ", at)) != std::string::npos; ++at) ++n;
  return n;
}

// The words before and after, main text first, then the bodies of notes and
// popups in order (every note comes back as a popup). A reader numbers the
// notes again: two words a note (the import's "1." and "(1)") are allowed.
void ExpectWords(const std::vector<host::RecordView>& before, const std::set<uint32_t>& hidden,
                 const std::string& found, size_t notes, const std::string& what) {
  WordMatch m = MatchWords(ExpectedText(before, hidden), found);
  m.found = m.found > 2 * notes ? m.found - 2 * notes : 0;
  std::printf("%-40s %6zu words, %6zu read back, recall %.4f precision %.4f\n", what.c_str(), m.expected,
              m.found, m.recall(), m.precision());
  EXPECT_GT(m.expected, 0u) << what;
  EXPECT_GE(m.recall(), 0.97) << what;
  EXPECT_GE(m.precision(), 0.97) << what;
}

void ExpectSameWords(const std::vector<host::RecordView>& before, const std::set<uint32_t>& hidden,
                     const test::ImportRun& after, const std::string& what) {
  ASSERT_EQ(after.result, 0) << what;
  EXPECT_EQ(after.problems, 0u) << what;
  ExpectWords(before, hidden, ExpectedText(after.records), Popups(after.records), what + " wfwin");
}

// One record per case, its marker word after the token; the imported record
// holding the marker must list `back` before it. Where Word or one of the
// two filters has no place for a value, `back` is the form it returns in.
struct FormatCase {
  const char* what;
  std::string tokens;  // before the marker
  const char* back;    // a listing line before the marker; "" = nothing comes back
};

TEST(WfwReadBack, FormattingComesBackThroughTheImport) {
  WfwHarness h;
  REQUIRE_HARNESS(h);
  const uint32_t courier = h.Resource(3, "Courier New", "");
  CharFormat underlined;
  underlined.attributes = kAttrUnderline;
  underlined.presence = kAttrUnderline;
  const uint32_t emphasis = h.CharStyle("Emph", underlined);
  StyleFormat quote;
  quote.chr.attributes = kAttrItalic;
  quote.para.justify = 2;
  const uint32_t quoteStyle = h.ParaStyle("Quote", quote);
  const std::string on(1, '\x01');
  const std::string border = Word(15) + Word(15) + Word(15) + Word(15) + "\x00\x00\x00\x01"s + std::string(8, '\0');
  const std::string shading = std::string(8, '\0') + "\x00\x00\x00\x01"s + std::string(8, '\0') + "\xC0\xC0\xC0\x01"s;
  const FormatCase cases[] = {
      {"bold", Tok(20, 1, on), "20/1 bold on"},
      {"italic", Tok(20, 2, on), "20/2 italic on"},
      {"underline", Tok(20, 3, on), "20/3 underline on"},
      {"strikeout", Tok(20, 4, on), "20/4 strikeout on"},
      {"hidden", Tok(20, 5, on), "20/5 hidden on"},
      {"outline", Tok(20, 7, on), "20/7 outline on"},
      // Word's character properties have no CD and no shadow bit.
      {"cd", Tok(20, 6, on), ""},
      {"shadow", Tok(20, 8, on), ""},
      // The font by name, in a lorebank of its own: a new id.
      {"font", Tok(20, 9, Id(courier) + "\x03\x00"s), "20/9 font "},
      {"size", Tok(20, 10, Word(480)), "20/10 size 480"},
      {"colour", Tok(20, 11, "\xFF\x00\x00\x01"s), "20/11 color 255 0 0 255"},
      {"raised", Tok(20, 13, Word(120)), "20/13 offset 120"},
      {"lowered", Tok(20, 13, Word(65536 - 120)), "20/13 offset -120"},
      // Word 2 has no character styles: the style's formatting comes back.
      {"character style", CharStyle(emphasis), "20/3 underline on"},
      {"justified", Justify(3), "21/1 justify full"},
      {"centred", Justify(1), "21/1 justify centre"},
      {"indents", Tok(21, 7, Word(720) + Word(360) + Word(65536 - 360)), "21/7 indents left 720 right 360 first -360"},
      {"tabs", Tok(21, 8, Word(1440) + "\x00"s + Word(2880) + "\x01"s + Word(4320) + "\x02"s + Word(5000) + "\x03"s),
       "21/8 tabs 4 1440:00 2880:01 4320:02 5000:03"},
      {"space before", Tok(21, 5, Word(240)), "21/5 space-before 240"},
      {"space after", Tok(21, 6, Word(120)), "21/6 space-after 120"},
      {"width", Tok(21, 4, Word(5000)), "21/4 width 5000"},
      // Line spacing is written at 240 twips a line and read back against
      // the 10-point text; a line height becomes the same spacing sprm.
      {"line spacing", Tok(21, 3, "\x02\x00"s), "21/3 line-spacing 2+102/256"},
      {"line height", Tok(21, 2, Word(480)), "21/3 line-spacing 2+102/256"},
      // A border of 15 twips is written one width step up.
      {"border", Tok(21, 9, border), "21/9 border widths 30 30 30 30 color 0 0 0 255 spacings 0 0 0 0"},
      // Shading in Word's clear pattern shows its background colour.
      {"shading", Tok(21, 9, shading), "shading 192 192 192 255"},
      {"paragraph style", ParaStyle(quoteStyle), "21/0 para-style "},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
  {
    // A paragraph's tokens come before its first byte.
    const std::string lead = "lead" + std::to_string(i) + " ", marker = "marker" + std::to_string(i) + "z tail";
    h.Record(cases[i].tokens[0] == 21 ? cases[i].tokens + lead + marker : lead + cases[i].tokens + marker);
  }
  ASSERT_EQ(h.Export(), 0);
  const test::ImportRun run = test::WfwinHarness::Get().ImportFile(h.output);
  ASSERT_EQ(run.result, 0);
  EXPECT_EQ(run.problems, 0u);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string marker = "marker" + std::to_string(i) + "z";
    std::string listing;
    for (const host::RecordView& r : run.records)
      if (r.text.find(marker) != std::string::npos) listing = Listing(r);
    ASSERT_FALSE(listing.empty()) << cases[i].what << ": no record holds " << marker;
    // Between the lead word and the marker, or before them for a paragraph.
    const size_t at = listing.find(marker);
    const size_t lead = cases[i].tokens[0] == 21 ? 0 : listing.find("\"lead" + std::to_string(i) + " ");
    ASSERT_LT(lead, at) << cases[i].what << "\n" << listing;
    const std::string between = listing.substr(lead, at - lead);
    if (*cases[i].back == '\0') {
      EXPECT_EQ(between.find('\n'), std::string::npos) << cases[i].what << "\n" << listing;
    } else {
      EXPECT_NE(between.find(cases[i].back), std::string::npos) << cases[i].what << "\n" << listing;
    }
  }
  std::string quoteData;
  bool quoteBack = false;
  for (const host::ResourceView& r : run.resources) quoteBack |= r.resourceClass == kClassParaStyle && r.name == "Quote";
  EXPECT_TRUE(quoteBack) << "the paragraph style by its name";
}

// Notes and popups come back as popups, their text in place and plain (a
// footnote's text is written without runs); pictures as objects; a record
// of a level as a paragraph of the style named after the level.
TEST(WfwReadBack, NotesPicturesAndLevels) {
  WfwHarness h;
  REQUIRE_HARNESS(h);
  StyleFormat heading;
  heading.chr.attributes = kAttrBold;
  heading.chr.size = 320;
  const uint32_t level = h.LevelWithStyle("Heading 1", heading);
  const uint32_t metafileClass = h.Resource(4, "Metafile", "\x02\x00"s);
  std::string wmf = "\x08\x00"s + Long(0x9AC6CDD7) + Word(0) + Word(0) + Word(0) + Word(2880) + Word(1440) + Word(1440) +
                    Long(0) + Word(0);
  wmf += "\x01\x00\x09\x00\x00\x03\x0C\x00\x00\x00\x00\x00\x03\x00\x00\x00\x00\x00"s + "\x03\x00\x00\x00\x00\x00"s;
  const uint32_t picture = h.Resource(0x8000, "pic", wmf);
  h.Record("Heading text", level);
  h.Record("with note" + NoteOpen() + "notebody " + Bold(true) + "boldnote" + Bold(false) + "\x0B after");
  h.Record("with popup" + PopupOpen() + "popbody " + NoteOpen() + "innernote\x0B tail\x0B end");
  h.Record("picture " + ObjectToken(metafileClass, picture) + " placeholder " +
           ObjectToken(h.Resource(4, "Bitmap", "\x01\x00"s), 0) + " end");
  ASSERT_EQ(h.Export(), 0);
  const test::ImportRun run = test::WfwinHarness::Get().ImportFile(h.output);
  ASSERT_EQ(run.result, 0);
  ASSERT_EQ(run.records.size(), 4u);
  EXPECT_NE(Listing(run.records[0]).find("21/0 para-style "), std::string::npos);
  const std::string notes = Listing(run.records[1]) + Listing(run.records[2]);
  EXPECT_NE(notes.find("\"with note\"\n22/4 popup style "), std::string::npos) << notes;
  EXPECT_NE(notes.find("  \"1. notebody boldnote\"\n  line\nend-body"), std::string::npos) << notes;
  // Word has no note inside a note: the inner note's text stays in the popup.
  EXPECT_NE(notes.find("  \"2. popbody innernote tail\"\n  line\nend-body"), std::string::npos) << notes;
  EXPECT_NE(notes.find("22/0 link-end\n\" end\""), std::string::npos) << notes;
  const std::string pictures = Listing(run.records[3]);
  EXPECT_NE(pictures.find("\"picture \"\n23/0 object-ref class "), std::string::npos) << pictures;
  EXPECT_NE(pictures.find("\" placeholder \"\n23/0 object-ref class "), std::string::npos) << pictures;
  size_t objects = 0;
  for (const host::ResourceView& r : run.resources) objects += r.name.rfind("Picture @ ", 0) == 0;
  EXPECT_EQ(objects, 2u) << "the metafile and the placeholder, both metafile objects";
  bool headingStyle = false;
  for (const host::ResourceView& r : run.resources)
    headingStyle |= r.resourceClass == kClassParaStyle && r.name == "Heading 1";
  EXPECT_TRUE(headingStyle);
}

// A note's last paragraph end comes back as a break at the end of its popup;
// going out again, that break is the note's end: no empty paragraph is
// added at each round trip.
TEST(WfwReadBack, NotesKeepTheirLinesOverRoundTrips) {
  WfwHarness first;
  REQUIRE_HARNESS(first);
  first.Record("one" + NoteOpen() + "plain body\x0B two" + NoteOpen() + "first\x09second\x0B three" + PopupOpen() +
               "popup\x0A\x0B end");
  ASSERT_EQ(first.Export(), 0);
  const test::ImportRun once = test::WfwinHarness::Get().ImportFile(first.output);
  WfwHarness second;
  REQUIRE_HARNESS(second);
  host::FilterLibrary wfwin;
  std::string error;
  ASSERT_TRUE(wfwin.Load("wfwin", &error)) << error;
  host::ConversionLog log;
  ASSERT_EQ(host::RunImport(second.engine, second.bank, wfwin, first.output, host::ImportOptions(), log), 0);
  ASSERT_EQ(second.Export(), 0);
  const test::ImportRun twice = test::WfwinHarness::Get().ImportFile(second.output);
  ASSERT_EQ(once.result, 0);
  ASSERT_EQ(twice.result, 0);
  std::string onceListing, twiceListing;
  for (const std::string& l : once.listings) onceListing += l;
  for (const std::string& l : twice.listings) twiceListing += l;
  const auto breaks = [](const std::string& l) {
    size_t n = 0;
    for (size_t at = 0; (at = l.find("\n  line\n", at)) != std::string::npos; ++at) ++n;
    return n;
  };
  EXPECT_EQ(breaks(onceListing), 4u) << onceListing;
  EXPECT_EQ(breaks(twiceListing), breaks(onceListing)) << twiceListing;
  EXPECT_NE(onceListing.find("\"2. first\"\n  line\n  \"second\"\n  line\nend-body"), std::string::npos) << onceListing;
}

// Every paragraph end becomes a record of its own; the words come back in
// order, the generated lorebank's and the WordPerfect corpus's.
TEST(WfwReadBack, WordsInOrder) {
  {
    WfwHarness h;
    REQUIRE_HARNESS(h);
    for (int r = 0; r < 40; ++r) {
      std::string text;
      for (int w = 0; w < 60; ++w) {
        const std::string word = "w" + std::to_string(r) + "x" + std::to_string(w);
        text += (w % 4 == 0 ? Bold(true) + word + Bold(false) : word) + " ";
        if (w == 20 && r % 3 == 0) text += NoteOpen() + "note" + std::to_string(r) + " body\x0B ";
        if (w == 40) text += "\x09";
      }
      h.Record(text);
    }
    ASSERT_EQ(h.Export(), 0);
    const test::ImportRun run = test::WfwinHarness::Get().ImportFile(h.output);
    EXPECT_EQ(run.records.size(), 80u);
    ExpectSameWords(h.engine.Records(h.bank), {}, run, "generated");
  }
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
    ASSERT_EQ(h.Export(), 0) << name;
    ExpectSameWords(h.engine.Records(h.bank), HiddenSpans(h), test::WfwinHarness::Get().ImportFile(h.output), name);
    ++files;
  }
  EXPECT_GE(files, 5u);
}

// The Word corpus: each document that imports with 0 is exported and read
// back again, in antiword and in our own import, with its words in order.
TEST(WfwReadBack, WordCorpusRoundTrips) {
  if (!fs::exists(kCorpus / "wfw2")) GTEST_SKIP() << "corpus not found at " << kCorpus;
  host::FilterLibrary wfwin;
  std::string error;
  ASSERT_TRUE(wfwin.Load("wfwin", &error)) << error;
  size_t files = 0;
  for (const char* folder : {"wfw2", "wfw1"}) {
    if (!fs::exists(kCorpus / folder)) continue;
    for (const auto& entry : fs::directory_iterator(kCorpus / folder)) {
      const std::string name = std::string(folder) + "/" + entry.path().filename().string();
      if (name.find(".txt") != std::string::npos || name.find(".tsv") != std::string::npos) continue;
      WfwHarness h;
      REQUIRE_HARNESS(h);
      host::ConversionLog log;
      if (host::RunImport(h.engine, h.bank, wfwin, entry.path().string(), host::ImportOptions(), log) != 0) continue;
      const std::vector<host::RecordView> records = h.engine.Records(h.bank);
      const std::set<uint32_t> hidden = HiddenSpans(h);
      if (MatchWords(ExpectedText(records, hidden), "").expected < 20) continue;
      ASSERT_EQ(h.Export(), 0) << name;
      ExpectSameWords(records, hidden, test::WfwinHarness::Get().ImportFile(h.output), name);
      if (AntiwordInstalled()) ExpectWords(records, hidden, Antiword(h.output), Popups(records), name + " antiword");
      ++files;
    }
  }
  EXPECT_GE(files, 20u);
}

// Hostile streams: whatever the export makes of them imports with 0.
TEST(WfwReadBack, HostileStreamsImportAgain) {
  const std::string cases[] = {
      "cut " + Tok(21, 8, Word(720)).substr(0, 4),
      "unknown " + Tok(20, 15, "\x01\x02\x03\x10\x09"s) + Tok(21, 11, "\x0B\x09"s) + Tok(23, 2, "\x16"s) + " after",
      "note without end " + NoteOpen() + "body " + PopupOpen() + "inner",
      "span " + SpanBegin(99) + "inside\x09still" + Tok(16, 0, "\x10\x10\x10\x10"s) + "x",
      std::string(300, '\x09') + Tok(21, 9, std::string(200, '\xFF')) + "end",
      Tok(22, 4, "\x01"s) + Tok(23, 0, std::string(36, '\xFF')) + "\x0B\x0B\x0B" + Tok(20, 9, "\xFF\xFF\xFF\xFF\x01\x01"s),
  };
  for (const std::string& text : cases) {
    WfwHarness h;
    REQUIRE_HARNESS(h);
    h.Record(text);
    h.Record(text.substr(text.size() / 2));
    ASSERT_EQ(h.Export(), 0);
    const test::ImportRun run = test::WfwinHarness::Get().ImportFile(h.output);
    EXPECT_EQ(run.result, 0) << ::testing::PrintToString(text);
    EXPECT_EQ(run.problems, 0u) << ::testing::PrintToString(text);
    EXPECT_TRUE(run.openHandles.empty());
  }
}

}  // namespace
}  // namespace lore
