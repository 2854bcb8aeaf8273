// Record streams are outside input: cut, overlong, nested and odd tokens
// give sound documents that wfdin imports, with no byte of a token's data
// left in the text.
#include <gtest/gtest.h>

#include "tests/wfdout/wfd_export_support.h"

namespace lore {
namespace {

using namespace wfdtest;

// One record text with the main text its export must give; each case runs in a bank of its own.
struct HostileCase {
  const char* name;
  std::string text;
  // Bytes the document's text must hold, in order; and one it must not.
  std::string expected;
  // Empty switches the check off, since find reports an empty string at position 0, never npos.
  std::string absent;
};

// All notes open before the first 0x0B closes one, so they truly nest. At 300 levels the main text
// still holds a single 0x05, as the inner bodies go with the outermost note.
std::string Nested(int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += NoteOpen() + "n";
  for (int i = 0; i < depth; ++i) s += "\x0B";
  return s;
}

// Each tab is a position word and a flag byte, with positions one apart so that no two are equal.
// 45 tabs make 135 bytes, more than the 127 a one-byte token length can state.
std::string Tabs(int n, uint16_t position = 720) {
  std::string data;
  for (int i = 0; i < n; ++i) data += Word(static_cast<uint16_t>(position + i)) + "\x22";
  return Tok(21, 8, data);
}

// The two colours need the explicit length of 4, because a plain literal would end at its first
// zero byte.
std::string Border(uint16_t l, uint16_t t, uint16_t r, uint16_t b) {
  return Tok(21, 9, Word(l) + Word(t) + Word(r) + Word(b) + std::string("\x00\x00\x00\xFF", 4) +
                        Word(30) + Word(30) + Word(30) + Word(30) + std::string("\x00\x00\x00\x00", 4));
}

TEST(WfdHostile, TokensGiveSoundDocuments) {
  WfwHarness h("wfdout");
  REQUIRE_HARNESS(h);
  const uint32_t bookmark = h.Definition(7, "mark");
  const uint32_t style = h.ParaStyle("S", StyleFormat{});
  // Token heads are spelled out where the length must be wrong: 0xFF 0xFF means (0x7F << 8) | 0xFF
  // = 32767 bytes, with only 200 left. Expected texts are output bytes: a note is 0x05, a stray
  // code 11 is 0x0C and the record's end is CR LF.
  const HostileCase cases[] = {
      {"token cut by the record's end", "text" + std::string("\x14\x0A\x05\x01", 4), "text\r\n", ""},
      {"two-byte length of 32767", "a" + std::string("\x15\x0B\xFF\xFF", 4) + std::string(200, 'q'), "a\r\n",
       "q"},
      {"300 nested notes", "x" + Nested(300) + "y", "x\x05y\r\n", ""},
      {"code 11 without a note", "a\x0B" "b", "a\x0C" "b\r\n", ""},
      {"bookmark span that never ends", "a" + SpanBegin(bookmark) + "hidden" + Bold(true) + "more", "a\r\n",
       "hidden"},
      {"bookmark span ended", "a" + SpanBegin(bookmark) + "hidden" + SpanEnd(bookmark) + "b", "ab\r\n", "hidden"},
      {"22 tabs", Tabs(22) + "t", "t\r\n", "\x22"},
      {"45 tabs", Tabs(45) + "t", "t\r\n", "\x22"},
      {"tabs at 32766 and 32767", Tabs(2, 32766) + "t", "t\r\n", ""},
      {"4-byte style id", Tok(21, 0, Long(0x7FFFFFFF)) + "s", "s\r\n", ""},
      {"borders 40 left and top", Border(40, 40, 0, 0) + "b", "b\r\n", ""},
      {"borders 100 all round", Border(100, 100, 100, 100) + "b", "b\r\n", ""},
      {"colours", Tok(20, 11, std::string("\xFF\x00\x00\xFF", 4)) + "r" +
                      Tok(20, 11, std::string("\x64\x00\x64\xFF", 4)) + "p" +
                      Tok(20, 11, std::string("\x00\x00\x00\xFF", 4)) + "k", "rpk\r\n", ""},
      {"sizes 230 and withdrawn", Tok(20, 10, Word(230)) + "s" + Tok(20, 10, "") + "w", "sw\r\n", ""},
      {"offsets", Tok(20, 13, Word(static_cast<uint16_t>(-60))) + "u" + Tok(20, 13, Word(60)) + "d" +
                      Tok(20, 13, Word(0)) + "n", "udn\r\n", ""},
      {"a second style after a property", Justify(2) + ParaStyle(style) + "z", "z\r\n", ""},
      {"unknown sub-codes and comment", Tok(21, 40, "qqq") + Tok(20, 40, "qqq") + Tok(20, 14, "qqq") +
                                            Tok(29, 1, "qqq") + Tok(23, 9, "qqq") + "v", "v\r\n", "q"},
  };
  for (const HostileCase& c : cases) {
    WfwHarness one("wfdout");
    REQUIRE_HARNESS(one);
    // The same definitions in the same order as on h, so that the ids already built into c.text
    // fit this bank.
    one.Definition(7, "mark");
    one.ParaStyle("S", StyleFormat{});
    one.Record(c.text);
    Bytes d;
    ASSERT_EQ(one.Export(&d), 0) << c.name;
    const DosLayout layout = DosLayoutCheck(d);
    EXPECT_TRUE(layout.problems.empty()) << c.name << "\n" << Problems(layout);
    // Footnote offsets count from the text's start at 128, textEnd from the file's start. The
    // nested notes leave 5 bytes of main text, so second is 5 and mainEnd 133.
    const uint32_t mainEnd = layout.footnotes.empty() ? layout.textEnd : layout.footnotes[0].second + 128;
    const std::string main(d.begin() + 128, d.begin() + static_cast<long>(mainEnd));
    EXPECT_EQ(main, c.expected) << c.name;
    if (!c.absent.empty()) {
      EXPECT_EQ(main.find(c.absent), std::string::npos) << c.name;
    }
    EXPECT_EQ(Reimport(one.output).result, 0) << c.name;
  }
  (void)bookmark;
  (void)style;
}

// The property bytes the odd values give.
TEST(WfdHostile, PropertyValues) {
  struct Case {
    const char* name;
    std::string text;
    bool paragraph;
    size_t run;
    Bytes property;
  };
  // Byte 2 is the size: 230 gives 23, an unchanged size 24. Byte 5 is the offset divided by 5 with
  // its sign turned, so -60 gives 12 and 60 gives -12, stored as 244. Byte 6 is the colour; black
  // adds nothing to the property.
  const Case cases[] = {
      {"red", Tok(20, 11, std::string("\xFF\x00\x00\xFF", 4)) + "r", false, 1, {0, 0, 24, 0, 0, 0, 1, 0}},
      {"purple", Tok(20, 11, std::string("\x64\x00\x64\xFF", 4)) + "p", false, 1, {0, 0, 24, 0, 0, 0, 4, 0}},
      {"black", Tok(20, 11, std::string("\x00\x00\x00\xFF", 4)) + "k", false, 1, {0}},
      {"size 230", Tok(20, 10, Word(230)) + "s", false, 1, {0, 0, 23}},
      {"raised", Tok(20, 13, Word(static_cast<uint16_t>(-60))) + "u", false, 1, {0, 0, 24, 0, 0, 12}},
      {"lowered", Tok(20, 13, Word(60)) + "d", false, 1, {0, 0, 24, 0, 0, 244}},
  };
  for (const Case& c : cases) {
    WfwHarness h("wfdout");
    REQUIRE_HARNESS(h);
    // The paragraph in front takes run 0, whose property also carries the first run's font code,
    // so the tested text is run 1.
    h.Record("a\x09" + c.text);
    Bytes d;
    ASSERT_EQ(h.Export(&d), 0) << c.name;
    const DosLayout layout = DosLayoutCheck(d);
    const auto& runs = c.paragraph ? layout.paraRuns : layout.charRuns;
    ASSERT_GT(runs.size(), c.run) << c.name;
    EXPECT_EQ(runs[c.run].property, c.property) << c.name;
  }

  // Borders and tabs in the paragraph record.
  WfwHarness h("wfdout");
  REQUIRE_HARNESS(h);
  h.Record(Border(40, 40, 0, 0) + "a\x09" + Border(100, 100, 100, 100) + "b\x09" + Tabs(22) + "c\x09" +
           Tabs(2, 32766) + "d");
  Bytes d;
  ASSERT_EQ(h.Export(&d), 0);
  const DosLayout layout = DosLayoutCheck(d);
  ASSERT_EQ(layout.paraRuns.size(), 4u);
  // Byte 16 has the thickness in its top two bits, 2 for width 40 and 3 for width 100, and the
  // border kind in the two below.
  const Bytes& some = layout.paraRuns[0].property;
  ASSERT_EQ(some.size(), 22u);
  EXPECT_EQ(some[16], (2 << 6) | (2 << 4)) << "thickness 2, chosen sides";
  EXPECT_EQ(some[17], 0x05) << "left and top";
  const Bytes& box = layout.paraRuns[1].property;
  ASSERT_EQ(box.size(), 22u);
  EXPECT_EQ(box[16], (3 << 6) | (1 << 4)) << "thickness 3, a box";
  EXPECT_EQ(box[17] & 0x0F, 0x0F);
  // Tabs follow the 22 fixed bytes at 4 bytes each. Flag 0x22 keeps its low three bits, 2, and
  // leader 1 adds 8, giving 10.
  const Bytes& tabs = layout.paraRuns[2].property;
  EXPECT_EQ(tabs.size(), 22u + 4 * 20) << "20 of the 22 tabs";
  EXPECT_EQ(LoadU16le(&tabs[22]), 720);
  EXPECT_EQ(tabs[24], (0x22 & 0x07) | (1 << 3)) << "right aligned, leader 1";
  // These positions are not stored as given: 32766 comes out as 4320 and 32767 as 8640.
  const Bytes& margins = layout.paraRuns[3].property;
  ASSERT_GE(margins.size(), 30u);
  EXPECT_EQ(LoadU16le(&margins[22]), 4320);
  EXPECT_EQ(LoadU16le(&margins[26]), 8640);

  // Shading without a border line is stored too.
  WfwHarness shaded("wfdout");
  REQUIRE_HARNESS(shaded);
  // Widths, line colour and the four words are zero; only the fill colour at the end is set.
  shaded.Record(Tok(21, 9, std::string(12, '\0') + std::string(8, '\0') + std::string("\xFF\x00\x00\xFF", 4)) + "s");
  Bytes e;
  ASSERT_EQ(shaded.Export(&e), 0);
  const DosLayout shading = DosLayoutCheck(e);
  ASSERT_EQ(shading.paraRuns.size(), 1u);
  const Bytes& p = shading.paraRuns[0].property;
  ASSERT_EQ(p.size(), 22u);
  EXPECT_EQ(p[18], 100);
  EXPECT_EQ(p[19], 1 << 4) << "red shading";
  EXPECT_EQ(p[16] & 0x30, 0) << "no border";
}

}  // namespace
}  // namespace lore
