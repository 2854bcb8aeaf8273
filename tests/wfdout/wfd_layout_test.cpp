// The bytes of small documents: header, character and paragraph pages,
// footnote table and style sheet.
#include <gtest/gtest.h>

#include "tests/wfdout/wfd_export_support.h"

namespace lore {
namespace {

using namespace wfdtest;

Bytes PageAt(const Bytes& d, uint32_t page) { return Slice(d, size_t{page} * 128, 128); }

// A page of the given runs: (limit, property) from `start` on, properties
// stored from the page's end downwards.
Bytes ExpectedPage(uint32_t start, const std::vector<std::pair<uint32_t, Bytes>>& runs) {
  Bytes page(128, 0);
  StoreU32le(&page[0], start);
  size_t floor = 127;
  for (size_t i = 0; i < runs.size(); ++i) {
    const Bytes& p = runs[i].second;
    floor -= p.size() + 1;
    StoreU32le(&page[4 + 6 * i], runs[i].first);
    StoreU16le(&page[8 + 6 * i], static_cast<uint16_t>(floor - 4));
    page[floor] = static_cast<uint8_t>(p.size());
    std::copy(p.begin(), p.end(), page.begin() + static_cast<long>(floor + 1));
  }
  page[127] = static_cast<uint8_t>(runs.size());
  return page;
}

TEST(WfdLayout, ThreeBytesOfText) {
  WfwHarness h("wfdout");
  REQUIRE_HARNESS(h);
  h.Record("abc");
  Bytes d;
  ASSERT_EQ(h.Export(&d), 0);
  ASSERT_EQ(d.size(), 4u * 128) << "no footnote table: the paragraph page is the last";
  Bytes header(128, 0);
  StoreU16le(&header[0], 0xBE31);
  StoreU16le(&header[4], 0xAB00);
  StoreU32le(&header[14], 133);
  StoreU16le(&header[18], 3);
  StoreU16le(&header[20], 4);
  for (size_t at : {22, 24, 26, 28, 118, 120, 122, 124}) StoreU16le(&header[at], 4);
  const char normal[] = "Normal.sty";
  std::copy(normal, normal + 10, header.begin() + 30);
  header[116] = 3;
  EXPECT_EQ(Slice(d, 0, 128), header);
  EXPECT_EQ(Slice(d, 128, 5), (Bytes{'a', 'b', 'c', 13, 10}));
  // The first run's font code 16 at 12 points takes two bytes.
  EXPECT_EQ(PageAt(d, 2), ExpectedPage(128, {{133, {0x00, 0x40}}}));
  EXPECT_EQ(PageAt(d, 3), ExpectedPage(128, {{133, {0x3C}}}));
  EXPECT_TRUE(DosLayoutCheck(d).problems.empty()) << Problems(DosLayoutCheck(d));
  EXPECT_FALSE(std::filesystem::exists(h.dir.File("out1.sty")));
}

// 126 characters and the paragraph end fill the first text page exactly.
TEST(WfdLayout, TextEndingOnAPageBoundary) {
  WfwHarness h("wfdout");
  REQUIRE_HARNESS(h);
  h.Record(std::string(126, 'x'));
  Bytes d;
  ASSERT_EQ(h.Export(&d), 0);
  EXPECT_EQ(L(d, 14), 256u);
  const DosLayout layout = DosLayoutCheck(d);
  EXPECT_TRUE(layout.problems.empty()) << Problems(layout);
  EXPECT_EQ(layout.charPage, 2);
  EXPECT_EQ(W(d, 18), 3);
}

// Runs of formatted text, the page break, the footnote table and the
// footnote text's own paragraph run.
TEST(WfdLayout, RunsNotesAndPageBreak) {
  WfwHarness h("wfdout");
  REQUIRE_HARNESS(h);
  h.Record("a" + Bold(true) + "b" + Tok(20, 11, std::string("\xFF\x00\x00\xFF", 4)) + "c\x0B" +
           Justify(1) + "d" + NoteOpen() + "n\x08m\x0B" + "e");
  Bytes d;
  ASSERT_EQ(h.Export(&d), 0);
  const DosLayout layout = DosLayoutCheck(d);
  ASSERT_TRUE(layout.problems.empty()) << Problems(layout);
  // a b c FF | d 05 e CR LF, then the note's text.
  EXPECT_EQ(Slice(d, 128, 10), (Bytes{'a', 'b', 'c', 12, 'd', 5, 'e', 13, 10, 'n'}));
  EXPECT_EQ(layout.textEnd, 128u + 9 + 5);
  ASSERT_GE(layout.charRuns.size(), 6u);
  EXPECT_EQ(layout.charRuns[0].property, (Bytes{0x00, 0x40}));
  EXPECT_EQ(layout.charRuns[1].property, (Bytes{0x00, 0x41}));  // bold
  EXPECT_EQ(layout.charRuns[2].property, (Bytes{0x00, 0x41, 24, 0, 0, 0, 1, 0}));  // red
  // After the page break the characters start again from font code 0.
  EXPECT_EQ(layout.charRuns[3].start, 132u);
  EXPECT_EQ(layout.charRuns[3].property, (Bytes{0x00}));
  EXPECT_EQ(layout.charRuns[4].start, 133u);
  EXPECT_EQ(layout.charRuns[4].property, (Bytes{0x1B, 0x00, 0x18, 0x40}));
  ASSERT_EQ(layout.paraRuns.size(), 3u);
  EXPECT_EQ(layout.paraRuns[0].limit, 132u);
  EXPECT_EQ(layout.paraRuns[1].property.size(), 2u);
  EXPECT_EQ(layout.paraRuns[1].property[0], 0x3C);
  EXPECT_EQ(layout.paraRuns[1].property[1], 1);
  EXPECT_EQ(layout.paraRuns[2].start, 137u);
  EXPECT_EQ(layout.paraRuns[2].property, (Bytes{0x4F}));
  ASSERT_EQ(layout.footnotes.size(), 1u);
  EXPECT_EQ(layout.footnotes[0], (std::pair<uint32_t, uint32_t>{5, 9}));
  EXPECT_EQ(Slice(d, 137, 5), (Bytes{'n', 9, 'm', 13, 10}));
}

// Three paragraph styles: codes 31 to 33 in the paragraphs and a sheet of
// one character page, three paragraph pages and the copy of the last.
TEST(WfdLayout, StyleSheetOfThreeStyles) {
  WfwHarness h("wfdout");
  REQUIRE_HARNESS(h);
  StyleFormat format;
  const uint32_t a = h.ParaStyle("A", format), b = h.ParaStyle("B", format), c = h.ParaStyle("C", format);
  h.Record(ParaStyle(a) + "one\x09" + ParaStyle(b) + "two\x09" + ParaStyle(c) + "three\x09" + ParaStyle(a) + "four");
  Bytes d;
  ASSERT_EQ(h.Export(&d), 0);
  const DosLayout layout = DosLayoutCheck(d);
  ASSERT_TRUE(layout.problems.empty()) << Problems(layout);
  EXPECT_EQ(layout.sheetName, "out1.sty");
  std::vector<uint8_t> codes;
  for (const DosPageRun& r : layout.paraRuns) codes.push_back(r.property.at(0));
  EXPECT_EQ(codes, (std::vector<uint8_t>{31 << 1, 32 << 1, 33 << 1, 31 << 1}));

  const Bytes s = testing::Slurp(h.dir.File("out1.sty"));
  ASSERT_EQ(s.size(), 7u * 128);
  Bytes head(128, 0);
  StoreU16le(&head[0], 0xBE31);
  StoreU16le(&head[2], 2);
  StoreU16le(&head[4], 0xAB00);
  StoreU32le(&head[14], 128 + 96);
  StoreU16le(&head[18], 3);
  for (size_t at : {20, 22, 24, 26, 28, 106, 118, 120}) StoreU16le(&head[at], 6);
  head[116] = 3;
  head[117] = 1;
  EXPECT_EQ(Slice(s, 0, 128), head);
  for (uint8_t i = 0; i < 3; ++i) {
    Bytes entry(32, ' ');
    entry[0] = static_cast<uint8_t>(31 + i);
    entry[1] = '0';
    entry[2] = static_cast<uint8_t>('1' + i);
    entry[31] = 10;
    EXPECT_EQ(Slice(s, 128 + 32u * i, 32), entry);
    // The entry's paragraph page: one run at property offset 12.
    const Bytes page = PageAt(s, 3u + i);
    EXPECT_EQ(L(page, 0), 128 + 32u * i);
    EXPECT_EQ(L(page, 4), 160 + 32u * i);
    EXPECT_EQ(W(page, 8), 12);
    EXPECT_EQ(page[17], 0x3C);
    EXPECT_EQ(page[127], 1);
  }
  EXPECT_EQ(PageAt(s, 6), PageAt(s, 5));
  const Bytes chars = PageAt(s, 2);
  EXPECT_EQ(chars[127], 3);
  for (uint8_t m = 0; m < 3; ++m) {
    EXPECT_EQ(W(chars, 8 + 6u * m), 50 + 10 * m);
    EXPECT_EQ(Slice(chars, 54 + 10u * m, 9), (Bytes{8, 0, 0, 24, 0, 0, 0, 0, 0}));
  }
}

}  // namespace
}  // namespace lore
