/*
 * Checks how the packets between a WordPerfect header and the document area are read: fonts,
 * initial codes, pictures, summary and style names. The tests get a file as bytes, mostly built in
 * memory and sometimes patched afterwards, and pass it to Parse, which reads the header first
 * because the prefix reader needs it. Expected positions follow from the layout: a header of 16
 * bytes, then index blocks of 50 bytes, each a 10-byte head and four 10-byte entries.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/wordperfect/wp_file_builder.h"
#include "wordperfect/wp_prefix.h"

namespace lore {
namespace {

using test::Bytes;
using test::WpPacket;

// The status starts at -1, which no test expects, so a read that left it unset would fail a status
// check.
struct Parsed {
  int16_t status = -1;
  WpPrefix prefix;
};

// A header that fails to parse is reported but does not stop the read: the fatal ASSERT macros
// cannot be used in a function that returns a value.
Parsed Parse(const Bytes& file) {
  Parsed p;
  WpHeader header;
  EXPECT_EQ(WpHeaderParse(file.data(), file.size(), file.size(), header), 0);
  WpMemorySource source(file.data(), file.size());
  WpInput input(source);
  p.status = WpPrefixRead(input, header, p.prefix);
  return p;
}

// A font list of entries naming pool offsets, with sizes in fiftieths.
Bytes FontList(const std::vector<std::pair<uint16_t, uint16_t>>& entries) {
  // An entry takes 86 bytes, with the offset at 18 and the size at 47, low byte first. A size of
  // 600 is 12 points and is stored as 58 02.
  Bytes b;
  for (auto [offset, size50] : entries) {
    Bytes e(86, 0);
    e[18] = static_cast<uint8_t>(offset);
    e[19] = static_cast<uint8_t>(offset >> 8);
    e[47] = static_cast<uint8_t>(size50);
    e[48] = static_cast<uint8_t>(size50 >> 8);
    test::Append(b, e);
  }
  return b;
}

Bytes Pool(const std::string& names) { return Bytes(names.begin(), names.end()); }

TEST(WpPrefix, FontListReadsNamesFromThePoolWhereverItComes) {
  // The length is given because the text holds NULs, at which a plain conversion would stop.
  // "Courier" and its NUL take 8 bytes, so the second name starts at offset 8.
  const std::string pool = std::string("Courier\0Arial  (TT)\0", 20);
  for (bool listFirst : {false, true}) {
    std::vector<WpPacket> packets = {{7, Pool(pool)}, {15, FontList({{0, 600}, {8, 0}})}};
    if (listFirst) std::swap(packets[0], packets[1]);
    Parsed p = Parse(test::WpFile(packets, {'x'}));
    ASSERT_EQ(p.status, 0);
    EXPECT_EQ(p.prefix.fonts.count, 2u) << listFirst;
    EXPECT_STREQ(p.prefix.fonts.Name(0), "Courier") << listFirst;
    EXPECT_STREQ(p.prefix.fonts.Name(1), "Arial") << listFirst;  // "(" ends it, blanks dropped
    EXPECT_EQ(p.prefix.fonts.sizes[0], 12);
    EXPECT_EQ(p.prefix.fonts.sizes[1], 12);  // size 0 counts as 12 points
  }
}

// The pool holds 60 letters, a NUL and "Cut" at 61 to 63. The long name is cut to leave room for
// its NUL, and the font with offset 500 keeps its place and size although its name is empty.
TEST(WpPrefix, FontNamesStayInsideTheirBufferAndThePool) {
  const std::string longName(60, 'N');
  std::vector<WpPacket> packets = {
      {7, Pool(longName + '\0' + "Cut")},  // the last name has no NUL: the pool ends it
      {15, FontList({{0, 500}, {61, 500}, {500, 500}})}};
  Parsed p = Parse(test::WpFile(packets, {'x'}));
  EXPECT_EQ(std::string(p.prefix.fonts.Name(0)), std::string(kWpFontNameSize - 1, 'N'));
  EXPECT_STREQ(p.prefix.fonts.Name(1), "Cut");
  EXPECT_STREQ(p.prefix.fonts.Name(2), "");  // offset past the pool
  EXPECT_EQ(p.prefix.fonts.sizes[2], 10);
}

TEST(WpPrefix, AtMost255FontsAndNoneWithoutAPool) {
  std::vector<std::pair<uint16_t, uint16_t>> many(300, {0, 600});
  Parsed withPool = Parse(test::WpFile({{7, Pool(std::string("F\0", 2))}, {15, FontList(many)}}, {'x'}));
  EXPECT_EQ(withPool.prefix.fonts.count, 255u);
  EXPECT_STREQ(withPool.prefix.fonts.Name(254), "F");
  EXPECT_FALSE(withPool.prefix.fonts.Has(255));
  Parsed noPool = Parse(test::WpFile({{15, FontList({{0, 600}})}}, {'x'}));
  EXPECT_EQ(noPool.prefix.fonts.count, 0u);
}

TEST(WpPrefix, NotesPositionsOfInitialCodesAndPictures) {
  // Both packets fit in one index block, so their data starts at 16 + 50 = 66 and the second
  // follows the three bytes of the first. The picture count is the first two bytes of its packet,
  // low byte first.
  Parsed p = Parse(test::WpFile({{3, {0xC3, 0x0C, 0xC3}}, {8, {2, 0, 0, 0, 0, 0}}}, {'x'}));
  ASSERT_EQ(p.status, 0);
  EXPECT_EQ(p.prefix.initialCodesPos, 16u + 50u);
  EXPECT_EQ(p.prefix.initialCodesLength, 3u);
  EXPECT_EQ(p.prefix.pictureTablePos, 16u + 50u + 3u);
  EXPECT_EQ(p.prefix.pictureCount, 2);
}

TEST(WpPrefix, SummaryFieldsBoundedByThePacket) {
  // The fixed fields fill 115 bytes: the date, ended here by the NUL at 25, and the title from 26.
  // Blanks are padding, so a blank date reads as empty. The NUL-separated strings follow.
  Bytes packet(115, ' ');
  packet[25] = 0;
  const std::string title = "Annual report";
  std::copy(title.begin(), title.end(), packet.begin() + 26);
  test::AppendText(packet, std::string("Subject\0Author\0Typist\0Abstract", 30));  // no final NUL
  Parsed p = Parse(test::WpFile({{1, packet}}, {'x'}));
  const WpSummary& s = p.prefix.summary;
  EXPECT_TRUE(s.present);
  EXPECT_EQ(s.revisionDate, "");
  EXPECT_EQ(s.title, "Annual report");
  EXPECT_EQ(s.subject, "Subject");
  EXPECT_EQ(s.author, "Author");
  EXPECT_EQ(s.abstract, "Abstract");

  Parsed shortOne = Parse(test::WpFile({{1, Bytes{'1', '9', '9', '3'}}}, {'x'}));
  EXPECT_EQ(shortOne.prefix.summary.revisionDate, "1993");
  EXPECT_EQ(shortOne.prefix.summary.title, "");
  EXPECT_EQ(shortOne.prefix.summary.author, "");
}

TEST(WpPrefix, StylePacketsGiveNamesUnlessUnused) {
  auto style = [](const std::string& name, uint8_t used) {
    Bytes r(22, 0);
    std::copy(name.begin(), name.end(), r.begin());
    r[21] = used;
    return r;
  };
  Bytes deleted = style("Gone", 1);
  deleted[0] = 0x7F;
  // The fifth packet needs a second index block, so "Last" is found only by following the chain.
  // Type 511 still counts as a style and 600 does not.
  Parsed p = Parse(test::WpFile({{257, style("Heading", 1)}, {258, style("Unused", 0)}, {259, deleted},
                                 {600, style("Not a style", 1)}, {511, style("Last", 1)}},
                                {'x'}));
  EXPECT_EQ(p.prefix.styles, (std::vector<std::string>{"Heading", "Last"}));
}

// Hostile chains: each must end, keep what came before the fault, and never
// read outside the file.
TEST(WpPrefix, ChainsEndOnCyclesEndMarksAndBadPositions) {
  // Four packets fill the first block, so the picture table is listed in the second. Breaking the
  // first block's link therefore loses the picture count, while the initial codes are still found.
  Bytes base = test::WpFile({{3, {0xC3, 0x0C, 0xC3}}, {7, Pool("P")}, {6, {}}, {6, {}}, {8, {1, 0}}},
                            {'x', 'y'});
  // The second block starts at 66; its next position is at 66 + 6.
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;
    bool picturesKept;
    int16_t status;
  };
  const Case cases[] = {
      {"intact", 0, 0, true, 0},
      {"second block points at the first", 66 + 6, 16, true, 0},
      {"second block points at itself", 66 + 6, 66, true, 0},
      {"first block points into the document area", 16 + 6, 0x7FFFFFFF, false, 0},
      {"first block points backwards into the header", 16 + 6, 4, false, 0},
  };
  for (const Case& c : cases) {
    Bytes b = base;
    if (c.at) test::Set32(b, c.at, c.value);
    Parsed p = Parse(b);
    EXPECT_EQ(p.status, c.status) << c.what;
    EXPECT_EQ(p.prefix.initialCodesLength, 3u) << c.what;
    EXPECT_EQ(p.prefix.pictureCount, c.picturesKept ? 1 : 0) << c.what;
  }
}

// A chain of more blocks than the cap, each pointing at the next: the walk
// ends at the cap.
TEST(WpPrefix, LongChainsEndAtTheBlockCap) {
  // Ten blocks more than the cap are present and the body starts behind them all, so the count of
  // packets seen shows that the cap ended the walk.
  const size_t blocks = kWpIndexBlockCap + 10;
  Bytes b = test::WpHeaderBytes(static_cast<uint32_t>(16 + 50 * blocks));
  for (size_t i = 0; i < blocks; ++i) {
    Bytes block = {0xFB, 0xFF, 0x05, 0x00, 0x32, 0x00};
    test::Put32(block, static_cast<uint32_t>(16 + 50 * (i + 1)));
    for (int e = 0; e < 4; ++e) {
      test::Put16(block, 6);
      test::Put32(block, 0);
      test::Put32(block, 0);
    }
    test::Append(b, block);
  }
  b.push_back('x');
  Parsed p = Parse(b);
  EXPECT_EQ(p.status, 0);
  EXPECT_EQ(p.prefix.packetsSeen, kWpIndexBlockCap * kWpIndexEntryCount);
}

TEST(WpPrefix, EndMarkStopsTheWalk) {
  Bytes b = test::WpFile({{3, {0xC3, 0x0C, 0xC3}}, {0, {}}, {8, {1, 0}}}, {'x'});
  Parsed p = Parse(b);
  EXPECT_EQ(p.prefix.initialCodesLength, 3u);
  EXPECT_EQ(p.prefix.pictureTablePos, 0u);
}

TEST(WpPrefix, PacketsOutsideTheFileArePassedOver) {
  Bytes b = test::WpFile({{3, {0xC3, 0x0C, 0xC3}}, {8, {1, 0}}}, {'x'});
  // Entry 1 (initial codes): length at 16 + 10 + 2, position at 16 + 10 + 6.
  test::Set32(b, 16 + 10 + 2, 0xFFFFFFF0);
  // The length set above, added to the data position 66, wraps to 50 in 32 bits, which would look
  // like an end inside the file. The position set here lies one byte past the end.
  test::Set32(b, 16 + 20 + 6, static_cast<uint32_t>(b.size()) + 1);
  Parsed p = Parse(b);
  EXPECT_EQ(p.status, 0);
  EXPECT_EQ(p.prefix.initialCodesLength, 0u);
  EXPECT_EQ(p.prefix.pictureTablePos, 0u);
}

TEST(WpPrefix, BodyStartInsideAnIndexBlockIsAReadFailure) {
  // The header holds the body start at byte 4. The value 40 cuts through the block at 16 to 66,
  // while 16 is the end of the header and leaves no index to read.
  Bytes b = test::WpFile({{3, {0xC3, 0x0C, 0xC3}}}, {'x'});
  test::Set32(b, 4, 40);
  EXPECT_EQ(Parse(b).status, 2);
  test::Set32(b, 4, 16);  // no prefix at all
  Parsed none = Parse(b);
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.prefix.initialCodesLength, 0u);
}

TEST(WpPrefix, ReadsTheCorpusPrefixes) {
  const std::filesystem::path file = std::filesystem::path(LORE_CORPUS_DIR) / "wp5/tika_testWordPerfect_5_1.wp";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "corpus not found: " << file;
  std::ifstream in(file, std::ios::binary);
  // The extra parentheses keep this line from being parsed as a function declaration.
  Bytes b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Parsed p = Parse(b);
  ASSERT_EQ(p.status, 0);
  EXPECT_EQ(p.prefix.initialCodesPos, 420u);
  EXPECT_EQ(p.prefix.initialCodesLength, 63u);
  EXPECT_STREQ(p.prefix.fonts.Name(0), "Arial");
  EXPECT_STREQ(p.prefix.fonts.Name(1), "Times New Roman");
  EXPECT_EQ(p.prefix.fonts.sizes[1], 10);
  EXPECT_EQ(p.prefix.summary.author, "Beth Burkhard");
  EXPECT_EQ(p.prefix.summary.title.substr(0, 13), "REPORT TITLE:");
  EXPECT_EQ(p.prefix.pictureTablePos, 648u);
}

}  // namespace
}  // namespace lore
