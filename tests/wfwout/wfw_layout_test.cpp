// The bytes of small documents: the information block, the property pages,
// the font table and the style sheet, for lorebanks built here.
#include <gtest/gtest.h>

#include "tests/wfwout/wfw_export_support.h"

namespace lore {
namespace {

using namespace wfwtest;
using Bytes = std::vector<uint8_t>;

Bytes Str(const std::string& s) { return Bytes(s.begin(), s.end()); }

// One record of five characters: the text, its closing paragraph end, and
// every table at the place the information block gives.
TEST(WfwLayout, OneShortRecord) {
  WfwHarness h;
  REQUIRE_HARNESS(h);
  h.Record("abcde");
  Bytes d;
  ASSERT_EQ(h.Export(&d), 0);
  EXPECT_TRUE(h.openHandles.empty());

  EXPECT_EQ(U16(d, 0x00), 0xA5DB);
  EXPECT_EQ(U16(d, 0x02), 45);
  EXPECT_EQ(U16(d, 0x04), 0x4078);
  EXPECT_EQ(U16(d, 0x06), 0x0409);
  EXPECT_EQ(d[0x0A], 0) << "no pictures";
  EXPECT_EQ(U32(d, 0x18), 0x180u);
  EXPECT_EQ(U32(d, 0x34), 7u) << "five characters and the closing 13 10";
  EXPECT_EQ(U32(d, 0x38), 0u);
  EXPECT_EQ(U32(d, 0x1C), 0x189u);
  EXPECT_EQ(Slice(d, 0x180, 9), Str("abcde\r\n\r\n"));
  EXPECT_EQ(U32(d, 0x20), d.size());

  // The pages start at the first multiple of 512 after the text.
  EXPECT_EQ(U16(d, 0x13E), 1);
  EXPECT_EQ(U16(d, 0x142), 1);
  EXPECT_EQ(U16(d, 0x140), 2);
  EXPECT_EQ(U16(d, 0x144), 1);
  EXPECT_EQ(PageRuns(d, 1, false), (std::vector<PageRun>{{0x180, {}}, {0x187, {}}}));
  EXPECT_EQ(U32(d, 512 + 8), 0x189u) << "the last run ends with the text";
  EXPECT_EQ(PageRuns(d, 2, true), (std::vector<PageRun>{{0x180, Bytes(8, 0)}, {0x187, Bytes(8, 0)}}));

  // Style sheet: the built-in style alone.
  const uint32_t stsh = U32(d, 0x5E);
  EXPECT_EQ(stsh, 3u * 512);
  EXPECT_EQ(U32(d, 0x58), stsh);
  const Bytes sheet = {0, 0, 3, 0, 0, 11, 0, 8, 0, 0, 4, 0, 0, 0, 0x14, 0,
                       10, 0, 7, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 222};
  EXPECT_EQ(U16(d, 0x62), sheet.size());
  EXPECT_EQ(U16(d, 0x5C), sheet.size());
  EXPECT_EQ(Slice(d, stsh, sheet.size()), sheet);

  // No footnotes: both footnote tables point at the section table, empty.
  const uint32_t sed = stsh + static_cast<uint32_t>(sheet.size());
  EXPECT_EQ(U32(d, 0x64), sed);
  EXPECT_EQ(U16(d, 0x68), 0);
  EXPECT_EQ(U32(d, 0x6A), sed);
  EXPECT_EQ(U16(d, 0x6E), 0);
  EXPECT_EQ(U32(d, 0x7C), sed);
  EXPECT_EQ(U16(d, 0x80), 14);
  EXPECT_EQ(Slice(d, sed, 14), (Bytes{0, 0, 0, 0, 9, 0, 0, 0, 0x0C, 0, 0xFF, 0xFF, 0xFF, 0xFF}));

  // Bin tables: the pages' first positions, the text end, the page numbers.
  EXPECT_EQ(U32(d, 0xA0), sed + 14);
  EXPECT_EQ(U16(d, 0xA4), 10);
  EXPECT_EQ(Slice(d, sed + 14, 10), (Bytes{0x80, 1, 0, 0, 0x89, 1, 0, 0, 1, 0}));
  EXPECT_EQ(U32(d, 0xA6), sed + 24);
  EXPECT_EQ(Slice(d, sed + 24, 10), (Bytes{0x80, 1, 0, 0, 0x89, 1, 0, 0, 2, 0}));

  // Fonts: the three reserved slots, named though the lorebank has none.
  const uint32_t fonts = U32(d, 0xB2);
  EXPECT_EQ(fonts, sed + 34);
  Bytes table = {44, 0, 18, 0, 0};
  for (const char* part : {"Times New Roman", "\x09", "Symbol", "\x0C", "Helvetica"}) {
    const Bytes s = Str(part);
    table.insert(table.end(), s.begin(), s.end());
    if (s.size() > 1) table.push_back(0);
    if (s.size() == 1) table.insert(table.end(), {0, 0});
  }
  EXPECT_EQ(U16(d, 0xB6), 44);
  EXPECT_EQ(Slice(d, fonts, 44), table);

  // Document properties and associated strings close the file.
  const uint32_t dop = U32(d, 0x112);
  EXPECT_EQ(dop, fonts + 44);
  EXPECT_EQ(U16(d, 0x116), 52);
  Bytes properties(52, 0);
  properties[2] = 0x02;
  properties[10] = 0xD0;
  properties[11] = 0x02;
  EXPECT_EQ(Slice(d, dop, 52), properties);
  EXPECT_EQ(U32(d, 0x118), dop + 52);
  Bytes assoc(19, 0);
  assoc[0] = 0x13;
  EXPECT_EQ(Slice(d, dop + 52, 19), assoc);
  EXPECT_EQ(d.size(), dop + 52 + 19);
}

struct RunCase {
  const char* what;
  std::string text;
  std::vector<PageRun> charRuns;  // the runs of the record's text
  std::vector<PageRun> paraRuns;
};

// Character and paragraph runs as the tokens give them.
TEST(WfwLayout, RunsOfTheTokens) {
  const Bytes first(8, 0);  // style 0, no sprms
  const std::vector<RunCase> cases = {
      {"bold on and reset", Bold(true) + "ab" + BoldReset() + "cd",
       {{0x180, {0x01}}, {0x182, {}}}, {{0x180, first}}},
      {"centred before the first byte", Justify(1) + "ab",
       {{0x180, {}}}, {{0x180, {0, 0, 0, 0, 0, 0, 0, 5, 1, 0}}}},
      {"a repeated sub-code replaces its sprm", Justify(1) + Justify(2) + "ab",
       {{0x180, {}}}, {{0x180, {0, 0, 0, 0, 0, 0, 0, 5, 2, 0}}}},
      {"the second paragraph keeps the style code", "a\x09" "b",
       {{0x180, {}}, {0x183, {}}}, {{0x180, first}, {0x183, first}}},
      {"a raise beyond a signed byte is clamped", Tok(20, 13, Word(static_cast<uint16_t>(-2000))) + "x",
       {{0x180, {0, 0, 0x10, 0, 0, 0, 0, 0, 0, 0, 0x7F}}}, {{0x180, first}}},
      {"a lowering beyond a signed byte is clamped", Tok(20, 13, Word(2000)) + "x",
       {{0x180, {0, 0, 0x10, 0, 0, 0, 0, 0, 0, 0, 0x80}}}, {{0x180, first}}},
      {"line spacing beyond a word is clamped", Tok(21, 3, Word(200)) + "x",
       {{0x180, {}}}, {{0x180, {0, 0, 0, 0, 0, 0, 0, 20, 0x00, 0x80}}}},
      {"line spacing one and a half", Tok(21, 3, Word(0x8001)) + "x",
       {{0x180, {}}}, {{0x180, {0, 0, 0, 0, 0, 0, 0, 20, 0x98, 0xFE}}}},
      {"a tab at the right margin with a leader", Tok(21, 8, Word(32767) + "\x32") + "x",
       {{0x180, {}}}, {{0x180, {0, 0, 0, 0, 0, 0, 0, 15, 5, 0, 1, 0xC0, 0x21, 0x12}}}},
      {"a tab token whose length is not a whole number of stops",
       Tok(21, 8, Word(720) + std::string(1, '\0') + "\x05") + "x",
       {{0x180, {}}}, {{0x180, {0, 0, 0, 0, 0, 0, 0, 15, 5, 0, 1, 0xD0, 0x02, 0}}}},
      {"a thin left border", Tok(21, 9, Word(15) + std::string(22, '\0')) + "x",
       {{0x180, {}}}, {{0x180, {0, 0, 0, 0, 0, 0, 0, 39, 0x4A, 0x00}}}},
      {"a tab is never underlined", Tok(20, 3, "\x01") + "a\x08" "b",
       {{0x180, {0, 0, 0x08, 0, 0, 0, 0, 0, 0, 0x20}}, {0x181, {}},
        {0x182, {0, 0, 0x08, 0, 0, 0, 0, 0, 0, 0x20}}}, {{0x180, first}}},
      {"an unknown character sub-code is skipped by its length", Tok(20, 15, "XY\x09Z") + "a",
       {{0x180, {}}}, {{0x180, first}}},
      {"an unknown paragraph sub-code is skipped by its length", Tok(21, 11, "XY\x09Z") + "a",
       {{0x180, {}}}, {{0x180, first}}},
  };
  for (const RunCase& c : cases) {
    WfwHarness h;
    REQUIRE_HARNESS(h);
    h.Record(c.text);
    Bytes d;
    ASSERT_EQ(h.Export(&d), 0) << c.what;
    const uint32_t end = U32(d, 0x34) + 0x180 - 2;  // the closing paragraph end
    std::vector<PageRun> chars, paras;
    for (const PageRun& r : AllRuns(d, false)) if (r.fc < end) chars.push_back(r);
    for (const PageRun& r : AllRuns(d, true)) if (r.fc < end) paras.push_back(r);
    EXPECT_EQ(chars, c.charRuns) << c.what;
    EXPECT_EQ(paras, c.paraRuns) << c.what;
  }
}

// A character style returns to the text's own properties when it ends or
// another takes its place.
TEST(WfwLayout, CharacterStylesRestoreTheTextBeforeThem) {
  WfwHarness h;
  REQUIRE_HARNESS(h);
  CharFormat italic;
  italic.attributes = kAttrItalic;
  italic.presence = kAttrItalic;
  const uint32_t style = h.CharStyle("Emphasis", italic);
  h.Record(Bold(true) + "a" + CharStyle(style) + "b" + CharStyle(0) + "c" + CharStyle(style) +
           "d" + CharStyle(999) + "e");
  Bytes d;
  ASSERT_EQ(h.Export(&d), 0);
  const std::vector<PageRun> expected = {
      {0x180, {0x01}}, {0x181, {0x03}}, {0x182, {0x01}}, {0x183, {0x03}}, {0x184, {0x01}}};
  std::vector<PageRun> runs = AllRuns(d, false);
  runs.resize(5);
  EXPECT_EQ(runs, expected);
}

// Styles: a level style and a paragraph style become named Word styles,
// each once; an 8-point style keeps its size; fonts get slots of their own.
TEST(WfwLayout, StylesAndFonts) {
  WfwHarness h;
  REQUIRE_HARNESS(h);
  const uint32_t arial = h.Resource(3, "Arial", "");
  StyleFormat heading;
  heading.chr.attributes = kAttrBold;
  heading.chr.size = 280;
  heading.para.justify = 1;
  const uint32_t level = h.LevelWithStyle("Heading 1", heading);
  StyleFormat small;
  small.chr.size = 160;
  small.chr.fontId = arial;
  const uint32_t smallStyle = h.ParaStyle("Small", small);
  h.Record("Title", level);
  h.Record(ParaStyle(smallStyle) + "tiny" + Tok(20, 9, Id(0) + std::string(2, 0)) + "same font");
  h.Record(ParaStyle(smallStyle) + "again");
  Bytes d;
  ASSERT_EQ(h.Export(&d), 0);

  const uint32_t stsh = U32(d, 0x5E);
  ByteCursor sheet(&d[stsh], U16(d, 0x62));
  uint16_t first = 1, namesLength = 0;
  ASSERT_TRUE(sheet.U16le(first) && sheet.U16le(namesLength));
  EXPECT_EQ(first, 0);
  const Bytes names = Slice(d, stsh + 4, namesLength - 2u);
  EXPECT_EQ(names, Str(std::string("\0\x09Heading 1\x05Small", 17)));
  const uint32_t chpxAt = stsh + 2 + namesLength;
  const Bytes chpxs = Slice(d, chpxAt + 2, U16(d, chpxAt) - 2u);
  // Heading: bold, 14 points; Small: 8 points in font slot 3 (Arial).
  const Bytes expected = {8, 0, 0, 4, 0, 0, 0, 0x14, 0,
                          10, 0x01, 0, 0x04, 0, 0, 0, 28, 0, 0, 0x01,
                          10, 0, 0, 0x06, 0, 3, 0, 16, 0, 0, 0x01};
  EXPECT_EQ(chpxs, expected);
  const uint32_t papxAt = chpxAt + U16(d, chpxAt);
  const Bytes papxs = Slice(d, papxAt + 2, U16(d, papxAt) - 2u);
  EXPECT_EQ(papxs, (Bytes{7, 0, 0, 0, 0, 0, 0, 0, 9, 1, 0, 0, 0, 0, 0, 0, 5, 1, 7, 2, 0, 0, 0, 0, 0, 0}));
  const uint32_t styleTable = papxAt + U16(d, papxAt);
  EXPECT_EQ(Slice(d, styleTable, 8), (Bytes{3, 0, 0, 222, 1, 222, 2, 222}));

  // Each paragraph's run names its style.
  std::vector<uint8_t> stcs;
  for (const PageRun& r : AllRuns(d, true)) stcs.push_back(r.property.empty() ? 0xFF : r.property[0]);
  EXPECT_EQ(stcs, (std::vector<uint8_t>{1, 2, 2, 0}));

  // Font table: the three reserved slots, then Arial.
  const uint32_t fonts = U32(d, 0xB2);
  EXPECT_EQ(Slice(d, fonts + 44, 9), Str(std::string("\x08\0\0Arial\0", 9)));
  EXPECT_EQ(U16(d, fonts), 53);
}

}  // namespace
}  // namespace lore

