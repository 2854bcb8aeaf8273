// The ascii import end to end: lib/ascii.so against the stand-in engine,
// the records compared with golden listings.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/api/bank_listing.h"
#include "host/api/host_api.h"
#include "tests/ascii/ascii_test_support.h"

namespace lore {
namespace {

using host::ConversionLog;
using host::ImportOptions;

// The records part of a lorebank listing.
std::string RecordsListing(host::HostEngine& engine, const host::Session& bank) {
  // With these sections off the golden strings can begin at the "records" heading, and the fonts,
  // styles and definitions an import adds need no mention in them.
  host::ListingOptions only;
  only.levels = only.definitions = only.resources = only.access = only.properties = false;
  return host::BankListing(engine, bank, only);
}

struct GoldenCase {
  const char* name;
  std::string source;
  // Flag values handed to the import in order. In the cases below 0x01 alone makes no records,
  // 0x02 and 0x04 each make them, and 0x06 carries both of those bits in one value.
  std::vector<uint16_t> passes;
  const char* records;  // the listing's records part
};

// Record headings as the listing writes them.
#define REC(n) "  \"Record " #n "\" level 0 \"Normal Level\"\n"

// One line end inside a paragraph becomes a space and two in a row end the record, whichever of
// CR, LF or CR LF they are. In "a\r\n\r\n\r\nb" the first two end "a"; the third is then a single
// line end at the start of the next record, which gives " b". Sources holding a NUL pass an
// explicit length, because a bare literal would be cut there, and the literals are split after
// \x1b and \x1a so that the letters c and d are not read as further hex digits.
const GoldenCase kGoldenCases[] = {
    {"EmptySourceGivesOneEmptyRecord", "", {0x01, 0x04}, "records\n" REC(1)},
    {"BlankLineEndsAParagraph",
     "one\r\ntwo\r\n\r\nthree\r\n",
     {0x01, 0x04},
     "records\n" REC(1) "    \"one two\"\n" REC(2) "    \"three \"\n"},
    {"TrailingBlankLineGivesAnEmptyRecord",
     "last\r\n\r\n",
     {0x04},
     "records\n" REC(1) "    \"last\"\n" REC(2)},
    {"SecondBlankLineStartsTheNextRecordWithASpace",
     "a\r\n\r\n\r\nb",
     {0x04},
     "records\n" REC(1) "    \"a\"\n" REC(2) "    \" b\"\n"},
    {"LineFeedsEndLines",
     "one\ntwo\n\nthree",
     {0x04},
     "records\n" REC(1) "    \"one two\"\n" REC(2) "    \"three\"\n"},
    {"MixedLineEnds",
     "a\r\nb\nc\rd\n\r\ne\r\rf",
     {0x04},
     "records\n" REC(1) "    \"a b c d\"\n" REC(2) "    \"e\"\n" REC(3) "    \"f\"\n"},
    {"CarriageReturnAtTheEndAddsASpace", "end\r", {0x04}, "records\n" REC(1) "    \"end \"\n"},
    {"FormFeedEndsTheRecordWithAPageBreak",
     "page one\fpage two",
     {0x04},
     "records\n" REC(1) "    \"page one\"\n    page\n" REC(2) "    \"page two\"\n"},
    {"TabsBecomeTabCodes",
     "a\tb\t",
     {0x04},
     "records\n" REC(1) "    \"a\"\n    tab\n    \"b\"\n    tab\n"},
    {"HighBytesPassUnchanged",
     std::string("\x80\xA9\xFF", 3),
     {0x04},
     "records\n" REC(1) "    \"\\x80\\xA9\\xFF\"\n"},
    {"OtherControlBytesAreDropped",
     std::string("a\0b\x1b" "c\x1a" "d\x01\x7f", 9),
     {0x04},
     "records\n" REC(1) "    \"abcd\\x7F\"\n"},
    {"FullAndTextPassTogetherAddOneEmptyRecord",
     "x\r\n\r\ny",
     {0x06},
     "records\n" REC(1) "    \"x\"\n" REC(2) "    \"y\"\n" REC(3)},
    {"TextPassAlone", "x\r\n\r\ny", {0x02}, "records\n" REC(1) "    \"x\"\n" REC(2) "    \"y\"\n"},
    {"LevelsPassAloneMakesNoRecords", "x\r\n\r\ny", {0x01}, "records\n"},
};

class AsciiGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(AsciiGolden, RecordsMatch) {
  const GoldenCase& c = GetParam();
  AsciiHarness h;
  ASSERT_TRUE(h.ready()) << h.problem();
  std::string source = h.dir.Put("source.txt", c.source);
  ImportOptions options;
  options.passes = c.passes;
  ConversionLog log;
  std::vector<std::string> listed;
  EXPECT_EQ(host::RunImport(h.engine, h.bank, h.ascii, source, options, log, &listed), 0);
  EXPECT_EQ(RecordsListing(h.engine, h.bank), c.records);
  // Every record made is in the host's list, once, in order.
  std::vector<std::string> names;
  // Comparing with the bank's own order catches a record that was made but not listed, listed
  // twice, or listed out of place.
  for (const host::RecordView& r : h.engine.Records(h.bank)) names.push_back(r.name);
  EXPECT_EQ(listed, names);
  EXPECT_TRUE(log.messages.empty());
  EXPECT_TRUE(h.engine.OpenHandles(h.bank).empty());
}

INSTANTIATE_TEST_SUITE_P(Sources, AsciiGolden, ::testing::ValuesIn(kGoldenCases),
                         [](const ::testing::TestParamInfo<GoldenCase>& p) {
                           // GoogleTest takes these as parts of test names: they must be unique
                           // within the suite and hold no spaces or punctuation, which is why the
                           // cases are named in one run of letters.
                           return std::string(p.param.name);
                         });

TEST(AsciiImport, FullImportLeavesFontLevelStyleAndTitle) {
  AsciiHarness h;
  ASSERT_TRUE(h.ready()) << h.problem();
  std::string source = h.dir.Put("notes.txt", "x");
  ConversionLog log;
  EXPECT_EQ(host::RunImport(h.engine, h.bank, h.ascii, source, ImportOptions(), log), 0);
  host::ListingOptions opts;
  opts.records = opts.access = false;
  std::string listing = host::BankListing(h.engine, h.bank, opts);
  // The expected title is the source's path with the extension replaced, so notes.txt gives
  // notes.LBK in the same directory. The ids run on from one section to the next: definitions take
  // 2 to 5, the font 6 and the level style 7.
  const std::string expected = "title \"" + h.dir.File("notes.LBK") +
                               "\"\n"
                               "levels\n"
                               "  0 \"Normal Level\"\n"
                               "definitions\n"
                               "  2 note \"\" 1 1 \"\"\n"
                               "  3 popup \"\" 1 1 \"\"\n"
                               "  4 jump destination \"\" 1 1 \"\"\n"
                               "  5 bookmark \"\" 1 1 \"\"\n"
                               "resources\n"
                               "  class 3 fonts\n"
                               "    6 \"Times New Roman\" flag 0, 0 bytes\n"
                               "  class 16 level styles\n"
                               "    7 \"0\" flag 0, 185 bytes\n";
  // Just the beginning is compared, so whatever the listing puts after the resources does not
  // matter here. The size check makes a listing that is too short fail on its own terms first.
  ASSERT_GE(listing.size(), expected.size());
  EXPECT_EQ(listing.substr(0, expected.size()), expected);
  // The level style names the font's id and is otherwise the default.
  auto styles = h.engine.Resources(h.bank, 16);
  ASSERT_EQ(styles.size(), 1u);
  std::string want(185, '\0');
  // This is the font's id from the listing above. If an import came to create one more item before
  // the font, both places would have to change together.
  want[1] = 6;
  want[5] = 1;
  want[7] = static_cast<char>(0xF0);
  want[22] = 1;
  EXPECT_EQ(styles[0].data, want);
}

TEST(AsciiImport, ExistingTitleFontAndLevelStyleStay) {
  AsciiHarness h;
  ASSERT_TRUE(h.ready()) << h.problem();
  auto& api = h.engine.api();
  ASSERT_EQ(api.TitleSet(h.bank.host, "Kept title"), 0);
  host::ResourceView font;
  font.resourceClass = 3;
  // Class and name equal those of the font a full import creates, as do class 16 and "0" for the
  // style below. With other names the import would add its own beside them and the test would
  // prove nothing.
  font.name = "Times New Roman";
  uint32_t fontId = 0;
  ASSERT_EQ(api.ResourceCreate(h.bank.host, font, fontId), 0);
  host::ResourceView style;
  style.resourceClass = 16;
  style.name = "0";
  // Text that cannot be mistaken for the 185-byte default, so an overwrite would show even though
  // the number of styles stayed at one.
  style.data = "old style";
  uint32_t styleId = 0;
  ASSERT_EQ(api.ResourceCreate(h.bank.host, style, styleId), 0);
  std::string source = h.dir.Put("doc.txt", "x");
  ConversionLog log;
  EXPECT_EQ(host::RunImport(h.engine, h.bank, h.ascii, source, ImportOptions(), log), 0);
  EXPECT_EQ(h.engine.Title(h.bank), "Kept title");
  EXPECT_EQ(h.engine.Resources(h.bank, 3).size(), 1u) << "no second font";
  auto styles = h.engine.Resources(h.bank, 16);
  ASSERT_EQ(styles.size(), 1u);
  EXPECT_EQ(styles[0].data, "old style");
}

TEST(AsciiImport, RecordsFollowTheHostsRecord) {
  AsciiHarness h;
  ASSERT_TRUE(h.ready()) << h.problem();
  std::string first, last;
  ASSERT_EQ(h.engine.api().RecordCreate(h.bank.host, "", 0, "first", first), 0);
  ASSERT_EQ(h.engine.api().RecordCreate(h.bank.host, "", 0, "last", last), 0);
  std::string source = h.dir.Put("doc.txt", "p\r\n\r\nq");
  ImportOptions options;
  // Having a record on either side of the insertion point tells inserting from appending: appended
  // records would give first, last, p, q. The variable holds the name RecordCreate handed back,
  // while "first" in the expected list is the record's text.
  options.after = first;
  ConversionLog log;
  EXPECT_EQ(host::RunImport(h.engine, h.bank, h.ascii, source, options, log), 0);
  std::vector<std::string> texts;
  for (const host::RecordView& r : h.engine.Records(h.bank)) texts.push_back(r.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"first", "p", "q", "last"}));
}

