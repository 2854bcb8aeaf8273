// The WordPerfect export byte by byte: the prefix and summary of a small
// fixed lorebank, the codes each kind of stream content becomes, header and
// footer groups, and the export's results.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "framework/format_records.h"
#include "framework/qrx_listing.h"
#include "tests/wpexport/wp_export_support.h"
#include "tests/wpexport/wp_structure_check.h"

namespace lore {
namespace {

using test::FileBytes;

// A 16-bit word, low byte first. The braces build the string from two characters, so a zero byte
// is kept.
std::string Wd(uint16_t w) { return std::string{static_cast<char>(w & 0xFF), static_cast<char>(w >> 8)}; }
std::string Zeros(size_t n) { return std::string(n, '\0'); }
// Bytes given as numbers, NULs included.
std::string Bs(std::initializer_list<int> bytes) {
  // Taking ints allows values above 127 in the braces without a narrowing error; the cast keeps
  // the low byte.
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

// A stream token with a one-byte length.
std::string Tok(uint8_t code, uint8_t sub, const std::string& data) {
  // The data must stay under 128 bytes, because a length byte with its high bit set announces a
  // second length byte.
  return std::string{static_cast<char>(code), static_cast<char>(sub),
                     static_cast<char>(data.size())} + data;
}
// A WordPerfect group: code, subfunction, length, data, length, subfunction, code.
std::string Grp(uint8_t code, uint8_t sub, const std::string& data) {
  // The length counts the data and the four bytes behind it: the repeated length, the subfunction
  // and the code. Two zero bytes under D0 06 give D0 06 06 00 00 00 06 00 06 D0.
  const std::string head{static_cast<char>(code), static_cast<char>(sub)};
  const std::string length = Wd(static_cast<uint16_t>(data.size() + 4));
  return head + length + data + length + std::string{static_cast<char>(sub), static_cast<char>(code)};
}
// Attribute n switched on; Off below is its counterpart with C4. The code byte stands on both
// sides of the number.
std::string On(uint8_t n) { return std::string{'\xC3', static_cast<char>(n), '\xC3'}; }
std::string Off(uint8_t n) { return std::string{'\xC4', static_cast<char>(n), '\xC4'}; }
// The fixed part counted by the length is 20 bytes: 16 between the first length and the body, and
// 4 behind the body. A body of "abc" therefore gives a length of 23 in both places.
std::string Note(const std::string& body) {
  const std::string length = Wd(static_cast<uint16_t>(20 + body.size()));
  return "\xD6" + Zeros(1) + length + Zeros(1) + "\x01" + Zeros(2) + Zeros(11) + "\x8D" + body +
         length + Zeros(1) + "\xD6";
}

// The first three constants are bytes of the lorebank stream, the ones after them are WordPerfect
// output. Mixing the two groups up would compare input with output.
const std::string kPara = "\x09";
const std::string kTabByte = "\x08";
const std::string kBodyEnd = "\x0B";
const std::string kCrLf = "\r\n";
const std::string kTab = "\xC1\x02" + Zeros(6) + "\xC1";
const std::string kRelease = "\xC1\x80" + Zeros(6) + "\xC1";

// A font group with the descriptor of no known family, at 10 or 40 points.
std::string FontOther(uint16_t size) { return Grp(0xD1, 1, Zeros(28) + Wd(size) + "P"); }
// The length of 28 is given because the descriptor starts with a zero byte, at which a conversion
// from a plain literal would stop.
const std::string kFamily2 = std::string(
    "\x00\x58\x02\x58\x00\xE4\x1B\x32\x14\xBC\x07\x00\x00\x00\x00\x10\x50\xB1\x00\x8A\x06\x51\x11"
    "\x03\x10\x05\x6A\xF3",
    28);
// Text of 12 points is written as the 10-point font with size attribute 2 on, so this code goes
// with FontOther(500). These strings are built in the order they are defined, so kSize12 and kLeft
// must stay above kPrologue.
const std::string kSize12 = On(2);
const std::string kLeft = Grp(0xD0, 6, Zeros(2));
// What the first text of a lorebank without styles is preceded by: its font
// (id 0), its size of 12 points, left justification.
const std::string kPrologue = FontOther(500) + kSize12 + kLeft;

// The casts keep the bit pattern of negative values: a first-line indent of -720 twips goes into
// the stream as 30 FD.
std::string Indents(int16_t left, int16_t right, int16_t first) {
  return Tok(21, 7, Wd(static_cast<uint16_t>(left)) + Wd(static_cast<uint16_t>(right)) +
                        Wd(static_cast<uint16_t>(first)));
}
// Only the token that opens a note. The note's text must follow it in the stream and end with
// kBodyEnd, or with the record.
const std::string kNoteToken = Tok(21, 10, Zeros(4));

// Positions are in 1/1200 inch from the page edge, so 720 twips become 600 and the margin of 1200
// makes 1800. The stop given as 0x7FFF is expected at 7200, and four more follow it 600 apart. The
// rest of the 40 places are filled with FFFF.
std::string TabSetBlock() {
  std::string block = Zeros(208);
  const uint16_t positions[] = {1800, 2400, 3000, 7200, 7800, 8400, 9000, 9600};
  for (size_t i = 0; i < 40; ++i) {
    const uint16_t p = i < 8 ? positions[i] : 0xFFFF;
    block[100 + 2 * i] = static_cast<char>(p & 0xFF);
    block[101 + 2 * i] = static_cast<char>(p >> 8);
  }
  // Two stops share a byte, the first in the high half. The token's 0x23 becomes 7: 3 for decimal
  // plus 4 for the leader.
  block[180] = '\x12';  // centre, right
  block[181] = '\x70';  // decimal with a leader, and an unknown alignment as left
  return block;
}

// One input and its exact output: the records are stored in this order in a new lorebank, and area
// is the whole expected document area, the prefix left out.
struct CodeCase {
  const char* name;
  std::vector<std::string> records;
  std::string area;
};

// Font, size and justification come out just before the first text, not at the start of the
// record. That is why attribute codes can stand in front of kPrologue, and why a case that changes
// one of the three spells the prologue out with its own value.
std::vector<CodeCase> CodeCases() {
  std::string allOn, allOff;
  for (uint8_t sub = 1; sub <= 8; ++sub) {
    // Eight sub-codes go in, but six codes are expected on each side. They come out in the order
    // of the sub-codes, starting with 12 for bold and 8 for italic.
    allOn += Tok(20, sub, "\x01");
    allOff += Tok(20, sub, Zeros(1));
  }
  // Lengths go from twips to 1/1200 inch by 5/6: a left indent of 720 gives 600 + 1200 = 1800, a
  // right one of 360 gives 1500, and a line height of 7000 gives 5833, rounded down. Line spacing
  // is written in 256ths, so 1.5 is 0x0180, and a spacing of 0 comes out as 1.0. First-line
  // indents become whole tabs: 1440 gives two, 300 none, and -720 a margin release.
  return {
      {"plain text", {"abc"}, kPrologue + "abc"},
      {"two records are separated by one paragraph end", {"a", "b"}, kPrologue + "a" + kCrLf + "b"},
      {"every attribute; hidden and CD have no code",
       {allOn + "x" + allOff + "y"},
       On(12) + On(8) + On(14) + On(13) + On(7) + On(9) + kPrologue + "x" +
           Off(12) + Off(8) + Off(14) + Off(13) + Off(7) + Off(9) + "y"},
      {"sizes on both sides of 440",
       {Tok(20, 10, Wd(200)) + "a" + Tok(20, 10, Wd(480)) + "b" + Tok(20, 10, Wd(240)) + "c"},
       FontOther(500) + kLeft + "a" + FontOther(2000) + On(4) + "b" + FontOther(500) + Off(4) +
           On(2) + "c"},
      {"a font change", {Tok(20, 9, Bs({5, 2, 0})) + "a"},
       Grp(0xD1, 1, kFamily2 + Wd(500) + "P") + kSize12 + kLeft + "a"},
      {"a colour", {Tok(20, 11, Bs({255, 0, 0, 255})) + "r"},
       FontOther(500) + kSize12 + Grp(0xD1, 0, Zeros(3) + "\xFF" + Zeros(2)) + kLeft + "r"},
      {"the four justifications",
       {Tok(21, 1, "\x01") + "c" + kPara + Tok(21, 1, "\x02") + "r" + kPara + Tok(21, 1, "\x03") +
        "f" + kPara + "l"},
       FontOther(500) + kSize12 + Grp(0xD0, 6, Zeros(1) + "\x02") + "c" + kCrLf +
           Grp(0xD0, 6, Zeros(1) + "\x03") + "r" + kCrLf + Grp(0xD0, 6, Zeros(1) + "\x01") + "f" +
           kCrLf + kLeft + "l"},
      {"line spacing 1.5 and 0, a line height past 16-bit products",
       {Tok(21, 3, Wd(0x8001)) + "a" + kPara + Tok(21, 3, Wd(0)) + "b" + kPara +
        Tok(21, 2, Wd(7000)) + "c"},
       kPrologue + Grp(0xD0, 2, Zeros(2) + "\x80\x01") + "a" + kCrLf +
           Grp(0xD0, 2, Zeros(3) + "\x01") + "b" + kCrLf + Grp(0xD0, 0, Zeros(2) + Wd(5833)) +
           Grp(0xD0, 2, Zeros(3) + "\x01") + "c"},
      {"margins measured from the page edge, wide ones too",
       {Indents(720, 360, 0) + "m" + kPara + Indents(6000, 0, 0) + "n"},
       kPrologue + Grp(0xD0, 1, Zeros(4) + Wd(1800) + Wd(1500)) + "m" + kCrLf +
           Grp(0xD0, 1, Zeros(4) + Wd(6200) + Wd(1200)) + "n"},
      {"first-line indents of -720, 300 and 1440 twips",
       {Indents(0, 0, -720) + "a" + kPara + Indents(0, 0, 300) + "b" + kPara +
        Indents(0, 0, 1440) + "c"},
       kPrologue + kRelease + "a" + kCrLf + "b" + kCrLf + kTab + kTab + "c"},
      {"a first-line indent is written at the start of every paragraph",
       {Indents(0, 0, 720) + "a" + kPara + Indents(0, 0, 720) + "b"},
       kPrologue + kTab + "a" + kCrLf + kTab + "b"},
      {"a tab set with centre, right and decimal stops and leaders",
       {Tok(21, 8, Wd(720) + "\x01" + Wd(1440) + "\x02" + Wd(2160) + "\x23" + Wd(0x7FFF) + "\x05") +
        "t" + kTabByte + "u"},
       kPrologue + Grp(0xD0, 4, TabSetBlock()) + "t" + kTab + "u"},
      {"a page break; a code 11 outside notes closes nothing", {"a" + kBodyEnd + "b" + kBodyEnd},
       kPrologue + "a\x0C" + "b\x0C"},
      {"extended characters", {"\xE9\xC1\x85"},
       kPrologue + "\xC0\x29\x01\xC0" + "\xC0\x1A\x01\xC0" + "\xC0\x02\x03\xC0"},
      {"a note becomes a footnote", {"a" + kNoteToken + "abc" + kBodyEnd + "x"},
       kPrologue + "a" + Note("abc") + "x"},
      {"a popup's body becomes a footnote, its anchor follows",
       {Tok(22, 4, Zeros(8)) + "pop" + kBodyEnd + "anchor" + Tok(22, 0, "")},
       kPrologue + Note("pop") + "anchor"},
      {"a note inside a note is one footnote",
       {kNoteToken + "a" + kNoteToken + "b" + kBodyEnd + "c" + kBodyEnd + "d"},
       kPrologue + Note("abc") + "d"},
      {"character tokens inside a note are skipped, after it handled again",
       {kNoteToken + Tok(20, 1, "\x01") + "a" + kBodyEnd + "b" + Tok(20, 1, "\x01") + "c"},
       kPrologue + Note("a") + "b" + On(12) + "c"},
      {"a paragraph end inside a note keeps the paragraph's formats and scan",
       {Tok(21, 1, "\x01") + kNoteToken + "a" + kPara + Tok(21, 1, "\x02") + "b" + kBodyEnd + "c" +
        kPara + "d"},
       FontOther(500) + kSize12 + Grp(0xD0, 6, Zeros(1) + "\x02") + Note("a" + kCrLf + "b") + "c" +
           kCrLf + kLeft + "d"},
      {"a note still open at the record's end closes with it",
       {kNoteToken + "open", "next"}, kPrologue + Note("open") + kCrLf + "next"},
      {"tokens the writer does not convert are consumed whole",
       {Tok(20, 14, "hidden") + "a" + Tok(20, 20, "\x01\x02") + Tok(21, 15, "zz") +
        Tok(23, 5, "qq") + Tok(25, 1, "rr") + "b"},
       kPrologue + "ab"},
      {"jump, query and program links write their anchor text",
       {Tok(22, 1, Zeros(12)) + "J" + Tok(22, 0, "") + Tok(22, 2, Zeros(9) + "q?") + "Q" +
        Tok(22, 0, "") + Tok(22, 5, Zeros(4) + "cmd" + Zeros(1)) + "P" + Tok(22, 0, "")},
       kPrologue + "JQP"},
      {"a token cut by the end of the record", {"a\x14\x01", "b\x15\x8F\xFF"},
       kPrologue + "a" + kCrLf + "b"},
  };
}

using WpExportCodes = test::WpExportTest;

TEST_F(WpExportCodes, StreamContentBecomesTheseCodes) {
  for (const CodeCase& c : CodeCases()) {
    // A new lorebank for each case keeps formats left by one case out of the next one's output.
    host::Session& bank = NewBank();
    for (const std::string& r : c.records) Record(bank, r);
    const std::string file = FileBytes(ExportWp(bank));
    // The structure check and the byte comparison complement each other: the first covers the
    // whole file, prefix included, the second only the document area.
    const wpcheck::Report report = wpcheck::Check(file);
    EXPECT_TRUE(report.ok()) << c.name << "\n" << wpcheck::Problems(report);
    EXPECT_EQ(Area(file), c.area) << c.name;
  }
}

// The prefix of a lorebank with a title, a subject longer than its field,
// an author holding only its NUL and a short abstract.
TEST_F(WpExportCodes, PrefixAndSummaryOfAFixedLorebank) {
  host::Session& bank = NewBank();
  ASSERT_EQ(engine_.api().TitleSet(bank.host, "Ten chars!"), 0);
  Resource(bank, 2, "Subject", std::string(300, 's') + Zeros(1));
  Resource(bank, 2, "Author", Zeros(1));
  Resource(bank, 2, "Abstract", "Abs" + Zeros(1));
  Record(bank, "x");
  const std::string file = FileBytes(ExportWp(bank));

  // The fixed part is 26 bytes of blank date with its NUL, 68 of padded title and 21 of type name,
  // 115 in all. Then come the subject, cut from 300 to 161 characters, two NULs for the empty
  // author and typist, and the abstract.
  const std::string summary = std::string(25, ' ') + Zeros(1) + "Ten chars!" +
                              std::string(58, ' ') + "Kavro Orbel Lorebank" + Zeros(1) +
                              std::string(161, 's') + Zeros(1) + Zeros(2) + "Abs" + Zeros(3) +
                              "\xFF" + Zeros(10) + "\xFF";
  // The index below spells out this size and the positions that follow from it, so a slip in the
  // expected summary shows up here first.
  ASSERT_EQ(summary.size(), 297u);
  // The packets lie back to back behind the one index block: 66 + 8 = 74 for the summary, 74 + 297
  // = 371 for the picture table, and 371 + 2 = 373 for the document area, which the header names.
  const std::string prefix = Bs({0xFF, 'W', 'P', 'C'}) + Wd(373) + Wd(0) + Bs({1, 0x0A, 0, 1}) +
                             Zeros(4) + Bs({0xFB, 0xFF, 5, 0, 50, 0}) + Zeros(4) +
                             Bs({6, 0, 8, 0, 0, 0, 66, 0, 0, 0}) + Bs({1, 0}) + Wd(297) + Wd(0) +
                             Bs({74, 0, 0, 0}) + Bs({8, 0, 2, 0, 0, 0}) + Wd(371) + Wd(0) +
                             Zeros(10) + Bs({8, 0, 0x7C, 0, 0x78, 0, 0, 0}) + summary + Zeros(2);
  EXPECT_EQ(file.substr(0, prefix.size()), prefix);
  EXPECT_EQ(Area(file), kPrologue + "x");
  EXPECT_TRUE(wpcheck::Check(file).ok());
}

TEST_F(WpExportCodes, TitleIsCutOrPaddedToItsField) {
  const struct {
    std::string title;
    std::string field;
  } cases[] = {
      {std::string(70, 't'), std::string(68, 't')},
      {"", std::string(68, ' ')},
  };
  for (const auto& c : cases) {
    host::Session& bank = NewBank();
    // For the empty case the title is never set, so the field of blanks is what an untitled
    // lorebank gets.
    if (!c.title.empty()) {
      ASSERT_EQ(engine_.api().TitleSet(bank.host, c.title), 0);
    }
    const std::string file = FileBytes(ExportWp(bank));
    // The summary starts at 74 and its title 26 bytes further on. A title of 70 characters loses
    // its last two, since the field holds 68.
    EXPECT_EQ(file.substr(74 + 26, 68), c.field);
    // No records: the document area is empty and lies behind the table.
    const wpcheck::Report report = wpcheck::Check(file);
    EXPECT_TRUE(report.ok()) << wpcheck::Problems(report);
    EXPECT_EQ(report.area, file.size());
  }
}

// Only the first paragraph of each; the rest of the header's last read
// does not flow into the footer or the text.
TEST_F(WpExportCodes, HeaderAndFooterGroupsOpenTheDocumentArea) {
  host::Session& bank = NewBank();
  Resource(bank, 5, "Header", "Head" + kPara + "second");
  Resource(bank, 5, "Footer", "Foot");
  Record(bank, "a");
  const std::string file = FileBytes(ExportWp(bank));
  // Both groups start with the same 18 bytes, ahead of the converted text.
  const std::string opening = Zeros(7) + "\x01" + Zeros(10);
  // The header is converted first, so it alone carries the prologue; the footer and the text go on
  // with the formats already in force. "Head" ends with a line end because a paragraph end was
  // read, while "Foot" has none.
  const std::string header = opening + kPrologue + "Head" + kCrLf;
  const std::string footer = opening + "Foot";
  EXPECT_EQ(Area(file), Grp(0xD5, 0, header) + Grp(0xD5, 2, footer) + "a");
  EXPECT_TRUE(wpcheck::Check(file).ok());
}

TEST_F(WpExportCodes, AnOutputThatExistsIsRefused) {
  host::Session& bank = NewBank();
  Record(bank, "a");
  const std::string output = Path("taken.wp");
  test::FileWrite(output, "keep");
  host::ConversionLog log;
  // RunExport is called directly because ExportWp does not hand back the result. The old content
  // must also survive, so the refusal has to come before the file is opened for writing.
  EXPECT_EQ(host::RunExport(engine_, bank, perfectout_, output, {}, log), -101);
  EXPECT_EQ(FileBytes(output), "keep");
}

// A cancel keeps the result 0 and leaves a whole document of what was
// written, without its temporary file.
TEST_F(WpExportCodes, ACancelCompletesTheDocumentSoFar) {
  host::Session& bank = NewBank();
  for (const char* r : {"one", "two", "three"}) Record(bank, r);
  host::ExportOptions options;
  options.callbacks.cancelAtProgress = 2;
  const std::string file = FileBytes(ExportWp(bank, 0, options));
  const wpcheck::Report report = wpcheck::Check(file);
  EXPECT_TRUE(report.ok()) << wpcheck::Problems(report);
  // The paragraph end that separates the first record from the second is already written when the
  // cancel takes effect, so it stays although "two" does not follow.
  EXPECT_EQ(Area(file), kPrologue + "one" + kCrLf);
  // The test's directory holds nothing but what the export made, so counting its entries reveals a
  // temporary file left behind.
  size_t entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir_)) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 1u) << "only the output stays";
}

