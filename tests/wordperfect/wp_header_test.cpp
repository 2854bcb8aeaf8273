/*
 * Checks how a WordPerfect header is classified, with hand-built 64-byte files and with the corpus
 * where it is present. The hand-built cases patch or shorten a valid file, hand the bytes to
 * WpHeaderParse and compare the result: 0 is accepted, 2 is too short or has a bad document-area
 * position, 3 is foreign and 4 is encrypted.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/wordperfect/wp_file_builder.h"
#include "wordperfect/wp_header.h"

namespace lore {
namespace {

using test::Bytes;

int16_t Classify(const Bytes& b) {
  WpHeader h;
  return WpHeaderParse(b.data(), b.size(), b.size(), h);
}

// Patches its own copy, so one valid file can serve a whole table of cases; the offset must lie
// inside the bytes.
Bytes WithByte(Bytes b, size_t at, uint8_t v) {
  b[at] = v;
  return b;
}

// The header points at offset 16, so the 48 filler bytes are the document area.
Bytes SixtyFourByteFile(uint8_t minor = 1) {
  Bytes b = test::WpHeaderBytes(16, minor);
  b.resize(64, 'x');
  return b;
}

TEST(WpHeader, ClassifiesHandBuiltHeaders) {
  struct Case {
    const char* what;
    Bytes file;
    int16_t expected;
  };
  const Bytes good = SixtyFourByteFile();
  const Case cases[] = {
      {"5.1", good, 0},
      {"5.0", SixtyFourByteFile(0), 0},
      {"minor version 2 (6.x)", WithByte(good, 11, 2), 3},
      {"major version 2", WithByte(good, 10, 2), 3},
      {"not a document (printer resource)", WithByte(good, 9, 0x10), 3},
      {"other product", WithByte(good, 8, 2), 3},
      {"signature", WithByte(good, 1, 'X'), 3},
      {"encrypted", WithByte(good, 12, 0x34), 4},
      {"encrypted, high byte", WithByte(good, 13, 0x01), 4},
      {"fifteen bytes", Bytes(good.begin(), good.begin() + 15), 2},
      {"empty", Bytes{}, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(Classify(c.file), c.expected) << c.what;
}

TEST(WpHeader, BodyStartMustLieBehindTheHeaderAndInTheFile) {
  struct Case {
    uint32_t bodyStart;
    int16_t expected;
  };
  // Both ends are allowed: 16 is the first byte behind the header, and 64 equals the file size,
  // which leaves an empty document area; 65 is one too far.
  const Case cases[] = {{0, 2}, {15, 2}, {16, 0}, {64, 0}, {65, 2}, {0xFFFFFFFF, 2}};
  for (const Case& c : cases) {
    Bytes b = SixtyFourByteFile();
    test::Set32(b, 4, c.bodyStart);
    WpHeader h;
    EXPECT_EQ(WpHeaderParse(b.data(), b.size(), b.size(), h), c.expected) << c.bodyStart;
    if (c.expected == 0) {
      EXPECT_EQ(h.bodyStart, c.bodyStart);
    }
  }
}

TEST(WpHeader, ForeignBeatsProtectedAndProtectedBeatsABadBodyStart) {
  // Offset 12 marks the file encrypted and offset 11 makes its version foreign; with both set the
  // answer must be 3.
  Bytes b = WithByte(WithByte(SixtyFourByteFile(), 12, 1), 11, 2);
  EXPECT_EQ(Classify(b), 3);
  Bytes p = WithByte(SixtyFourByteFile(), 12, 1);
  test::Set32(p, 4, 9999);
  EXPECT_EQ(Classify(p), 4);
}

TEST(WpHeader, ClassifiesEveryCorpusFile) {
  const std::filesystem::path corpus = LORE_CORPUS_DIR;
  if (!std::filesystem::exists(corpus / "wp5")) GTEST_SKIP() << "corpus not found at " << corpus;
  struct Case {
    const char* file;
    int16_t expected;
  };
  const Case cases[] = {
      {"wp5/abt_HEISE.wp", 0},
      {"wp5/abt_ca97-343.wpd", 0},
      {"wp5/opf_testWordPerfect_50.doc", 0},
      {"wp5/opf_testWordPerfect_51_52.doc", 0},
      {"wp5/tika_testWordPerfect_5_0.wp", 0},
      {"wp5/tika_testWordPerfect_5_1.wp", 0},
      {"wp5/wotsup_B_WP1.833", 0},
      {"wp5/wotsup_B_WP2.833", 0},
      {"wp5/wotsup_B_WP4.833", 0},
      {"wp5/wotsup_B_WP5.833", 0},
      {"wp5/wotsup_B_WP7.833", 0},
      {"other/opf_testWordPerfect_42.doc", 3},
      {"other/opf_testWordPerfect_6_61.wpd", 3},
      {"other/sp_wptohtml.wpm", 3},
      {"other/sp_wptohtml_htmlout.prs", 3},
      {"other/opf_testWindowsWrite.wri", 3},
      {"other/libwps_works30_various.rtf", 3},
      {"other/msw_mathdemo.doc", 3},
  };
  for (const Case& c : cases) {
    std::ifstream in(corpus / c.file, std::ios::binary);
    // Stops when a file cannot be opened, since its empty buffer would otherwise show up as a
    // misleading result of 2.
    ASSERT_TRUE(in) << c.file;
    Bytes b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(Classify(b), c.expected) << c.file;
  }
}

}  // namespace
}  // namespace lore
