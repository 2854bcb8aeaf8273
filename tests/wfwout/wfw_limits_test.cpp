// Limits and results: 255 footnotes, 255 pictures, 255 fonts and styles;
// a short write, a cancel, an output that exists; streams that end inside
// what they open.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "framework/buffered_file.h"
#include "tests/wfwout/wfw_export_support.h"

namespace lore {
namespace {

using namespace wfwtest;
using Bytes = std::vector<uint8_t>;

std::string MainText(const Bytes& d) {
  const uint32_t n = U32(d, 0x34);
  return std::string(d.begin() + 0x180, d.begin() + 0x180 + n);
}

// The 256th note stays in the text: no reference, its body read as text.
TEST(WfwLimits, TwoHundredFiftyFiveFootnotes) {
  WfwHarness h;
  REQUIRE_HARNESS(h);
  std::string text;
  for (int i = 1; i <= 256; ++i) text += "n" + std::to_string(i) + NoteOpen() + "body" + std::to_string(i) + "\x0B";
  h.Record(text + "end");
  Bytes d;
  ASSERT_EQ(h.Export(&d), 0);
  EXPECT_EQ(U16(d, 0x68), 255 * 4 + 4 + 255 * 2);
  EXPECT_EQ(U16(d, 0x6E), (255 + 2) * 4);
  const std::string main = MainText(d);
  EXPECT_EQ(std::count(main.begin(), main.end(), '\x02'), 255);
  EXPECT_NE(main.find("n256body256\x0C" "end"), std::string::npos) << "its end code is a page break";
  // The references point at the reference characters, the texts at the notes.
  const uint32_t refs = U32(d, 0x64);
  EXPECT_EQ(main[U32(d, refs)], '\x02');
  EXPECT_EQ(main[U32(d, refs + 4 * 254)], '\x02');
  const uint32_t texts = U32(d, 0x6A);
  const uint32_t ccpText = U32(d, 0x34);
  EXPECT_EQ(std::string(d.begin() + 0x180 + ccpText + U32(d, texts + 4 * 254), d.begin() + 0x180 + ccpText + U32(d, texts + 4 * 254) + 7),
            "body255");
  EXPECT_EQ(U32(d, texts + 4 * 255), U32(d, 0x38));
  EXPECT_EQ(U32(d, texts + 4 * 256), U32(d, 0x38) + 2);
  const std::string read = Antiword(h.output);
  EXPECT_NE(read.find("body1"), std::string::npos);
  EXPECT_NE(read.find("body255"), std::string::npos);
}

// Pictures: a metafile object from its own data, any other object as the
// placeholder; the 256th and later objects are dropped.
TEST(WfwLimits, PicturesAndTheirLimit) {
  WfwHarness h;
  REQUIRE_HARNESS(h);
  const uint32_t metafileClass = h.Resource(4, "Metafile", std::string("\x02\x00", 2));
  const uint32_t bitmapClass = h.Resource(4, "Bitmap", std::string("\x01\x00", 2));
  const std::string metafile = std::string("\x08\x00", 2) + Long(0x9AC6CDD7) + Word(0) + Word(0) + Word(0) +
                               Word(2880) + Word(1440) + Word(1440) + Long(0) + Word(0) +
                               std::string("\x01\x00\x09\x00\x00\x03\x0C\x00\x00\x00\x00\x00\x03\x00\x00\x00\x00\x00"
                                           "\x03\x00\x00\x00\x00\x00", 24);
  const uint32_t picture = h.Resource(0x8000, "pic", metafile);
  std::string text = "a" + ObjectToken(metafileClass, picture) + "b";
  for (int i = 0; i < 256; ++i) text += ObjectToken(bitmapClass, 0);
  h.Record(text + "c");
  Bytes d;
  ASSERT_EQ(h.Export(&d), 0);
  EXPECT_TRUE(h.openHandles.empty());
  EXPECT_EQ(d[0x0A] & 0x08, 0x08);
  const std::string main = MainText(d);
  EXPECT_EQ(std::count(main.begin(), main.end(), '\x01'), 255);
  EXPECT_EQ(main.substr(0, 3), "a\x01" "b");

  // Each picture character's run carries its picture's file position.
  std::vector<uint32_t> positions;
  for (const PageRun& r : AllRuns(d, false))
    if (r.property.size() == 18 && (r.property[1] & 0x02)) positions.push_back(U32(r.property, 14));
  ASSERT_EQ(positions.size(), 255u);
  const uint32_t first = positions[0];
  EXPECT_EQ(U32(d, first), metafile.size() + 34) << "the metafile's data and the header";
  EXPECT_EQ(U16(d, first + 4), 58);
  EXPECT_EQ(U16(d, first + 6), 8);
  EXPECT_EQ(U16(d, first + 8), 2880);
  EXPECT_EQ(U16(d, first + 10), 1440);
  EXPECT_EQ(U16(d, first + 28), 2880);
  EXPECT_EQ(U16(d, first + 30), 1440);
  EXPECT_EQ(Slice(d, first + 58, 24), Slice(Bytes(metafile.begin(), metafile.end()), 24, 24));
  const uint32_t placeholder = positions[1];
  EXPECT_EQ(placeholder % 4, 0u);
  EXPECT_EQ(U32(d, placeholder), 399u);
  EXPECT_EQ(U16(d, placeholder + 8), 720);
  EXPECT_EQ(U16(d, placeholder + 32), 1000);
  EXPECT_EQ(Slice(d, placeholder + 58, 6), (Bytes{1, 0, 9, 0, 0, 3}));
  EXPECT_EQ(U32(d, placeholder + 58 + 6), 165u);
  EXPECT_EQ(positions[2], placeholder + 400);
  EXPECT_FALSE(Antiword(h.output).empty());
}

// At most 255 fonts and 255 styles: the ones beyond take the first of each.
TEST(WfwLimits, FontAndStyleSlots) {
  WfwHarness h;
  REQUIRE_HARNESS(h);
  std::string text;
  for (int i = 0; i < 256; ++i) {
    const uint32_t font = h.Resource(3, "Font " + std::to_string(i), "");
    text += Tok(20, 9, Id(font) + std::string("\x01\x00", 2)) + "f";
  }
  h.Record(text);
  for (int i = 0; i < 256; ++i) {
    StyleFormat style;
    style.para.justify = 1;
    h.Record(ParaStyle(h.ParaStyle("Style " + std::to_string(i), style)) + "s");
  }
  Bytes d;
  ASSERT_EQ(h.Export(&d), 0);
  const uint32_t fonts = U32(d, 0xB2);
  size_t entries = 0;
  for (size_t at = fonts + 2; at < fonts + U16(d, 0xB6); at += 1u + d[at]) ++entries;
  EXPECT_EQ(entries, 255u);
  const uint32_t stsh = U32(d, 0x5E);
  const uint32_t tableAt = stsh + U16(d, 0x62) - 2 - 2 * 255;
  EXPECT_EQ(U16(d, tableAt), 255) << "the built-in style and 254 of the lorebank's";
  std::vector<uint8_t> stcs;
  for (const PageRun& r : AllRuns(d, true)) stcs.push_back(r.property.empty() ? 0xFF : r.property[0]);
  ASSERT_EQ(stcs.size(), 258u);
  EXPECT_EQ(stcs[254], 254);
  EXPECT_EQ(stcs[255], 0);
  EXPECT_FALSE(Antiword(h.output).empty());
}

// A failed name lookup skips its index: the record before is not written
// a second time.
TEST(WfwLimits, AFailedNameLookupSkipsTheRecord) {
  WfwHarness h;
  REQUIRE_HARNESS(h);
  h.Record("alpha");
  h.Record("beta");
  h.Record("gamma");
  h.engine.FailureInject(0xA0C, 2, -1);
  Bytes d;
  ASSERT_EQ(h.Export(&d), 0);
  h.engine.FailuresClear();
  EXPECT_EQ(MainText(d), "alpha\r\ngamma\r\n");
}

// Streams that end inside what they open end the record cleanly.
TEST(WfwLimits, StreamsEndingInsideTheirTokens) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"inside a bookmark span", "a" + SpanBegin(0xB0) + "hidden" + Bold(true)},
      {"inside a note", "a" + NoteOpen() + "note text"},
      {"inside a popup", "a" + PopupOpen() + "popup" + NoteOpen()},
      {"inside a token", "a" + std::string("\x14\x09\x05\x01", 4)},
      {"inside a long length", "a" + std::string("\x15\x08\x85", 3)},
      {"inside an object", "a" + std::string("\x17\x00\x24\x01\x00", 5)},
  };
  for (const auto& [what, text] : cases) {
    WfwHarness h;
    REQUIRE_HARNESS(h);
    // The span's id byte names the bookmark, whatever id it was given.
    std::string record = text;
    const size_t span = record.find(SpanBegin(0xB0));
    if (span != std::string::npos)
      record.replace(span, 4, SpanBegin(h.Definition(7, "mark")));
    h.Record(record);
    h.Record("next");
    Bytes d;
    ASSERT_EQ(h.Export(&d), 0) << what;
    EXPECT_TRUE(h.openHandles.empty()) << what;
    EXPECT_NE(MainText(d).find("next"), std::string::npos) << what;
    EXPECT_EQ(MainText(d).find("hidden"), std::string::npos) << what;
    EXPECT_FALSE(Antiword(h.output).empty()) << what;
  }
}

