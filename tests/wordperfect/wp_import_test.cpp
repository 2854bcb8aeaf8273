// Golden tests of the WordPerfect import: small documents built here, imported
// through FILTERIMPORT, and the lorebank's records listed.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/wordperfect/wp_import_support.h"
#include "wordperfect/wp_reader.h"

namespace lore {
namespace {

using test::Bytes;
using test::ImportRun;
using test::PerfectinHarness;

// Has to be a macro: GTEST_FAIL returns from the function it stands in, so from a helper it would
// leave only the helper and the test would run on without a loaded filter.
#define REQUIRE_HARNESS()                                                            \
  do {                                                                               \
    if (!PerfectinHarness::Get().ready())                                            \
      GTEST_FAIL() << "cannot load the filter: " << PerfectinHarness::Get().error(); \
  } while (0)

Bytes Body(std::initializer_list<Bytes> parts) {
  Bytes b;
  for (const Bytes& p : parts) test::Append(b, p);
  return b;
}
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Puts the record's index before each listing, so the expected text also fixes where records
// break; a record without content still shows, as a bare "[1]" line.
std::string Joined(const ImportRun& run) {
  std::string all;
  for (size_t i = 0; i < run.listings.size(); ++i) all += "[" + std::to_string(i) + "]\n" + run.listings[i];
  return all;
}

struct GoldenCase {
  const char* what;
  Bytes body;
  const char* listing;  // every record, each introduced by [n]
};

// The file comes separately because c.body is only the document area and the caller wraps it with
// the prefix it wants. The checks don't stop at the first failure, so a wrong listing is still
// printed when the result is wrong too.
void CheckGolden(const GoldenCase& c, const Bytes& file) {
  ImportRun run = PerfectinHarness::Get().Import(file);
  EXPECT_EQ(run.result, 0) << c.what;
  EXPECT_TRUE(run.openHandles.empty()) << c.what;
  EXPECT_EQ(run.problems, 0u) << c.what << "\n" << Joined(run);
  EXPECT_EQ(Joined(run), c.listing) << c.what;
}

// Frames the data with the code at both ends, so the size is the data plus 2. The caller must give
// the exact amount for the code: 0xC1 takes 9 bytes in all, hence the seven data bytes in TabCode.
Bytes Fixed(uint8_t code, const Bytes& data) {
  Bytes b = {code};
  test::Append(b, data);
  b.push_back(code);
  return b;
}
Bytes Attr(bool on, uint8_t number) { return Fixed(on ? 0xC3 : 0xC4, {number}); }
Bytes TabCode(uint8_t flags) { return Fixed(0xC1, {flags, 0, 0, 0, 0, 0, 0}); }
// The amount follows the flags with its low byte first and is in WordPerfect units, of which 600
// make 720 twips. The six zeros fill the code up to its 11 bytes.
Bytes IndentCode(uint8_t flags, uint16_t amount) {
  return Fixed(0xC2, {flags, static_cast<uint8_t>(amount), static_cast<uint8_t>(amount >> 8), 0, 0, 0, 0, 0, 0});
}

TEST(WpImport, BreaksSpacesAndHyphens) {
  REQUIRE_HARNESS();
  // A run of n returns gives n-1 paragraph ends and then one new record, so three returns list two
  // "para" lines before [1]. The record is opened even if no text follows. In the page number case
  // 0x0B does two things: it writes the space and moves the number from 1 to 2.
  const GoldenCase cases[] = {
      {"three hard returns: two paragraph ends, one new record",
       Body({Text("ab"), {0x0A, 0x0A, 0x0A}, Text("cd")}), "[0]\n\"ab\"\npara\npara\n[1]\n\"cd\"\n"},
      {"a hard return followed by 0x8C is one run", Body({Text("ab"), {0x0A, 0x8C}, Text("cd")}),
       "[0]\n\"ab\"\npara\n[1]\n\"cd\"\n"},
      {"a file that ends in hard returns", Body({Text("ab"), {0x0A, 0x0A}}), "[0]\n\"ab\"\npara\n[1]\n"},
      {"soft return is a space, none after a hyphen that ended a line",
       Body({Text("a"), {0x0D}, Text("b"), {0xAA, 0x0D}, Text("c"), {0xAA, 0x0B}, Text("d")}),
       "[0]\n\"a b-c-d\"\n"},
      {"hard space and hard hyphen; soft hyphens outside tables give nothing",
       Body({Text("a"), {0xA0}, Text("b"), {0xA9}, Text("c"), {0xAD}, Text("d")}), "[0]\n\"a b-cd\"\n"},
      {"a hard page writes a page break and starts a record", Body({Text("a"), {0x0C}, Text("b")}),
       "[0]\n\"a\"\npage\n[1]\n\"b\"\n"},
      {"page number runs with the soft pages", Body({{0x02, 0x0B, 0x02}}), "[0]\n\"1 2\"\n"},
      {"a column off code starts a record, and no page break inside columns",
       Body({{0x87}, Text("a"), {0x0C}, Text("b"), {0x88}, Text("c")}),
       "[0]\n\"a\"\n[1]\n\"b\"\n[2]\n\"c\"\n"},
  };
  // With no packets there is no index block, so the document area begins right behind the 16-byte
  // header and the body alone decides the output.
  for (const GoldenCase& c : cases) CheckGolden(c, test::WpFile({}, c.body));
}

TEST(WpImport, AttributesSizesAndExtendedCharacters) {
  REQUIRE_HARNESS();
  // Sizes are in twentieths of a point: 12 points are 240, the largest size here doubles that to
  // 480, and 144 is 0.6 of it. Attributes 11 and 14 both end up as the one underline token. Of the
  // eight extended characters four give output; the others leave no placeholder. Attributes still
  // on at a record's end are not withdrawn there but written again at the start of the next
  // record, where the size comes before the offset.
  const GoldenCase cases[] = {
      {"bold on and off", Body({Attr(true, 12), Text("b"), Attr(false, 12), Text("p")}),
       "[0]\n20/1 bold on\n\"b\"\n20/1 bold withdrawn\n\"p\"\n"},
      {"italic, underline (double and single), strikeout, outline, shadow",
       Body({Attr(true, 8), Attr(true, 11), Attr(true, 14), Attr(true, 13), Attr(true, 7), Attr(true, 9),
             Attr(false, 8)}),
       "[0]\n20/2 italic on\n20/3 underline on\n20/3 underline on\n20/4 strikeout on\n20/7 outline on\n"
       "20/8 shadow on\n20/2 italic withdrawn\n"},
      {"sizes scale 12 points without a font list", Body({Attr(true, 0), Attr(true, 4), Attr(false, 4)}),
       "[0]\n20/10 size 480\n20/10 size 144\n20/10 size 240\n"},
      {"superscript: offset and size, then both back", Body({Attr(true, 5), Text("2"), Attr(false, 5)}),
       "[0]\n20/13 offset -60\n20/10 size 144\n\"2\"\n20/10 size 240\n20/13 offset withdrawn\n"},
      {"attribute numbers past 14 give nothing", Body({Attr(true, 15), Attr(false, 200), Text("x")}),
       "[0]\n\"x\"\n"},
      {"extended characters",
       Body({Fixed(0xC0, {26, 1}), Fixed(0xC0, {41, 1}), Fixed(0xC0, {28, 4}), Fixed(0xC0, {127, 0}),
             Fixed(0xC0, {9, 0}), Fixed(0xC0, {0, 12}), Fixed(0xC0, {1, 13}), Fixed(0xC0, {'A', 0})}),
       "[0]\n\"\\xC1\\xE9'A\"\n"},
      {"a record begun while bold is on starts bold", Body({Attr(true, 12), Text("a"), {0x0A}, Text("b")}),
       "[0]\n20/1 bold on\n\"a\"\n[1]\n20/1 bold on\n\"b\"\n"},
      {"superscript carries into the next record", Body({Attr(true, 5), {0x0A}, Text("b")}),
       "[0]\n20/13 offset -60\n20/10 size 144\n[1]\n20/10 size 144\n20/13 offset -60\n\"b\"\n"},
  };
  for (const GoldenCase& c : cases) CheckGolden(c, test::WpFile({}, c.body));
}

// Redline is a span of the "Redline" highlighter that the levels pass makes.
// A record ends its open span and the next one begins it again, so that every
// record holds its spans whole; without the highlighter nothing is written.
TEST(WpImport, RedlineSpansStayInsideTheirRecords) {
  REQUIRE_HARNESS();
  const Bytes file = test::WpFile(
      {}, Body({Attr(true, 10), Text("a"), {0x0A}, Text("b"), Attr(false, 10), Text("c"), Attr(true, 10), Text("d")}));
  ImportRun run = PerfectinHarness::Get().Import(file);
  ASSERT_EQ(run.result, 0);
  EXPECT_EQ(run.problems, 0u) << Joined(run);
  // The engine hands out the id, so it is looked up by name and then built into the expected
  // listing; 0 stands for not found.
  uint32_t redline = 0;
  for (const host::DefinitionView& d : run.definitions)
    if (d.name == "Redline") redline = d.id;
  ASSERT_NE(redline, 0u);
  const std::string span = std::to_string(redline);
  EXPECT_EQ(Joined(run), "[0]\n16/0 span-begin " + span + "\n\"a\"\n16/1 span-end " + span + "\n[1]\n16/0 span-begin " +
                             span + "\n\"b\"\n16/1 span-end " + span + "\n\"c\"\n16/0 span-begin " + span +
                             "\n\"d\"\n16/1 span-end " + span + "\n");

  // Each import gets a fresh lorebank, so the highlighter made by the run above is not there when
  // the levels pass is left out. With no span tokens between them, b, c and d join into one
  // string.
  host::ImportOptions fullOnly;
  fullOnly.passes = {host::kImportFull};
  EXPECT_EQ(Joined(PerfectinHarness::Get().Import(file, fullOnly)), "[0]\n\"a\"\n[1]\n\"bcd\"\n");
}

TEST(WpImport, TabsIndentsAndAlignment) {
  REQUIRE_HARNESS();
  // Flags 0x60 and 0x40 differ in one bit, and only the first counts as flush right and gets a
  // stop of its own; in the same way 0xC0 centres while 0xC8 is a plain tab. An indent of 600
  // units moves the left edge by 720 twips and sets the first line back by as much, so a second
  // one gives left 1440 and first -1440. The right indent of the first code stays at 720 because
  // the second code leaves it alone.
  const GoldenCase cases[] = {
      {"plain tab", Body({Text("a"), TabCode(0x00), Text("b")}), "[0]\n\"a\"\ntab\n\"b\"\n"},
      {"flush right without a tab set adds a right stop at the margin", Body({TabCode(0x60), Text("r")}),
       "[0]\n21/8 tabs 1 32767:02\ntab\n\"r\"\n"},
      {"flush right with dot leader", Body({TabCode(0x70)}), "[0]\n21/8 tabs 1 32767:22\ntab\n"},
      {"a right tab that is not flush right is a tab", Body({TabCode(0x40)}), "[0]\ntab\n"},
      {"centring adds a centre stop", Body({TabCode(0xC0), Text("c")}),
       "[0]\n21/8 tabs 1 32766:01\ntab\n\"c\"\n"},
      {"a centred tab is a tab", Body({TabCode(0xC8)}), "[0]\ntab\n"},
      {"indent: a stop at the indent, a tab, the indents", Body({IndentCode(0, 600), Text("i")}),
       "[0]\n21/8 tabs 1 720:00\ntab\n21/7 indents left 720 right 0 first -720\n\"i\"\n"},
      {"indents add up; both margins; the end of indent clears them",
       Body({IndentCode(1, 600), IndentCode(0, 600), Fixed(0xC6, {0, 0, 0, 0}), TabCode(0x80)}),
       "[0]\n21/8 tabs 1 720:00\ntab\n21/7 indents left 720 right 720 first -720\n"
       "21/8 tabs 2 720:00 1440:00\ntab\n21/7 indents left 1440 right 720 first -1440\n"
       "21/7 indents left 0 right 0 first 0\n"},
      {"a new record starts with an empty working tab set", Body({TabCode(0x60), {0x0A}, TabCode(0x60)}),
       "[0]\n21/8 tabs 1 32767:02\ntab\n[1]\n21/8 tabs 1 32767:02\ntab\n"},
  };
  for (const GoldenCase& c : cases) CheckGolden(c, test::WpFile({}, c.body));
}

TEST(WpImport, WorkingTabSetHoldsAtMost40Stops) {
  REQUIRE_HARNESS();
  Bytes body;
  // The same stop is added again by each code, without merging, so 45 codes would pass the limit
  // of 40. They must stay in one record, as a new record starts with an empty set.
  for (int i = 0; i < 45; ++i) test::Append(body, TabCode(0x60));
  ImportRun run = PerfectinHarness::Get().Import(test::WpFile({}, body));
  ASSERT_EQ(run.result, 0);
  ASSERT_EQ(run.listings.size(), 1u);
  EXPECT_EQ(run.problems, 0u);
  // The blank after the number is part of the search, so that a longer number beginning with 40
  // cannot match.
  EXPECT_NE(run.listings[0].find("tabs 40 "), std::string::npos);
  EXPECT_EQ(run.listings[0].find("tabs 41 "), std::string::npos);
}

TEST(WpImport, CodesThatAreConsumedWithoutOutput) {
  REQUIRE_HARNESS();
  // A framed code counts only if its closing byte is where its length puts it. For 0xC8 that is
  // the fourth byte, here the "d" of "bcd", so just the code itself is dropped and the text
  // survives. A group's length counts the bytes after its four-byte start: a length of 2 skips
  // "xy" and reading goes on at "b", while 0xFFFF points past the end and the rest of the text is
  // lost.
  const GoldenCase cases[] = {
      {"0xFE group", Body({Text("a"), test::WpGroup(0xFE, 1, {'x', 'y'}), Text("b")}), "[0]\n\"ab\"\n"},
      {"a format group without a body", Body({Text("a"), test::WpGroup(0xDE, 1, {'x', 'y', 'z'}), Text("b")}),
       "[0]\n\"ab\"\n"},
      {"a framed 0xC8 code", Body({Text("a"), Fixed(0xC8, {1, 2}), Text("b")}), "[0]\n\"ab\"\n"},
      {"a framed 0xCF code", Body({Text("a"), Fixed(0xCF, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), Text("b")}),
       "[0]\n\"ab\"\n"},
      {"0xC8 without its frame is one byte", Body({Text("a"), {0xC8}, Text("bcd")}), "[0]\n\"abcd\"\n"},
      {"0xCC cut by the end of the file", Body({Text("a"), {0xCC, 'b'}}), "[0]\n\"ab\"\n"},
      {"0xC5 and 0xC7", Body({Fixed(0xC5, {1, 2, 3}), Fixed(0xC7, {1, 2, 3, 4, 5}), Text("x")}),
       "[0]\n\"x\"\n"},
      {"a group too short for its closing bytes is passed over by its length",
       Body({Text("a"), {0xDE, 0x00, 0x02, 0x00, 'x', 'y'}, Text("b")}), "[0]\n\"ab\"\n"},
      {"a group longer than the file ends the pass", Body({Text("a"), {0xD0, 0x00, 0xFF, 0xFF}, Text("bcd")}),
       "[0]\n\"a\"\n"},
      {"control characters of the document are dropped", Body({Text("a"), {0x01, 0x03, 0x09, 0x1F}, Text("b")}),
       "[0]\n\"ab\"\n"},
  };
  for (const GoldenCase& c : cases) CheckGolden(c, test::WpFile({}, c.body));
}

TEST(WpImport, UnknownCodeEndsThePassWithAMessage) {
  REQUIRE_HARNESS();
  // The text and the hard return behind 0xE0 must have no effect: neither "b" nor a second record
  // may appear. The import still reports success, so the message is the one sign that it stopped
  // early.
  ImportRun run = PerfectinHarness::Get().Import(test::WpFile({}, Body({Text("a"), {0xE0}, Text("b"), {0x0A}})));
  EXPECT_EQ(run.result, 0);
  EXPECT_EQ(Joined(run), "[0]\n\"a\"\n");
  EXPECT_TRUE(run.openHandles.empty());
  ASSERT_EQ(run.messages.size(), 1u);
  EXPECT_EQ(run.messages[0], "Help Other token encountered");
}

// With both pass bytes set, the text pass follows the full pass and starts
// afresh after the full pass ended on an unknown code.
TEST(WpImport, TextPassAfterAFullPassThatEndedEarly) {
  REQUIRE_HARNESS();
  host::ImportOptions both;
  // The first entry is a call for the levels alone, the second asks for the full and the text pass
  // in one call. Both passes write to the same lorebank and stop at 0xE0, which is why "a" appears
  // in two records and "b" in none.
  both.passes = {host::kImportLevels, static_cast<uint16_t>(host::kImportFull | host::kImportText)};
  ImportRun run = PerfectinHarness::Get().Import(test::WpFile({}, Body({Text("a"), {0xE0}, Text("b")})), both);
  EXPECT_EQ(run.result, 0);
  EXPECT_EQ(Joined(run), "[0]\n\"a\"\n[1]\n\"a\"\n");
  EXPECT_TRUE(run.openHandles.empty());
}

TEST(WpImport, InitialCodesStartTheFirstRecord) {
  REQUIRE_HARNESS();
  // Packet type 3 holds the initial codes. They run before the document area and write into the
  // same first record, so bold stands ahead of "x" and no extra record appears.
  ImportRun run = PerfectinHarness::Get().Import(test::WpFile({{3, Attr(true, 12)}}, Text("x")));
  EXPECT_EQ(Joined(run), "[0]\n20/1 bold on\n\"x\"\n");
}

// Every pass starts from the new document's own prefix: nothing of an
// earlier import in the same loaded filter carries over.
TEST(WpImport, SecondImportKeepsNothingOfTheFirst) {
  REQUIRE_HARNESS();
  PerfectinHarness& h = PerfectinHarness::Get();
  // Leaves as much behind as it can: bold, superscript, an indent and columns that are never
  // switched off. The harness keeps the filter loaded, so the second import runs in the same
  // library.
  h.Import(test::WpFile({{3, Body({Attr(true, 12), Attr(true, 5), IndentCode(0, 600)})}},
                        Body({{0x87}, Text("x"), Fixed(0xC0, {0, 0})})));
  ImportRun second = h.Import(test::WpFile({{6, Bytes(8, 0)}}, Body({Text("y"), {0x0C}, Text("z")})));
  // The "page" line shows that the columns are gone, since a hard page inside columns writes no
  // page break; the lack of attribute and indent tokens shows the same for the rest.
  EXPECT_EQ(Joined(second), "[0]\n\"y\"\npage\n[1]\n\"z\"\n");
}

TEST(WpImport, HeadersThatAreNotImported) {
  REQUIRE_HARNESS();
  const Bytes good = test::WpFile({{3, Attr(true, 12)}}, Text("x"));
  auto with = [&](size_t at, uint8_t v) {
    Bytes b = good;
    b[at] = v;
    return b;
  };
  // One byte past the end, because a position equal to the file size is still valid and means an
  // empty document area.
  Bytes bodyPastEnd = good;
  test::Set32(bodyPastEnd, 4, static_cast<uint32_t>(good.size()) + 1);
  Bytes bodyInPrefix = good;
  // The single index block fills offsets 16 to 65, so 30 lies behind the header, yet inside the
  // prefix.
  test::Set32(bodyInPrefix, 4, 30);
  struct Case {
    const char* what;
    Bytes file;
    int16_t result;
  };
  // The 4.2 sample is 17 bytes long so that a whole header can be read and found foreign, giving
  // 3. The same start cut to six bytes gives 2, as length is judged before the signature.
  const Case cases[] = {
      {"6.x", with(10, 2), 3},
      {"minor version 2", with(11, 2), 3},
      {"WordPerfect 4.2", Bytes{0xCB, 0x0A, 0x01, 0xF6, 'a', 'b', 'c', 'd', 0x0A, 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l'}, 3},
      {"a short file is a header that cannot be read", Bytes{0xCB, 0x0A, 0x01, 0xF6, 'a', 'b'}, 2},
      {"protected", with(12, 7), 4},
      {"ten bytes", Bytes(good.begin(), good.begin() + 10), 2},
      {"empty", Bytes{}, 2},
      {"document area past the end", bodyPastEnd, 2},
      {"document area inside the prefix", bodyInPrefix, 2},
  };
  // A refused file must leave no trace: no record begun and no handle open, whichever check turned
  // it down.
  for (const Case& c : cases) {
    ImportRun run = PerfectinHarness::Get().Import(c.file);
    EXPECT_EQ(run.result, c.result) << c.what;
    EXPECT_TRUE(run.records.empty()) << c.what;
    EXPECT_TRUE(run.openHandles.empty()) << c.what;
  }
}

TEST(WpImport, LevelsPassMakesTheHeadingLevels) {
  REQUIRE_HARNESS();
  host::ImportOptions levelsOnly;
  levelsOnly.passes = {host::kImportLevels};
  ImportRun run = PerfectinHarness::Get().Import(test::WpFile({}, Text("x")), levelsOnly);
  EXPECT_EQ(run.result, 0);
  EXPECT_TRUE(run.records.empty());
  std::vector<std::string> names;
  // Looks for the five headings by name and ignores their order, so further levels in the lorebank
  // do no harm.
  for (const host::LevelView& l : run.levels) names.push_back(l.name);
  for (int n = 1; n <= 5; ++n)
    EXPECT_NE(std::find(names.begin(), names.end(), "Heading " + std::to_string(n)), names.end()) << n;
}

TEST(WpImport, CancelEndsThePassAndStillSucceeds) {
  REQUIRE_HARNESS();
  host::ImportOptions options;
  // Cancelling keeps what is already written: record "a" is closed and stays, no empty record for
  // "b" is left behind, and the result is 0, unlike after an engine failure.
  options.callbacks.cancelAtProgress = 2;
  ImportRun run = PerfectinHarness::Get().Import(
      test::WpFile({}, Body({Text("a"), {0x0A}, Text("b"), {0x0A}, Text("c")})), options);
  EXPECT_EQ(run.result, 0);
  EXPECT_EQ(Joined(run), "[0]\n\"a\"\n");
  EXPECT_TRUE(run.openHandles.empty());
}

TEST(WpImport, EngineFailureOfARecordRequestIsAFailedImport) {
  REQUIRE_HARNESS();
  PerfectinHarness& h = PerfectinHarness::Get();
  const Bytes file = test::WpFile({}, Body({Text("a"), {0x0A}, Text("b"), {0x0A}, Text("c")}));
  struct Case {
    const char* what;
    uint16_t opcode;
    uint32_t nth;
  };
  // The document has three records, so the nth request picks the record: the second 0x705 opens
  // "b", and the first and third 0x700 close "a" and "c". Handles must be released even when the
  // close itself is what fails.
  const Case cases[] = {
      {"second record new", 0x705, 2}, {"first record close", 0x700, 1}, {"last record close", 0x700, 3}};
  for (const Case& c : cases) {
    h.engine().FailureInject(c.opcode, c.nth, -5);
    ImportRun run = h.Import(file);
    // The engine is shared by all tests through the harness, so a failure left in place would
    // strike a later import.
    h.engine().FailuresClear();
    EXPECT_EQ(run.result, 2) << c.what;
    EXPECT_TRUE(run.openHandles.empty()) << c.what;
  }
}

TEST(WpImport, ProgressRunsFromZeroToAHundred) {
  REQUIRE_HARNESS();
  Bytes body;
  for (int i = 0; i < 20; ++i) test::Append(body, Body({Text("line"), {0x0A}}));
  // The initial codes are read as a range of their own before the document area; the percentage
  // must not fall back when reading moves from one to the other.
  ImportRun run = PerfectinHarness::Get().Import(test::WpFile({{3, Attr(true, 12)}}, body));
  ASSERT_FALSE(run.progress.empty());
  int16_t last = 0;
  for (const host::ConversionLog::Progress& p : run.progress) {
    EXPECT_GE(p.percent, last);
    EXPECT_LE(p.percent, 100);
    last = p.percent;
  }
  EXPECT_EQ(run.progress.front().percent, 0);
  // The last report need not be 100; it only has to show that progress followed the text nearly to
  // its end.
  EXPECT_GE(last, 90);
}

// A prefix with a summary, two styles and a font list.
Bytes PrefixDocument() {
  // Blanks stand for fields that were not filled in. The title is copied in without a terminator
  // and is followed by blanks, which the import has to trim.
  Bytes summary(115, ' ');
  summary[25] = 0;
  const std::string title = "Annual report";
  std::copy(title.begin(), title.end(), summary.begin() + 26);
  // The length is given because the text holds zero bytes, at which a plain string constructor
  // would stop. The four terminated strings take 7, 14, 7 and 15 bytes, 43 in all.
  test::AppendText(summary, std::string("Budget\0Beth Burkhard\0Typist\0Short abstract\0", 43));
  // A style packet of 22 bytes: the name from the start, zeros behind it, and byte 21 set
  // afterwards. A name must stay below 21 characters to keep its terminator, and the copy itself
  // has no bound.
  auto style = [](const std::string& name) {
    Bytes r(22, 0);
    std::copy(name.begin(), name.end(), r.begin());
    r[21] = 1;
    return r;
  };
  return test::WpFile({{1, summary}, {257, style("Quote")}, {258, style("Code")}}, Text("x"));
}

// Takes the first resource that matches both class and name. The data is written only on a match,
// so the caller's string stays unchanged when the answer is false.
bool HasResource(const ImportRun& run, uint16_t cls, const std::string& name, std::string* data = nullptr) {
  for (const host::ResourceView& r : run.resources) {
    if (r.resourceClass == cls && r.name == name) {
      if (data) *data = r.data;
      return true;
    }
  }
  return false;
}

TEST(WpImport, FullPassStoresSummaryTitleAndStyles) {
  REQUIRE_HARNESS();
  ImportRun run = PerfectinHarness::Get().Import(PrefixDocument());
  ASSERT_EQ(run.result, 0);
  EXPECT_EQ(run.title, "Annual report");
  std::string author, subject, abstract;
  EXPECT_TRUE(HasResource(run, 2, "Author", &author));
  // Stored values keep their terminating zero, so the expected strings need explicit lengths: 14
  // is 13 characters plus the zero, and 7 is "Budget" plus its own.
  EXPECT_EQ(author, std::string("Beth Burkhard", 14));
  EXPECT_TRUE(HasResource(run, 2, "Subject", &subject));
  EXPECT_EQ(subject, std::string("Budget", 7));
  EXPECT_TRUE(HasResource(run, 2, "Abstract", &abstract));
  EXPECT_FALSE(HasResource(run, 2, "Revision Date"));  // all blanks
  // The typist's string is in the packet between author and abstract, so it has to be stepped over
  // correctly although no resource comes of it.
  EXPECT_FALSE(HasResource(run, 2, "Typist"));
  EXPECT_TRUE(HasResource(run, 18, "Quote"));
  EXPECT_TRUE(HasResource(run, 18, "Code"));
  // The redline highlighter's style, named by the highlighter's id.
  EXPECT_TRUE(std::any_of(run.resources.begin(), run.resources.end(),
                          [](const host::ResourceView& r) { return r.resourceClass == 21; }));
  // These two are there although the document holds just an "x": they do not wait for a link or a
  // note to need them.
  EXPECT_TRUE(HasResource(run, 19, "JumpLink"));
  EXPECT_TRUE(HasResource(run, 19, "Footnote"));
}

TEST(WpImport, TextPassMakesNoResourcesOfThePrefix) {
  REQUIRE_HARNESS();
  host::ImportOptions textPass;
  // The same document without the full pass: its text still arrives, but the summary, styles and
  // title are left out.
  textPass.passes = {host::kImportLevels, host::kImportText};
  ImportRun run = PerfectinHarness::Get().Import(PrefixDocument(), textPass);
  ASSERT_EQ(run.result, 0);
  EXPECT_EQ(Joined(run), "[0]\n\"x\"\n");
  EXPECT_FALSE(HasResource(run, 2, "Author"));
  EXPECT_FALSE(HasResource(run, 18, "Quote"));
  EXPECT_NE(run.title, "Annual report");
}

// The run of hard returns ends with the initial codes, even where the
// document area follows them directly in the file.
TEST(WpImport, HardReturnRunEndsWithItsRange) {
  REQUIRE_HARNESS();
  // The packet's data is the last thing before the document area, so three 0x0A bytes lie side by
  // side in the file. Read as one run they would give two paragraph ends and one new record; split
  // at the border they give a new record, then one paragraph end and another record.
  const Bytes file = test::WpFile({{3, Body({Attr(true, 12), {0x0A}})}}, Body({{0x0A, 0x0A}, Text("x")}));
  ImportRun run = PerfectinHarness::Get().Import(file);
  EXPECT_EQ(Joined(run), "[0]\n20/1 bold on\n[1]\n20/1 bold on\npara\n[2]\n20/1 bold on\n\"x\"\n");
}

TEST(WpImport, EmptyDocumentArea) {
  REQUIRE_HARNESS();
  // The document area begins at offset 67, which is also the file size, so its length is zero and
  // the progress still has to come out between 0 and 100.
  ImportRun run = PerfectinHarness::Get().Import(test::WpFile({{3, {0x0A}}}, {}));
  EXPECT_EQ(run.result, 0);
  EXPECT_TRUE(run.openHandles.empty());
  for (const host::ConversionLog::Progress& p : run.progress) {
    EXPECT_GE(p.percent, 0);
    EXPECT_LE(p.percent, 100);
  }
}

TEST(WpUnits, ConversionsClampToTheirFields) {
  struct Case {
    uint16_t units;
    uint16_t twips;
  };
  // Twips are units times 6/5 with the fraction dropped: 4 gives 4.8 and so 4, and 54613 gives
  // 65535.6 and so 65535. For 65535 the product is 78642, which is held at the field's limit.
  const Case cases[] = {{0, 0}, {5, 6}, {1200, 1440}, {4, 4}, {54613, 65535}, {65535, 65535}};
  for (const Case& c : cases) EXPECT_EQ(WpUnitsToTwips(c.units), c.twips) << c.units;
  struct SignedCase {
    int32_t units;
    int16_t twips;
  };
  // Negative values are cut towards zero, so -4 gives -4 and not -5. Beyond the range each side
  // stops at its own limit: 40000 would be 48000 and becomes 32767, -40000 becomes -32768.
  const SignedCase signedCases[] = {{-600, -720}, {-4, -4}, {27306, 32767}, {40000, 32767}, {-40000, -32768}};
  for (const SignedCase& c : signedCases) EXPECT_EQ(WpUnitsToTwipsSigned(c.units), c.twips) << c.units;
}

// A heading mark opens the heading bracket; the record's end closes it,
// also when a single hard return writes no paragraph end.
TEST(WpImport, HeadingBracketClosesWithItsRecord) {
  REQUIRE_HARNESS();
  const Bytes heading = test::WpGroup(0xD7, 0, {0x00});
  // The opening and closing bracket list as the same "heading" line, so two of them make one
  // heading. With two returns the closing one must come before the "para".
  const GoldenCase cases[] = {
      {"single hard return", Body({heading, Text("Title"), {0x0A}, Text("next")}),
       "[0]\nheading\n\"Title\"\nheading\n[1]\n\"next\"\n"},
      {"two hard returns", Body({heading, Text("Title"), {0x0A, 0x0A}, Text("next")}),
       "[0]\nheading\n\"Title\"\nheading\npara\n[1]\n\"next\"\n"},
      {"end of the document", Body({heading, Text("Title")}), "[0]\nheading\n\"Title\"\nheading\n"},
  };
  for (const GoldenCase& c : cases) CheckGolden(c, test::WpFile({}, c.body));
  // Imports the first case again because the listing does not show a record's level.
  ImportRun run = PerfectinHarness::Get().Import(test::WpFile({}, cases[0].body));
  ASSERT_EQ(run.records.size(), 2u);
  uint32_t heading1 = 0;
  for (const host::LevelView& l : run.levels)
    if (l.name == "Heading 1") heading1 = l.id;
  EXPECT_NE(heading1, 0u);
  EXPECT_EQ(run.records[0].level, heading1);
  // The level belongs to the heading's record alone; the record after it goes back to 0, which
  // means no level.
  EXPECT_EQ(run.records[1].level, 0u);
}

// Inside a note a hard page writes no page break, and its record start is a
// paragraph end of the note.
TEST(WpImport, HardPageInsideANoteIsAParagraphEnd) {
  REQUIRE_HARNESS();
  Bytes note = {0x00, 0x01, 0x00, 0x00};  // flags, note number 1, no counts
  // The zeros bring the note's own header to 15 bytes; the note's text begins right behind it.
  note.resize(note.size() + 11, 0);
  test::Append(note, Body({Text("one"), {0x0C}, Text("two")}));
  ImportRun run = PerfectinHarness::Get().Import(
      test::WpFile({}, Body({Text("See"), test::WpGroup(0xD6, 0, note), Text(" more")})));
  ASSERT_EQ(run.result, 0);
  // A single listing shows that the hard page inside the note did not start a record in the main
  // text.
  ASSERT_EQ(run.listings.size(), 1u);
  const std::string& l = run.listings[0];
  // Matches through to "end-body", so an additional paragraph end after the note's last word would
  // fail as well. The two leading blanks are the listing's indentation for a nested body.
  EXPECT_NE(l.find("  \"one\"\n  para\n  \"two\"\nend-body\n"), std::string::npos) << l;
  EXPECT_EQ(l.find("page"), std::string::npos) << l;
  EXPECT_EQ(run.problems, 0u);
}

}  // namespace
}  // namespace lore