TEST_F(WpExportCodes, AFailedNameLookupSkipsThatRecord) {
  host::Session& bank = NewBank();
  for (const char* r : {"a", "b", "c"}) Record(bank, r);
  // The second lookup fails, which is the one for "b". The skipped record leaves no empty
  // paragraph: a single line end stands between "a" and "c".
  engine_.FailureInject(0xA0C, 2, -5);
  const std::string file = FileBytes(ExportWp(bank));
  engine_.FailuresClear();
  EXPECT_EQ(Area(file), kPrologue + "a" + kCrLf + "c");
}

TEST_F(WpExportCodes, AFailingRecordCloseEndsTheExportWithTwo) {
  host::Session& bank = NewBank();
  for (const char* r : {"a", "b", "c"}) Record(bank, r);
  const std::string output = Path("closed.wp");
  // The first close fails after "a" has been written. The export stops there with 2, yet the file
  // must still pass the structure check, so the prefix has to be completed on this path too.
  engine_.FailureInject(0x700, 1, -5);
  host::ConversionLog log;
  EXPECT_EQ(host::RunExport(engine_, bank, perfectout_, output, {}, log), 2);
  engine_.FailuresClear();
  const std::string file = FileBytes(output);
  EXPECT_TRUE(wpcheck::Check(file).ok());
  EXPECT_EQ(Area(file), kPrologue + "a" + kCrLf);
}