TEST(WfwLimits, AnExistingOutputIsRefused) {
  WfwHarness h;
  REQUIRE_HARNESS(h);
  h.Record("text");
  const std::string path = h.dir.Put("there.doc", "keep");
  host::ConversionLog log;
  EXPECT_EQ(host::RunExport(h.engine, h.bank, h.wfwout, path, host::ExportOptions(), log), -101);
  EXPECT_EQ(testing::Slurp(path), (Bytes{'k', 'e', 'e', 'p'}));
}

// A cancel builds no document: no output, no temporaries.
TEST(WfwLimits, ACancelLeavesNothing) {
  WfwHarness h;
  REQUIRE_HARNESS(h);
  for (int i = 0; i < 5; ++i) h.Record("record " + std::to_string(i) + NoteOpen() + "n\x0B");
  host::ExportOptions options;
  options.callbacks.cancelAtProgress = 3;
  EXPECT_EQ(h.Export(nullptr, options), 0);
  EXPECT_FALSE(FileExists(h.output.c_str()));
  EXPECT_TRUE(TempFilesIn(h.dir.path()).empty());
  EXPECT_TRUE(h.openHandles.empty());
}

// A disk that fills up: 2, and the temporaries are gone.
TEST(WfwLimits, AShortWriteGivesTwo) {
  for (const rlim_t limit : {rlim_t{1000}, rlim_t{20000}, rlim_t{70000}}) {
    WfwHarness h;
    REQUIRE_HARNESS(h);
    std::string big;
    for (int i = 0; i < 4000; ++i) big += Bold(i % 2 == 0) + "word" + std::to_string(i) + " ";
    for (int r = 0; r < 4; ++r) h.Record(big + NoteOpen() + big + "\x0B");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      signal(SIGXFSZ, SIG_IGN);
      rlimit l{limit, limit};
      setrlimit(RLIMIT_FSIZE, &l);
      _exit(static_cast<uint8_t>(h.Export()));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2) << "limit " << limit;
    EXPECT_TRUE(TempFilesIn(h.dir.path()).empty()) << "limit " << limit;
  }
}

// An export that ended inside a record leaves nothing to the next one: the
// next export of the same library writes what a first export writes.
TEST(WfwLimits, AnExportAfterAShortWriteStartsAfresh) {
  WfwHarness h;
  REQUIRE_HARNESS(h);
  std::string big;
  for (int i = 0; i < 3000; ++i) big += Bold(i % 2 == 0) + "word" + std::to_string(i) + " ";
  h.Record(big);
  h.Record("second" + NoteOpen() + "note\x0B");
  Bytes clean;
  ASSERT_EQ(h.Export(&clean), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit l{};
    getrlimit(RLIMIT_FSIZE, &l);
    const rlimit saved = l;
    l.rlim_cur = 600;
    setrlimit(RLIMIT_FSIZE, &l);
    const int16_t cut = h.Export();
    setrlimit(RLIMIT_FSIZE, &saved);
    Bytes again;
    const int16_t result = h.Export(&again);
    _exit(cut == 2 && result == 0 && again == clean ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace lore