TEST(AsciiImport, ProgressReportsPercentAndCount) {
  AsciiHarness h;
  ASSERT_TRUE(h.ready()) << h.problem();
  // Breaks after byte 8 and byte 16 of 20.
  std::string source = h.dir.Put("doc.txt", "aaaa\r\n\r\nbbbb\r\n\r\ncccc");
  ImportOptions options;
  options.passes = {0x04};
  ConversionLog log;
  EXPECT_EQ(host::RunImport(h.engine, h.bank, h.ascii, source, options, log), 0);
  // The final paragraph has no break after it and brings no report of its own, so three records
  // give two reports.
  ASSERT_EQ(log.progress.size(), 2u);
  // 8 of 20 bytes is 40 percent and 16 of 20 is 80. The count trails the break being reported: it
  // is still 0 at the first and 1 at the second.
  EXPECT_EQ(log.progress[0].percent, 40);
  EXPECT_EQ(log.progress[0].count, 0u);
  EXPECT_EQ(log.progress[1].percent, 80);
  EXPECT_EQ(log.progress[1].count, 1u);
}

// Far beyond 21 MB the percentage must not overflow: a sparse file of NULs
// (dropped) with one paragraph break near its end.
TEST(AsciiImport, ProgressOfALargeSourceDoesNotOverflow) {
  AsciiHarness h;
  ASSERT_TRUE(h.ready()) << h.problem();
  std::string path = h.dir.File("large.txt");
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  // Multiplied by 100 this is 4,500,000,000, beyond both the signed and the unsigned 32-bit range,
  // so a percentage worked out in 32 bits would come out wrong.
  const long kBreakAt = 45000000;
  ASSERT_EQ(std::fseek(f, kBreakAt, SEEK_SET), 0);
  std::fputs("a\r\n\r\nbcdefghij", f);
  // The file has to be closed before the import opens it, since the text may still sit in the
  // stdio buffer until then.
  std::fclose(f);
  ImportOptions options;
  options.passes = {0x04};
  ConversionLog log;
  EXPECT_EQ(host::RunImport(h.engine, h.bank, h.ascii, path, options, log), 0);
  ASSERT_EQ(log.progress.size(), 1u);
  // The break ends at byte 45,000,005 of 45,000,014, just short of the whole; the division must
  // round down to 99, not up to 100.
  EXPECT_EQ(log.progress[0].percent, 99);
  std::vector<std::string> texts;
  for (const host::RecordView& r : h.engine.Records(h.bank)) texts.push_back(r.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"a", "bcdefghij"}));
}