// A file-size limit makes the writes fall short: the export says 2.
TEST_F(WpExportCodes, AShortWriteGivesTwo) {
  host::Session& bank = NewBank();
  Record(bank, std::string(20000, 'w'));
  const std::string output = Path("short.wp");
  // Output still buffered at the fork would exist in both processes and could be printed twice.
  // The export runs in a child so that the size limit does not touch the test program itself.
  fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default this signal ends the process when a file outgrows its limit. Ignored, it lets the
    // write return short or with an error, which is the case under test.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    host::ConversionLog log;
    // Leaves without running the exit handlers and destructors copied from the parent. An exit
    // status holds 8 bits, so a result of -101 would arrive as 155.
    _exit(host::RunExport(engine_, bank, perfectout_, output, {}, log) & 0xFF);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child ended by a signal has no exit status to compare, so that case must fail here.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
}  // namespace lore

namespace lore {
namespace {

// The records come first, each closed by a line of dashes, then the resources of class 5, which
// hold the header and footer, each behind its name. The expected pieces below rely on that order.
std::string Listing(host::HostEngine& engine, const host::Session& bank) {
  std::string all;
  for (const host::RecordView& r : engine.Records(bank))
    all += QrxListingCheck(reinterpret_cast<const uint8_t*>(r.text.data()), r.text.size()).text +
           "--\n";
  for (const host::ResourceView& r : engine.Resources(bank, 5))
    all += r.name + ": " +
           QrxListingCheck(reinterpret_cast<const uint8_t*>(r.data.data()), r.data.size()).text;
  return all;
}

// Our own import reads the export back: attributes, the font, the note as
// a popup with its text, margins and the first-line indent, header and
// footer.
TEST_F(WpExportCodes, OurImportReadsTheExportBack) {
  host::Session& bank = NewBank();
  Resource(bank, 5, "Header", "Head");
  Resource(bank, 5, "Footer", "Foot");
  Record(bank, Tok(20, 1, "\x01") + "bold" + Tok(20, 1, Zeros(1)) + " " + Tok(20, 2, "\x01") +
                   "italic" + Tok(20, 2, Zeros(1)) + Tok(20, 3, "\x01") + "under" +
                   Tok(20, 3, Zeros(1)) + Tok(20, 9, Bs({5, 2, 0})) + "font" + kNoteToken +
                   "note" + kBodyEnd + "after" + kPara + Indents(720, 360, 720) + "margins" +
                   kPara + "plain");
  const std::string listing = Listing(engine_, ImportFile(ExportWp(bank)));
  // The pieces need not touch, so the listing may hold other lines between them. The note returns
  // as a popup whose text starts with its number, and the first-line indent of 720 returns as a
  // tab with an indent of 0.
  const char* const expected[] = {
      "20/1 bold on\n\"bold\"\n20/1 bold withdrawn\n",
      "20/2 italic on\n\"italic\"\n20/2 italic withdrawn\n",
      "20/3 underline on\n\"under\"\n20/3 underline withdrawn\n",
      "family 2",
      "\"font\"\n22/4 popup",
      "\"1note\"\nend-body\n",
      "\"after ",
      "21/7 indents left 720 right 360 first 0\ntab\n\"margins ",
      "21/7 indents left 0 right 0 first 0\n\"plain\"\n",
      "Header: ",
      "\"Head\"\n",
      "Footer: \"Foot\"\n",
  };
  size_t at = 0;
  for (const char* piece : expected) {
    const size_t found = listing.find(piece, at);
    ASSERT_NE(found, std::string::npos) << piece << "\nin\n" << listing;
    // The search goes on behind the piece just found, so the pieces must appear in this order and
    // one stretch of text cannot serve for two of them.
    at = found + std::strlen(piece);
  }
}

// A 32-bit value as two words, the low one first.
std::string Long(uint32_t l) { return Wd(static_cast<uint16_t>(l)) + Wd(static_cast<uint16_t>(l >> 16)); }

// A figure box (DA 00) naming a picture file, with the size in units.
std::string FigureBox(const std::string& name, uint16_t width, uint16_t height) {
  std::string d = Zeros(117);
  d[2] = '\x0E';
  // Overwrites two bytes in place, so the block keeps its 117 bytes. The width and the height each
  // stand in three places, which must agree.
  auto put = [&](size_t at, uint16_t w) { d.replace(at, 2, Wd(w)); };
  for (size_t at : {4, 34, 103}) put(at, width);
  for (size_t at : {6, 36, 105}) put(at, height);
  put(40, 100);
  put(42, 100);
  d[48] = 2;
  d.replace(49, name.size(), name);
  return Grp(0xDA, 0, d);
}

// Pictures go to files reserved beside the output and become figure boxes;
// an object link becomes a footnote holding the box, or only the box inside
// an open note; a class without a handler leaves its reserved file empty.
TEST_F(WpExportCodes, PicturesBecomeFigureBoxesNamingFilesBesideTheDocument) {
  host::Session& bank = NewBank();
  // A resource of class 4 declares an object class by its number, and the objects themselves are
  // stored under that number. Only 0x8000 has a handler here.
  const uint32_t bitmap = Resource(bank, 4, "Bitmap", Wd(0x8000));
  const uint32_t other = Resource(bank, 4, "Sketch", Wd(0x8001));
  const uint32_t picture = Resource(bank, 0x8000, "P1", "picture bytes");
  const uint32_t sketch = Resource(bank, 0x8001, "S1", "sketch bytes");
  auto objectRef = [](uint32_t cls, uint32_t id, uint16_t w, uint16_t h) {
    return Tok(23, 0, Long(cls) + Long(id) + Wd(w) + Wd(h) + Zeros(24));
  };
  // Unlike the reference above, the link carries no size, so its box is expected at the default of
  // 1200 by 1200.
  auto objectLink = [](uint32_t cls, uint32_t id) {
    return Tok(22, 3, Zeros(8) + Long(cls) + Long(id) + Zeros(1));
  };
  Record(bank, "a" + objectRef(bitmap, picture, 2880, 1440) + "b" +
                   objectRef(other, sketch, 0, 0) + "c" + objectLink(bitmap, picture) + "d" +
                   Tok(22, 0, "") + kNoteToken + "n" + objectLink(bitmap, picture) + "e" +
                   kBodyEnd);
  const std::string output = ExportWp(bank);
  const std::string file = FileBytes(output);
  EXPECT_TRUE(wpcheck::Check(file).ok()) << wpcheck::Problems(wpcheck::Check(file));
  // 2880 by 1440 twips become 2400 by 1200 units. The number 001 went to the sketch, which gets a
  // file but no box, so the link's picture continues at 002.
  const std::string box1 = FigureBox("WPGRP000.000", 2400, 1200);
  const std::string box3 = FigureBox("WPGRP000.002", 1200, 1200);
  const std::string box4 = FigureBox("WPGRP000.003", 1200, 1200);
  const std::string linkNote = Note(box3);
  // The sketch leaves nothing between "b" and "c". The first link makes a footnote of its own; the
  // second stands in an open note and adds only its box, since notes do not nest.
  EXPECT_EQ(Area(file), kPrologue + "a" + box1 + "b" + "c" + linkNote + "d" + Note("n" + box4 + "e"));
  EXPECT_EQ(FileBytes(Path("WPGRP000.000")), "picture bytes");
  EXPECT_EQ(FileBytes(Path("WPGRP000.001")), "") << "no handler for the class: the file stays empty";
  EXPECT_EQ(FileBytes(Path("WPGRP000.002")), "picture bytes");

  const wpcheck::Report report = wpcheck::Check(file);
  EXPECT_EQ(report.figureBoxes, 3u);
  EXPECT_EQ(report.footnotes, 2u);
}

// wpd2text reads the footnotes and the text around them.
TEST_F(WpExportCodes, TheIndependentReaderShowsNotesAndText) {
  host::Session& bank = NewBank();
  Record(bank, "Before" + kNoteToken + "inside the note" + kBodyEnd + " after" + kPara +
                   Tok(22, 4, Zeros(8)) + "popup body" + kBodyEnd + "anchor" + Tok(22, 0, "") +
                   kPara + "caf\xE9");
  // The quotes keep the path one shell argument, and the reader's error output is dropped so that
  // only the text is searched.
  const std::string text = test::CommandOutput("wpd2text '" + ExportWp(bank) + "' 2>/dev/null");
  // The pieces are looked for one by one, without regard to order or layout. The Latin-1 byte E9
  // must come out as the UTF-8 pair C3 A9.
  for (const char* piece : {"Before", "inside the note", "after", "popup body", "anchor",
                            "caf\xC3\xA9"})
    EXPECT_NE(text.find(piece), std::string::npos) << piece << " in\n" << text;
}

// Styles and spans: the level's style, a character style switched on and
// off, a paragraph style of the second paragraph, a highlighter's span, and
// the text a jump destination spans left out.
TEST_F(WpExportCodes, StylesAndSpansFormatTheText) {
  host::Session& bank = NewBank();
  auto styleRecord = [](uint16_t cls, uint8_t justify) {
    StyleFormat format;
    CharFormatInit(format.chr);
    ParaFormatInit(format.para);
    format.para.justify = justify;
    // The record gets its full size for the class before the store, which writes into the string's
    // own buffer.
    std::string record(FormatRecordSizeGet(cls), '\0');
    FormatRecordStore(cls, format, reinterpret_cast<uint8_t*>(&record[0]), record.size());
    return record;
  };
  auto charRecord = [](uint8_t attribute) {
    StyleFormat format;
    CharFormatInit(format.chr);
    format.chr.attributes = attribute;
    // The presence bits name the attributes the style sets, next to the values they take.
    format.chr.presence = attribute;
    std::string record(kCharStyleRecordSize, '\0');
    FormatRecordStore(kClassCharStyle, format, reinterpret_cast<uint8_t*>(&record[0]),
                      record.size());
    return record;
  };
  Resource(bank, kClassLevelStyle, "0", styleRecord(kClassLevelStyle, 1));
  const uint32_t right = Resource(bank, kClassParaStyle, "Right", styleRecord(kClassParaStyle, 2));
  const uint32_t bolder = Resource(bank, kClassCharStyle, "Bolder", charRecord(kAttrBold));
  uint32_t redline = 0, mark = 0;
  ASSERT_EQ(engine_.api().DefinitionCreate(bank.host, {0, 3, "Redline", 1, 0, ""}, redline), 0);
  ASSERT_EQ(engine_.api().DefinitionCreate(bank.host, {0, 6, "", 1, 1, ""}, mark), 0);
  // A highlighter's style is tied to its definition by name: the resource is named with the
  // definition's id in decimal.
  Resource(bank, kClassHighlighterStyle, std::to_string(redline), charRecord(kAttrItalic));
  auto id = [](uint32_t v) { return std::string(1, static_cast<char>(v)); };
  // The helper above writes an id as a single byte. The combined value is below 256 exactly when
  // each of the four ids is.
  ASSERT_LT(right | bolder | redline | mark, 256u);
  Record(bank, "a" + Tok(20, 0, id(bolder)) + "b" + Tok(20, 0, "") + "c" + Tok(16, 0, id(redline)) +
                   "d" + Tok(16, 1, id(redline)) + "e" + Tok(16, 0, id(mark)) + "x" +
                   Tok(16, 1, id(mark)) + "f" + kPara + Tok(21, 0, id(right)) + "g");
  const std::string file = FileBytes(ExportWp(bank));
  // The level style centres the first paragraph and the paragraph style sets the second to the
  // right. Bold (12) covers only "b", italic (8) only the highlighted "d", and the "x" inside the
  // jump destination's span is missing.
  EXPECT_EQ(Area(file), FontOther(500) + kSize12 + Grp(0xD0, 6, Zeros(1) + "\x02") + "a" + On(12) +
                            "b" + Off(12) + "c" + On(8) + "d" + Off(8) + "e" + "f" + kCrLf +
                            Grp(0xD0, 6, Zeros(1) + "\x03") + "g");
}

// Without the engine's work buffer a link is skipped whole; a popup's body
// still becomes its footnote.
TEST_F(WpExportCodes, ALinkWithoutTheWorkBufferIsSkippedWhole) {
  host::Session& bank = NewBank();
  Record(bank, Tok(22, 4, Zeros(8)) + "pop" + kBodyEnd + "anchor" + Tok(22, 0, ""));
  engine_.FailureInject(0x003, 1, -5);
  const std::string file = FileBytes(ExportWp(bank));
  engine_.FailuresClear();
  // The expected area equals that of the popup case in CodeCases, so the missing buffer must cost
  // neither the body nor the anchor.
  EXPECT_EQ(Area(file), kPrologue + Note("pop") + "anchor");
}

}  // namespace
}  // namespace lore