namespace lore {
namespace {

using namespace wfwtest;

// Resources and tokens beyond what their records hold: a short style
// record gives the first style, a short character style the text's own
// properties, a metafile cut inside its header the placeholder, and a tab
// token of 50 stops the first 40.
TEST(WfwLayout, ShortResourcesAndLongTokens) {
  WfwHarness h;
  REQUIRE_HARNESS(h);
  const uint32_t shortStyle = h.Resource(kClassParaStyle, "Short", std::string(100, '\x01'));
  const uint32_t shortCharStyle = h.Resource(kClassCharStyle, "Cut", std::string(5, '\x02'));
  const uint32_t metafileClass = h.Resource(4, "Metafile", std::string("\x02\x00", 2));
  const uint32_t cutMetafile = h.Resource(0x8000, "cut", std::string(10, '\x07'));
  std::string tabs;
  for (int i = 0; i < 50; ++i) tabs += Word(static_cast<uint16_t>(100 * (i + 1))) + std::string(1, '\0');
  h.Record(ParaStyle(shortStyle) + Bold(true) + "a" + CharStyle(shortCharStyle) + "b");
  h.Record(Tok(21, 8, tabs) + "c" + ObjectToken(metafileClass, cutMetafile) + Tok(23, 5, "\x09\x09") + "d");
  std::vector<uint8_t> d;
  ASSERT_EQ(h.Export(&d), 0);
  EXPECT_TRUE(h.openHandles.empty());

  const std::vector<PageRun> paras = AllRuns(d, true);
  ASSERT_GE(paras.size(), 2u);
  EXPECT_EQ(paras[0].property[0], 0) << "a style that cannot be read is the first style";
  ASSERT_GE(paras[1].property.size(), 9u + 120u);
  EXPECT_EQ(std::vector<uint8_t>(paras[1].property.begin() + 7, paras[1].property.begin() + 11),
            (std::vector<uint8_t>{15, 122, 0, 40}));

  const std::vector<PageRun> chars = AllRuns(d, false);
  ASSERT_GE(chars.size(), 2u);
  EXPECT_EQ(chars[0].property, (std::vector<uint8_t>{0x01}));
  EXPECT_EQ(chars[0].fc, 0x180u);
  // "b" keeps the bold it had before the character style.
  EXPECT_EQ(chars[1], (PageRun{0x181, {0x01}}));

  uint32_t picture = 0;
  for (const PageRun& r : chars)
    if (r.property.size() == 18) picture = U32(r.property, 14);
  ASSERT_NE(picture, 0u);
  EXPECT_EQ(U32(d, picture), 399u) << "the placeholder";
  const std::string main(d.begin() + 0x180, d.begin() + 0x180 + U32(d, 0x34));
  EXPECT_EQ(main.substr(main.size() - 5), "c\x01" "d\r\n") << "the unknown object sub-code leaves nothing";
}

}  // namespace
}  // namespace lore
