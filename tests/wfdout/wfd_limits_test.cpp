// What the writer does at its limits and on failure: the 56 style codes and
// the 220 slots, 255 notes, a document past 8 MB, a style sheet that cannot
// be made, a short write, a cancel, an output that exists, the progress
// calls; and formatting, styles and popups read back through wfdin.
#include <gtest/gtest.h>

#include <algorithm>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/wfdout/wfd_export_support.h"

namespace lore {
namespace {

namespace fs = std::filesystem;
using namespace wfdtest;

std::vector<uint8_t> ParaCodes(const DosLayout& layout) {
  std::vector<uint8_t> codes;
  for (const DosPageRun& r : layout.paraRuns) codes.push_back(r.property.empty() ? 0xFF : r.property[0]);
  return codes;
}

// The first 8 styles take 31 to 38, the next 48 take 40 to 87, every later
// one is a standard paragraph with no sheet entry; the same style keeps its
// code.
TEST(WfdLimits, StyleCodesAndSheetEntries) {
  for (const int styles : {56, 57, 230}) {
    WfwHarness h("wfdout");
    REQUIRE_HARNESS(h);
    std::string text;
    for (int i = 0; i < styles; ++i) {
      const uint32_t id = h.ParaStyle("S" + std::to_string(i), StyleFormat{});
      text += ParaStyle(id) + "p" + std::to_string(i) + "\x09";
      if (i == 0) text += ParaStyle(id) + "again\x09";
    }
    h.Record(text);
    Bytes d;
    ASSERT_EQ(h.Export(&d), 0) << styles;
    const DosLayout layout = DosLayoutCheck(d);
    ASSERT_TRUE(layout.problems.empty()) << Problems(layout);
    const std::vector<uint8_t> codes = ParaCodes(layout);
    // The record's own end adds an empty standard paragraph.
    ASSERT_EQ(codes.size(), static_cast<size_t>(styles + 2));
    EXPECT_EQ(codes.back(), 30 << 1);
    EXPECT_EQ(codes[0], 31 << 1);
    EXPECT_EQ(codes[1], 31 << 1) << "the same style, the same code";
    EXPECT_EQ(codes[8], 38 << 1);
    EXPECT_EQ(codes[9], 40 << 1);
    EXPECT_EQ(codes[56], 87 << 1);
    for (size_t i = 57; i + 1 < codes.size(); ++i) EXPECT_EQ(codes[i], 30 << 1) << i;
    const Bytes sheet = testing::Slurp(h.dir.File(layout.sheetName));
    ASSERT_GE(sheet.size(), 128u);
    EXPECT_EQ(L(sheet, 14), 128u + 32 * 56) << "entries of the 56 coded styles only";
    EXPECT_EQ(sheet[128 + 32 * 55], 87);

    // Back through wfdin: every coded paragraph carries the style named
    // after its slot.
    const test::ImportRun again = Reimport(h.output);
    ASSERT_EQ(again.result, 0);
    const std::string listing = test::AllListings(again);
    EXPECT_NE(listing.find("\"p55\""), std::string::npos);
    size_t styled = 0;
    for (size_t at = listing.find("para-style"); at != std::string::npos; at = listing.find("para-style", at + 1))
      ++styled;
    EXPECT_EQ(styled, 57u) << listing.substr(0, 2000);
    EXPECT_NE(test::ResourceOf(again, kClassParaStyle, "56"), nullptr);
  }
}

// 255 notes become footnotes; the 256th note's text stays in the main text.
TEST(WfdLimits, TwoHundredFiftyFiveNotes) {
  WfwHarness h("wfdout");
  REQUIRE_HARNESS(h);
  std::string text;
  for (int i = 0; i < 256; ++i) text += "w" + std::to_string(i) + NoteOpen() + "n" + std::to_string(i) + "\x0B";
  h.Record(text + PopupOpen() + "inside" + NoteOpen() + "deep\x0B" + "still\x0B" + "end");
  Bytes d;
  ASSERT_EQ(h.Export(&d), 0);
  const DosLayout layout = DosLayoutCheck(d);
  ASSERT_TRUE(layout.problems.empty()) << Problems(layout);
  EXPECT_EQ(layout.footnotes.size(), 255u);
  const std::string main(d.begin() + 128, d.begin() + static_cast<long>(layout.footnotes.front().second + 128));
  EXPECT_NE(main.find("n255"), std::string::npos);
  EXPECT_EQ(main.find("n254"), std::string::npos);
  EXPECT_NE(main.find("inside"), std::string::npos) << "a popup past the table is main text too";
  EXPECT_NE(main.find("end"), std::string::npos);
}

// A note inside a popup: the popup's footnote holds both bodies and ends at
// the popup's own end.
TEST(WfdLimits, NoteInsideAPopup) {
  WfwHarness h("wfdout");
  REQUIRE_HARNESS(h);
  h.Record("before" + PopupOpen() + "outer" + NoteOpen() + "inner\x0B" + "tail\x0B" + "after");
  Bytes d;
  ASSERT_EQ(h.Export(&d), 0);
  const DosLayout layout = DosLayoutCheck(d);
  ASSERT_TRUE(layout.problems.empty()) << Problems(layout);
  ASSERT_EQ(layout.footnotes.size(), 1u);
  const std::string all(d.begin() + 128, d.begin() + static_cast<long>(layout.textEnd));
  EXPECT_EQ(all.substr(0, 14), std::string("before\x05" "after\r\n", 14));
  EXPECT_NE(all.find("outerinnertail\r\n"), std::string::npos);
  const test::ImportRun again = Reimport(h.output);
  ASSERT_EQ(again.result, 0);
  EXPECT_NE(test::AllListings(again).find("22/4 popup"), std::string::npos);
}

// A document of more pages than the header's words can number is not
// written: 2, and the output stays empty.
TEST(WfdLimits, PastEightMegabytesGivesTwo) {
  WfwHarness h("wfdout");
  REQUIRE_HARNESS(h);
  const std::string piece(1 << 20, 'x');
  for (int i = 0; i < 8; ++i) h.Record(piece);
  h.Record(std::string(10000, 'y'));
  Bytes d;
  EXPECT_EQ(h.Export(&d), 2);
  EXPECT_TRUE(d.empty());
  EXPECT_TRUE(TempFilesIn(h.dir.path()).empty());
}

// The sheet goes beside the output and is made only when it is new: an
// existing one is kept, and the document names the normal sheet.
TEST(WfdLimits, StyleSheetThatCannotBeMade) {
  WfwHarness h("wfdout");
  REQUIRE_HARNESS(h);
  h.Record(ParaStyle(h.ParaStyle("A", StyleFormat{})) + "text");
  h.dir.Put("out1.sty", "older");
  Bytes d;
  EXPECT_EQ(h.Export(&d), 2);
  const DosLayout layout = DosLayoutCheck(d);
  EXPECT_TRUE(layout.problems.empty()) << Problems(layout);
  EXPECT_EQ(layout.sheetName, "Normal.sty");
  EXPECT_EQ(testing::Slurp(h.dir.File("out1.sty")), (Bytes{'o', 'l', 'd', 'e', 'r'}));

  // A name the header cannot hold: the normal sheet, and no file.
  const std::string longName(70, 'n');
  const std::string output = h.dir.File(longName + ".doc");
  host::ConversionLog log;
  EXPECT_EQ(host::RunExport(h.engine, h.bank, h.wfwout, output, host::ExportOptions(), log), 2);
  EXPECT_EQ(DosLayoutCheck(testing::Slurp(output)).sheetName, "Normal.sty");
  EXPECT_FALSE(fs::exists(h.dir.File(longName + ".sty")));

  // A folder with a '.' in its name keeps the sheet inside it.
  fs::create_directories(h.dir.File("a.b"));
  const std::string inside = h.dir.File("a.b/report.doc");
  EXPECT_EQ(host::RunExport(h.engine, h.bank, h.wfwout, inside, host::ExportOptions(), log), 0);
  EXPECT_EQ(DosLayoutCheck(testing::Slurp(inside)).sheetName, "report.sty");
  EXPECT_TRUE(fs::exists(h.dir.File("a.b/report.sty")));
  EXPECT_FALSE(fs::exists(h.dir.File("a.sty")));
}

TEST(WfdLimits, ExistingOutputCancelAndProgress) {
  WfwHarness h("wfdout");
  REQUIRE_HARNESS(h);
  for (int i = 0; i < 4; ++i) h.Record(ParaStyle(h.ParaStyle("S" + std::to_string(i), StyleFormat{})) + "r" + NoteOpen() + "n\x0B");
  const std::string path = h.dir.Put("there.doc", "keep");
  host::ConversionLog log;
  EXPECT_EQ(host::RunExport(h.engine, h.bank, h.wfwout, path, host::ExportOptions(), log), -101);
  EXPECT_EQ(testing::Slurp(path), (Bytes{'k', 'e', 'e', 'p'}));

  host::ExportOptions cancel;
  cancel.callbacks.cancelAtProgress = 3;
  EXPECT_EQ(h.Export(nullptr, cancel), 0);
  EXPECT_FALSE(fs::exists(h.output));
  EXPECT_TRUE(TempFilesIn(h.dir.path()).empty());
  EXPECT_TRUE(h.openHandles.empty());

  const std::string done = h.dir.File("done.doc");
  host::ConversionLog progress;
  ASSERT_EQ(host::RunExport(h.engine, h.bank, h.wfwout, done, host::ExportOptions(), progress), 0);
  ASSERT_EQ(progress.progress.size(), 5u);
  EXPECT_EQ(progress.progress.front().percent, 0);
  EXPECT_EQ(progress.progress[2].percent, 50);
  EXPECT_EQ(progress.progress.back().percent, 100);
  EXPECT_EQ(progress.progress.back().count, 4u);
}

// A non-zero answer to the last progress call changes nothing: the
// document is built, and the next export is whole too. While the export
// runs, its four temporaries lie beside the output, not in the current
// folder.
TEST(WfdLimits, LastProgressAnswerAndTemporaries) {
  WfwHarness h("wfdout");
  REQUIRE_HARNESS(h);
  h.Record("one");
  h.Record("two");
  fs::create_directories(h.dir.File("sub"));
  const std::string output = h.dir.File("sub/late.doc");
  host::ExportOptions late;
  late.callbacks.cancelAtProgress = 3;
  size_t beside = 0, here = 0;
  late.callbacks.onProgress = [&](int16_t, uint32_t) {
    beside = std::max(beside, TempFilesIn(h.dir.File("sub")).size());
    here = std::max(here, TempFilesIn(".").size());
  };
  host::ConversionLog log;
  EXPECT_EQ(host::RunExport(h.engine, h.bank, h.wfwout, output, late, log), 0);
  EXPECT_EQ(beside, 4u);
  EXPECT_EQ(here, 0u);
  EXPECT_TRUE(TempFilesIn(h.dir.File("sub")).empty());
  const Bytes first = testing::Slurp(output);
  EXPECT_TRUE(DosLayoutCheck(first).problems.empty());
  EXPECT_EQ(std::string(first.begin() + 128, first.begin() + 138), "one\r\ntwo\r\n");
  Bytes next;
  ASSERT_EQ(h.Export(&next), 0);
  EXPECT_EQ(next, first);
}

// A disk that fills up: 2, the temporaries are gone, and the next export of
// the same library writes what a first export writes.
TEST(WfdLimits, ShortWrites) {
  std::string big;
  for (int i = 0; i < 3000; ++i) big += Bold(i % 2 == 0) + "word" + std::to_string(i) + " ";
  for (const rlim_t limit : {rlim_t{600}, rlim_t{20000}, rlim_t{70000}}) {
    WfwHarness h("wfdout");
    REQUIRE_HARNESS(h);
    for (int r = 0; r < 3; ++r) h.Record(big + NoteOpen() + big + "\x0B");
    Bytes clean;
    ASSERT_EQ(h.Export(&clean), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      signal(SIGXFSZ, SIG_IGN);
      rlimit l{};
      getrlimit(RLIMIT_FSIZE, &l);
      const rlimit saved = l;
      l.rlim_cur = limit;
      setrlimit(RLIMIT_FSIZE, &l);
      const int16_t cut = h.Export();
      const bool tidy = TempFilesIn(h.dir.path()).empty();
      setrlimit(RLIMIT_FSIZE, &saved);
      Bytes again;
      const int16_t result = h.Export(&again);
      _exit(cut != 2 ? 1 : !tidy ? 2 : result != 0 ? 3 : again != clean ? 4 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "limit " << limit;
  }
}

// Character formatting and paragraph formats read back through wfdin on the
// same words.
TEST(WfdLimits, FormattingReadBack) {
  WfwHarness h("wfdout");
  REQUIRE_HARNESS(h);
  h.Record("plain " + Bold(true) + "strong" + Bold(false) + " " + Italic(true) + "slanted" + Italic(false) + " " +
           Tok(20, 3, "\x01") + "under" + Tok(20, 3, "\x00") + " " + Tok(20, 10, Word(480)) + "big" +
           Tok(20, 10, "") + "\x09" + Justify(1) + Tok(21, 7, Word(720) + Word(360) + Word(0)) + "centred");
  Bytes d;
  ASSERT_EQ(h.Export(&d), 0);
  const test::ImportRun again = Reimport(h.output);
  ASSERT_EQ(again.result, 0);
  const std::string l = test::AllListings(again);
  auto before = [&](const std::string& a, const std::string& b) {
    const size_t x = l.find(a), y = l.find(b);
    return x != std::string::npos && y != std::string::npos && x < y;
  };
  EXPECT_TRUE(before("20/1 bold on", "\"strong\"")) << l;
  EXPECT_TRUE(before("\"strong\"", "20/1 bold off")) << l;
  EXPECT_TRUE(before("20/2 italic on", "\"slanted\"")) << l;
  EXPECT_TRUE(before("20/3 underline on", "\"under\"")) << l;
  EXPECT_TRUE(before("20/10 size 480", "\"big\"")) << l;
  EXPECT_TRUE(before("21/1 justify centre", "\"centred\"")) << l;
  EXPECT_TRUE(before("21/7 indents", "\"centred\"")) << l;
}

}  // namespace
}  // namespace lore