TEST(AsciiImport, CancelKeepsTheRecordsMadeSoFar) {
  AsciiHarness h;
  ASSERT_TRUE(h.ready()) << h.problem();
  std::string source = h.dir.Put("doc.txt", "one\r\n\r\ntwo\r\n\r\nthree");
  ImportOptions options;
  // The second report comes at the break after "two", when that record is already complete.
  // "three" is therefore the one that is not made.
  options.callbacks.cancelAtProgress = 2;
  options.callbacks.cancelValue = 7;
  ConversionLog log;
  std::vector<std::string> listed;
  // A cancel is not a failure: the result stays 0 and the callback's value shows up in the message
  // alone.
  EXPECT_EQ(host::RunImport(h.engine, h.bank, h.ascii, source, options, log, &listed), 0);
  std::vector<std::string> texts;
  for (const host::RecordView& r : h.engine.Records(h.bank)) texts.push_back(r.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(listed.size(), 2u);
  EXPECT_EQ(log.messages, (std::vector<std::string>{"Error #7."}));
  EXPECT_TRUE(h.engine.OpenHandles(h.bank).empty());
}

TEST(AsciiImport, SourcesThatCannotBeRead) {
  AsciiHarness h;
  ASSERT_TRUE(h.ready()) << h.problem();
  std::string fifo = h.dir.File("fifo");
  // Nobody writes to this pipe, and a plain blocking open for reading would wait for a writer. An
  // import that did so would hang here instead of returning 2.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    // 1 for a path that does not exist, 2 for one that exists but is a pipe or a directory.
    int16_t result;
  } cases[] = {{h.dir.File("missing.txt"), 1}, {fifo, 2}, {h.dir.path(), 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ConversionLog log;
    EXPECT_EQ(host::RunImport(h.engine, h.bank, h.ascii, c.path, ImportOptions(), log), c.result);
    // The three cases share one bank, so a record left behind by one would also fail those after
    // it.
    EXPECT_TRUE(h.engine.Records(h.bank).empty());
    EXPECT_TRUE(h.engine.OpenHandles(h.bank).empty());
  }
}

TEST(AsciiImport, BinaryJunkIsAValidImport) {
  AsciiHarness h;
  ASSERT_TRUE(h.ready()) << h.problem();
  std::string junk;
  uint32_t x = 12345;
  for (int i = 0; i < 200000; ++i) {
    // Unsigned arithmetic wraps by definition and the seed is fixed, so each run gets the same
    // bytes and a failure can be repeated. The top byte is taken because the low bits of such a
    // generator repeat after short periods.
    x = x * 1103515245u + 12345u;
    junk.push_back(static_cast<char>(x >> 24));
  }
  std::string source = h.dir.Put("junk.bin", junk);
  ConversionLog log;
  EXPECT_EQ(host::RunImport(h.engine, h.bank, h.ascii, source, ImportOptions(), log), 0);
  auto records = h.engine.Records(h.bank);
  // Also keeps the loop below from passing merely because there was nothing to look at.
  EXPECT_GT(records.size(), 1u);
  for (const host::RecordView& r : records) {
    for (char ch : r.text) {
      // Where char is signed, bytes from 0x80 up would be negative and fail the comparison with
      // 32, although the import passes them through.
      auto b = static_cast<uint8_t>(ch);
      ASSERT_TRUE(b >= 32 || b == 8 || b == 11) << "only text, tabs and page breaks";
    }
  }
  EXPECT_TRUE(h.engine.OpenHandles(h.bank).empty());
}

// Line ends whose bytes straddle the edge of the 4096-byte read window.
TEST(AsciiImport, LineEndsAcrossTheWindowEdge) {
  AsciiHarness h;
  ASSERT_TRUE(h.ready()) << h.problem();
  // The tail starts at offset k. At 4092 the four bytes of "\r\n\r\n" just fit before the edge, at
  // 4093 the last falls behind it, at 4095 the first CR is parted from its LF, and at 4097 the
  // whole tail lies beyond.
  for (size_t k = 4092; k <= 4097; ++k) {
    SCOPED_TRACE(k);
    struct Case {
      std::string tail;
      std::vector<std::string> texts;
    } cases[] = {
        {"\r\n\r\nb", {std::string(k, 'a'), "b"}},
        {"\n\nb", {std::string(k, 'a'), "b"}},
        {"\r\nb", {std::string(k, 'a') + " b"}},
        {"\r", {std::string(k, 'a') + " "}},
    };
    for (const Case& c : cases) {
      // Each case gets a bank of its own, so the texts read back are those of this import and not
      // of the cases before it.
      host::Session bank;
      ASSERT_EQ(h.engine.OpenBank(":memory:", bank), 0);
      std::string source = h.dir.Put("edge.txt", std::string(k, 'a') + c.tail);
      ImportOptions options;
      options.passes = {0x04};
      ConversionLog log;
      EXPECT_EQ(host::RunImport(h.engine, bank, h.ascii, source, options, log), 0);
      std::vector<std::string> texts;
      for (const host::RecordView& r : h.engine.Records(bank)) texts.push_back(r.text);
      EXPECT_EQ(texts, c.texts);
      // The harness closes its own bank and knows nothing of this one.
      h.engine.CloseBank(bank);
    }
  }
}

TEST(AsciiImport, BundledSampleImports) {
  AsciiHarness h;
  ASSERT_TRUE(h.ready()) << h.problem();
  ConversionLog log;
  // The path is joined by literal concatenation, so LORE_SOURCE_DIR must expand to a string
  // literal.
  EXPECT_EQ(host::RunImport(h.engine, h.bank, h.ascii, LORE_SOURCE_DIR "/samples/notes.txt",
                            ImportOptions(), log),
            0);
  // The number follows from the sample's text; adding or removing a paragraph there can change it.
  EXPECT_EQ(h.engine.Records(h.bank).size(), 4u);
}

}  // namespace
}  // namespace lore
