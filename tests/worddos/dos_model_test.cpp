// The document model without an engine: header classes, property records,
// property pages, style sheets and the reader's tables.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/worddos/dos_file_builder.h"
#include "worddos/dos_header.h"
#include "worddos/dos_para_format.h"
#include "worddos/dos_props.h"
#include "worddos/dos_style_sheet.h"

namespace lore {
namespace {

using test::Bytes;
using test::Poke16;
using test::Poke32;

// Builds a header that parses with result 0, so that each test can spoil one field. The page words
// count 128-byte pages: text ends at 256, which is page 2, paragraph pages begin at 3, and the
// word at 20 puts their end at 4. That leaves one character page and one paragraph page.
Bytes Header(size_t fileSize = 1024) {
  Bytes b(fileSize, 0);
  Poke16(b, 0, 0xBE31);
  Poke16(b, 4, 0xAB00);
  Poke32(b, 14, 256);
  Poke16(b, 18, 3);
  Poke16(b, 20, 4);
  Poke16(b, 22, 4);
  return b;
}

// Each row changes one field of an accepted header, so the result can be laid to that field alone.
// The flag chooses between a one-byte store and a 16-bit one; a word written at 117 would also
// overwrite byte 118.
TEST(DosHeader, ClassifiesFiles) {
  struct Case {
    const char* what;
    size_t at;
    uint16_t value;
    bool byte;
    int16_t result;
  };
  // Word 96 is refused only when it equals the file's own length in pages. The file here has 1024
  // bytes, 1024 / 128 = 8, so 8 gives result 3, while 7 and the two letters of a printer name
  // pass.
  const Case kCases[] = {
      {"a document", 0, 0xBE31, false, 0},
      {"another identification", 0, 0xBE32, false, 3},
      {"another tool word", 4, 0xAB01, false, 3},
      {"a glossary", 2, 1, false, 3},
      {"a style sheet", 2, 2, false, 3},
      {"byte 117 = 1", 117, 1, true, 0},
      {"byte 117 = 2: cannot be converted", 117, 2, true, 4},
      {"a Write page count at 96", 96, 8, false, 3},
      {"a printer name at 96", 96, 0x4C50, false, 0},
      {"a count at 96 that is not the file's", 96, 7, false, 0},
  };
  for (const Case& c : kCases) {
    Bytes b = Header();
    if (c.byte)
      b[c.at] = static_cast<uint8_t>(c.value);
    else
      Poke16(b, c.at, c.value);
    DosHeader h;
    // The parser gets the first 128 bytes and the whole file's size as separate arguments, since
    // its page checks need the size but not the data.
    EXPECT_EQ(DosHeaderParse(b.data(), 128, static_cast<uint32_t>(b.size()), h), c.result) << c.what;
  }
  DosHeader h;
  Bytes b = Header();
  // The header bytes are still the valid ones; only the length is one short of 128, so the result
  // 2 comes from the size.
  EXPECT_EQ(DosHeaderParse(b.data(), 127, 127, h), 2) << "a short file";
}

// The first character page is the text end divided by 128 and rounded up: 256 gives 2, 257 gives
// 3. Each count is the distance to the next section's page, so 257 with paragraph page 4 gives 4 -
// 3 = 1.
TEST(DosHeader, PagesFollowTheTextEnd) {
  struct Case {
    uint32_t textEnd;
    uint16_t paraPage, footnotePage;
    uint32_t fileSize;
    uint32_t textEndRead;
    uint16_t charFirst, charCount, paraCount;
  };
  const Case kCases[] = {
      // A text end on a page boundary: the character pages begin right there.
      {256, 3, 4, 1024, 256, 2, 1, 1},
      {257, 4, 5, 1024, 257, 3, 1, 1},
      // Pages out of order or past the file's end count as none.
      {256, 1, 4, 1024, 256, 2, 0, 3},
      {256, 3, 2, 1024, 256, 2, 1, 0},
      {256, 3, 40, 1024, 256, 2, 1, 0},
      // A text end outside [128, file size] is the file size.
      {100, 8, 8, 1024, 1024, 8, 0, 0},
      {5000, 9, 9, 1024, 1024, 8, 0, 0},
  };
  for (const Case& c : kCases) {
    Bytes b = Header(c.fileSize);
    Poke32(b, 14, c.textEnd);
    Poke16(b, 18, c.paraPage);
    Poke16(b, 20, c.footnotePage);
    DosHeader h;
    // Bad page words must not make the parse fail. Every row returns 0 and shows the damage only
    // as a count of 0 or a replaced text end.
    ASSERT_EQ(DosHeaderParse(b.data(), 128, c.fileSize, h), 0);
    EXPECT_EQ(h.textEnd, c.textEndRead) << c.textEnd;
    EXPECT_EQ(h.charPageFirst, c.charFirst) << c.textEnd;
    EXPECT_EQ(h.charPageCount, c.charCount) << c.textEnd << " " << c.paraPage;
    EXPECT_EQ(h.paraPageCount, c.paraCount) << c.paraPage << " " << c.footnotePage;
  }
}

TEST(DosCharProps, ShortRecordsTakeTheDefaults) {
  // Stored length 1 with byte 0 = 0 against the defaults changes nothing.
  const uint8_t zero[1] = {0};
  DosCharProps next = ChpDecode(zero, 1);
  // The decoded record must equal a default one, so the bytes that are not stored may not be read
  // as zero.
  EXPECT_EQ(ChpCompare(next, DosCharProps{}, 1), 0);
  // Byte 0 holds the styled bit and the usage above it: 0x0B >> 1 = 5. Byte 1 holds bold and
  // italic in its low two bits and the font above them: 0x07 >> 2 = 1. 0xC1 carries underline,
  // special and hidden, and 0xF4 is -12 as a signed byte.
  const uint8_t all[8] = {0x0B, 0x07, 20, 0xC1, 0, 0xF4, 0x03, 0};
  DosCharProps p = ChpDecode(all, 8);
  EXPECT_TRUE(p.styled);
  EXPECT_EQ(p.usage, 5);
  EXPECT_TRUE(p.bold);
  EXPECT_TRUE(p.italic);
  EXPECT_EQ(p.font, 1);
  EXPECT_EQ(p.size, 20);
  EXPECT_TRUE(p.underline);
  EXPECT_TRUE(p.special);
  EXPECT_TRUE(p.hidden);
  EXPECT_EQ(p.position, -12);
  EXPECT_EQ(p.color, 3);
  // Encoding must pack the same byte again: font 1 shifted left by 2, plus both style bits, is 7.
  EXPECT_EQ(ChpEncode(p)[1], 0x07);
  // Each stored length keeps the bytes it stores and defaults the rest.
  for (size_t n = 1; n <= 8; ++n) {
    DosCharProps q = ChpDecode(all, n);
    // A field at byte k is present only when n is greater than k. Size is byte 2, so n = 2 still
    // gives the default 24 and n = 3 gives 20.
    EXPECT_EQ(q.size, n > 2 ? 20 : 24) << n;
    EXPECT_EQ(q.font, n > 1 ? 1 : 16) << n;
    EXPECT_EQ(q.hidden, n > 3) << n;
    EXPECT_EQ(q.position, n > 5 ? -12 : 0) << n;
    EXPECT_EQ(q.color, n > 6 ? 3 : 0) << n;
  }
}

TEST(DosCharProps, FontsColoursAndPositions) {
  const struct {
    uint8_t code;
    const char* name;
    uint8_t family;
  } kFonts[] = {{15, "Courier", 3}, {16, "Times New Roman", 1}, {32, "Script", 4},
                {41, "foreign b", 0}, {49, "decor b", 5},       {63, "Symbol", 5}};
  for (const auto& f : kFonts) {
    EXPECT_STREQ(DosFontOf(f.code).name, f.name) << int(f.code);
    EXPECT_EQ(DosFontOf(f.code).family, f.family) << int(f.code);
  }
  const struct {
    int8_t position;
    int16_t twips;
  } kPositions[] = {{12, -60}, {-12, 60}, {6, -60}, {-6, 60}, {3, -30}, {0, 0}};
  // The sign turns round and the amount is held to 60. The rows fit ten twips a unit: 3 gives -30
  // and 6 gives -60, but 12 also gives -60 and not -120.
  for (const auto& p : kPositions) EXPECT_EQ(DosPositionToTwips(p.position), p.twips) << int(p.position);
  EXPECT_EQ(DosColorOf(4).red, DosColorOf(5).red);
  EXPECT_EQ(DosColorOf(1).red, 255);
  EXPECT_EQ(DosColorOf(1).green, 0);
  // Shading: 0 percent white, 100 the colour; 127 (7 bits) counts as 100.
  EXPECT_EQ(DosShadingComponent(0, 0), 255);
  EXPECT_EQ(DosShadingComponent(0, 100), 0);
  EXPECT_EQ(DosShadingComponent(0, 127), 0);
  // Half of 255 is 127.5, so this row pins the rounding: the result is 128, not 127.
  EXPECT_EQ(DosShadingComponent(0, 50), 128);
}

TEST(DosParaProps, DecodeAndEncodeRoundTrip) {
  DosParaProps d;
  EXPECT_EQ(d.lineHeight, 0xFFB0);
  EXPECT_EQ(d.borderSpacing, 240);
  // A hanging indent of -720 is a signed word.
  Bytes b(kPapSize, 0);
  // Bit 0 is the styled flag and the rest the usage: 0x3D >> 1 = 30.
  b[0] = 0x3D;
  b[1] = 2;
  Poke16(b, 6, 720);
  Poke16(b, 8, 0xFD30);
  // 0x63 splits into running head 3 in the low bits, border type 2 in bits 4-5 and thickness 1 in
  // bits 6-7. In the next byte, 0x25, the low half gives sides 5 and the high half colour 2.
  b[16] = 0x63;  // footer, box... bits 4-5 = 2, thickness 1
  b[17] = 0x25;
  b[18] = 0x7F;
  Poke16(b, 22, 1440);
  b[24] = 0x0B;  // decimal with dots
  DosParaProps p = PapDecode(b.data(), b.size());
  EXPECT_TRUE(p.styled);
  EXPECT_EQ(p.usage, 30);
  EXPECT_EQ(p.justify, 2);
  EXPECT_EQ(p.firstIndent, -720);
  EXPECT_EQ(p.runningHead, 3);
  EXPECT_EQ(p.borderType, 2);
  EXPECT_EQ(p.thickness, 1);
  EXPECT_EQ(p.sides, 5);
  EXPECT_EQ(p.borderColor, 2);
  EXPECT_EQ(p.shading, 127);
  EXPECT_EQ(p.tabs[0].position, 1440);
  const auto again = PapEncode(p);
  // Only the first 22 bytes are compared, because the tab stops begin at byte 22.
  EXPECT_EQ(0, std::memcmp(again.data(), b.data(), 22));
  // A short record keeps the defaults beyond it.
  DosParaProps s = PapDecode(b.data(), 4);
  // No word in b is 0xFFB0, so this value can only have come from the defaults.
  EXPECT_EQ(s.lineHeight, 0xFFB0);
  EXPECT_EQ(s.leftIndent, 0);
  uint8_t type = 0;
  // The low three bits are the alignment and bits 3-5 the leader. 0x0B is alignment 3 with leader
  // 1, and the result keeps the 3 and puts leader + 1 in the high half: 0x23. Alignment 4 has no
  // counterpart, so the call returns false.
  ASSERT_TRUE(DosTabType(0x0B, type));
  EXPECT_EQ(type, 0x23);
  ASSERT_TRUE(DosTabType(0x21, type));  // leader 4: bit 5 means none
  EXPECT_EQ(type, 0x01);
  EXPECT_FALSE(DosTabType(0x04, type));
  BorderFormat border;
  // Border type 2 draws only the sides whose bits are set. Sides 5 has bits 0 and 2, which come
  // out as left and top, and thickness 1 becomes a width of 40.
  DosBorderWidthsSet(p, border);
  EXPECT_EQ(border.widths[kBorderLeft], 40);
  EXPECT_EQ(border.widths[kBorderTop], 40);
  EXPECT_EQ(border.widths[kBorderRight], 0);
  EXPECT_EQ(border.widths[kBorderBottom], 0);
}

TEST(DosParaProps, StyleFormatsTakeWhatDiffersFromTheDefaults) {
  const struct {
    uint16_t lineHeight;
    uint16_t spacing;
  } kHeights[] = {{480, 2}, {360, 1}, {240, 1}, {0xFFB0, 7}};
  // The 7 is a marker that no conversion here yields. The default height 0xFFB0 must leave it
  // alone, while other heights come out as whole lines of 240: 360 / 240 = 1.
  for (const auto& h : kHeights) {
    DosParaProps p;
    p.lineHeight = h.lineHeight;
    ParaFormat f;
    f.lineSpacing = 7;
    DosParaFormatFromStyle(p, kPapSize, f);
    EXPECT_EQ(f.lineSpacing, h.spacing) << h.lineHeight;
  }
  // A box of thickness 2 on every side, a colour, shading, tabs to the
  // first empty stop, alignment 4 left out.
  DosParaProps p;
  p.borderType = 1;
  p.thickness = 2;
  p.borderColor = 3;
  p.shading = 50;
  p.shadingColor = 1;
  // The stop at 720 is dropped for its alignment, and the scan goes on to 1440. Stop 2 is left
  // empty and ends the list, so 2880 is not reached and the count is 1.
  p.tabs[0] = DosTab{720, 0x04};
  p.tabs[1] = DosTab{1440, 0x12};
  p.tabs[3] = DosTab{2880, 0};
  ParaFormat f;
  DosParaFormatFromStyle(p, kPapSize, f);
  for (uint16_t w : f.border.widths) EXPECT_EQ(w, 60);
  EXPECT_EQ(f.border.lineColor.blue, 255);
  EXPECT_EQ(f.border.shading.red, 255);
  // Shading is mixed per colour component at 50 percent: red 255 stays 255, and green 0 comes out
  // halfway to white, at 128.
  EXPECT_EQ(f.border.shading.green, 128);
  ASSERT_EQ(f.tabCount, 1);
  EXPECT_EQ(f.tabs[0].position, 1440);
  EXPECT_EQ(f.tabs[0].type, 0x32);
  // Tabs only when the stored length reaches them.
  ParaFormat g;
  DosParaFormatFromStyle(p, 22, g);
  EXPECT_EQ(g.tabCount, 0);
}

TEST(DosPropertyPage, OnlyTrustworthyPagesAreRead) {
  // Builds a page with a start position, then six-byte runs from byte 4, each a 32-bit limit and a
  // 16-bit property offset, and the run count in byte 127. Offset 0xFFFF means no property. Twenty
  // runs end at 4 + 6 * 20 = 124; a 21st would end at 130, over the count byte, so the loop stops
  // at 20.
  auto page = [](uint8_t count) {
    uint8_t b[128] = {};
    Bytes v(128, 0);
    Poke32(v, 0, 128);
    for (uint8_t i = 0; i < count && i < 20; ++i) {
      Poke32(v, 4 + 6 * i, 130u + i);
      Poke16(v, 8 + 6 * i, 0xFFFF);
    }
    v[127] = count;
    std::memcpy(b, v.data(), 128);
    return v;
  };
  struct Case {
    const char* what;
    Bytes bytes;
    bool ok;
  };
  std::vector<Case> cases;
  cases.push_back({"20 runs", page(20), true});
  cases.push_back({"21 runs", page(21), false});
  Bytes back = page(3);
  // The limits become 131, 129, 132, so the second run would end before it starts.
  Poke32(back, 10, 129);
  Poke32(back, 4, 131);
  cases.push_back({"a limit that goes back", back, false});
  Bytes prop = page(1);
  // Offsets count from byte 4, so 120 means byte 124.
  Poke16(prop, 8, 120);  // length byte at 124, 3 bytes would reach 127
  prop[124] = 3;
  cases.push_back({"a property over the count byte", prop, false});
  Bytes fits = page(1);
  // The length byte is at 122 and its four bytes fill 123 to 126, the last place before the count
  // byte.
  Poke16(fits, 8, 118);
  fits[122] = 4;
  cases.push_back({"a property up to the count byte", fits, true});
  for (const Case& c : cases) {
    uint8_t raw[128];
    std::memcpy(raw, c.bytes.data(), 128);
    DosPropertyPage parsed;
    EXPECT_EQ(DosPropertyPageParse(raw, 1000, kChpSize, parsed), c.ok) << c.what;
  }
  // Limits past the text end are clipped to it.
  uint8_t raw[128];
  std::memcpy(raw, page(3).data(), 128);
  DosPropertyPage parsed;
  ASSERT_TRUE(DosPropertyPageParse(raw, 131, kChpSize, parsed));
  // The third limit was 132. It is cut to the text end of 131, and the run stays in the list.
  EXPECT_EQ(parsed.runs[2].limit, 131u);
}

TEST(DosStyleSheet, EntriesTakeTheRunsThatHoldThem) {
  // Entries 1 and 2 share one character run, as Word writes equal runs.
  Bytes sheet = test::DosSheet({{30, "Normal", {0x3C, 0x40}, {0x3C}},
                                {13, "Note mark", {0x1A, 0x41}, {}},
                                {90, "Third heading", {0x1A, 0x41}, {0xB4}},
                                {106, "Division", {}, {}}});
  // Merge the character runs of entries 1 and 2 into one.
  std::vector<DosSheetEntry> entries = DosStyleSheetParse(sheet.data(), sheet.size());
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[1].usage, 13);
  EXPECT_STREQ(entries[1].name, "Note mark");
  EXPECT_TRUE(entries[1].hasChar);
  EXPECT_FALSE(entries[1].hasPara);
  EXPECT_FALSE(entries[3].hasChar);
  Bytes merged = sheet;
  // Character page: run 1 now ends at entry 3, run 2 is dropped.
  const size_t charPage = 128 * ((128 + 4 * 32 + 127) / 128);
  // Entries are 32 bytes from byte 128 on, so 128 + 96 = 224 is the end of entry 2, which starts
  // at 192. Run 1 now covers both entries, and run 2, with the same limit, is empty. Entry 2 must
  // therefore be matched by position and not by run index.
  Poke32(merged, charPage + 4 + 6 * 1, 128 + 96);
  Poke32(merged, charPage + 4 + 6 * 2, 128 + 96);
  entries = DosStyleSheetParse(merged.data(), merged.size());
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_TRUE(entries[2].hasChar);
  EXPECT_EQ(entries[2].charBytes[0], 0x1A);
  // A sheet of no entries, and bytes that are not a sheet.
  Bytes empty = test::DosSheet({});
  EXPECT_TRUE(DosStyleSheetParse(empty.data(), empty.size()).empty());
  Bytes doc = sheet;
  // Word 2 tells the kinds apart; with 0 there the same bytes claim to be a document.
  Poke16(doc, 2, 0);
  EXPECT_TRUE(DosStyleSheetParse(doc.data(), doc.size()).empty());
}

TEST(DosStyleSheet, NamesAndLookUp) {
  const struct {
    uint8_t usage;
    const char* name;
  } kNames[] = {{0, "Standard"}, {1, "1"},   {13, "Footnote Reference"}, {14, "13"},       {19, "Page Number"},
                {27, "25"},      {30, "Standard"}, {38, "8"},      {39, "Footnote Text"}, {40, "9"},
                {87, "56"},      {90, "Heading 3"}, {95, "Index 1"}, {102, "Table 4"},   {103, "Running Head"}};
  // Numbered names skip the codes that have names of their own. 13 is Footnote Reference, so 14 is
  // called 13, and after 19 the gap is two: 27 is called 25. Paragraph codes count from 30 in the
  // same way, with 39 skipped: 38 is 8 and 40 is 9.
  for (const auto& n : kNames) {
    char name[kStyleNameSize];
    DosBuiltInStyleName(n.usage, name);
    EXPECT_STREQ(name, n.name) << int(n.usage);
  }
  const struct {
    const char* field;
    const char* leaf;
  } kLeaves[] = {{"C:\\WORD\\NORMAL.STY", "NORMAL.STY"}, {"B:NORMAL.STY", "NORMAL.STY"},
                 {"../../etc/passwd", "passwd"},        {"rp.sty", "rp.sty"},
                 {"", ""},                              {"D:\\MWTEXT\\", ""}};
  // Whatever follows the last backslash, slash or colon is kept, so a stored path keeps no
  // directory or drive. A path ending in a separator gives an empty name.
  for (const auto& l : kLeaves) EXPECT_EQ(DosStyleSheetLeafName(l.field), l.leaf) << l.field;
  // 66 bytes without a NUL end at the field.
  char longField[80];
  // The array has no NUL at all, so the length must come from the field's limit; a plain string
  // read would run on past the array.
  std::memset(longField, 'A', sizeof longField);
  EXPECT_EQ(DosStyleSheetLeafName(longField).size(), 66u);
}

}  // namespace
}  // namespace lore
