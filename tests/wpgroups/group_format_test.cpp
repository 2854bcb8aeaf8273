// Format groups 0xD0 to 0xD4: the tokens each one writes and the document
// state it leaves.
#include <gtest/gtest.h>

#include "tests/wpgroups/group_test_env.h"
#include "wordperfect/wp_group_format.h"

namespace lore::test {
namespace {

// A tab set: 40 position words and 20 type bytes (two 4-bit types a byte).
Bytes TabSet(std::vector<uint16_t> positions, std::vector<uint8_t> types) {
  // Unused positions are filled with 0xFFFF. The first type of each pair goes into the high half
  // of its byte: types 0, 1, 6, 15 become 0x01 0x6F.
  Bytes b;
  for (size_t i = 0; i < 40; ++i) Put16(b, i < positions.size() ? positions[i] : 0xFFFF);
  for (size_t i = 0; i < 20; ++i) {
    const uint8_t hi = 2 * i < types.size() ? types[2 * i] : 0;
    const uint8_t lo = 2 * i + 1 < types.size() ? types[2 * i + 1] : 0;
    b.push_back(static_cast<uint8_t>(hi << 4 | lo));
  }
  return b;
}

// Stops every 600 units, half an inch, from 0 to 23400, all of type 0. An import that meets
// exactly this set writes an empty tab list.
Bytes DefaultTabSet() {
  std::vector<uint16_t> p;
  for (uint16_t i = 0; i < 40; ++i) p.push_back(static_cast<uint16_t>(i * 600));
  return TabSet(p, {});
}

// A font descriptor of 0xD1 1.
Bytes Font(uint8_t number, uint8_t flags, uint16_t size50ths, bool italic = false,
           bool bold = false) {
  // The size is in 50ths of a point: 600 is 12 points, listed as 240 twips. Size 0 is a special
  // case that the import reads as 12 points for a font it has not met.
  Bytes d = Data(31, {{11, italic ? 1 : 0}, {28, size50ths}});
  d[15] = flags;
  d[25] = number;
  d[30] = bold ? 0x80 : 0;
  return d;
}

// One document body and the complete listing expected for its single record; an empty listing
// means the groups wrote no token.
struct FormatCase {
  const char* name;
  Bytes body;
  const char* listing;
};

class FormatGroups : public ::testing::TestWithParam<FormatCase> {};

// The record count is checked first, as a format group must not open a record of its own.
TEST_P(FormatGroups, WriteTheirTokens) {
  TestEnv env(GetParam().body);
  env.Run();
  ASSERT_EQ(env.records.size(), 1u);
  EXPECT_EQ(env.Listing(0), GetParam().listing);
}

// Lengths grow by 6/5 from units to twips, and margins count from 1200 units: 1800 gives (1800 -
// 1200) * 6 / 5 = 720. Many groups hold the old value before the new one, so the last bytes
// decide: spacing 0, 0, 0x80, 1 is 1 + 128/256. Tab data likewise has 100 bytes ahead of the new
// set. In the mixed tab case 600 lies before the margin, 1200 becomes 0, 2400 becomes 1440, and
// the stop of type 15 is left out.
const FormatCase kFormatCases[] = {
    {"line height 240 units", Group(0xD0, 0, Data(4, {{2, 240}})), "21/2 line-height 288\n"},
    {"margins become indents from the one-inch margin",
     Group(0xD0, 1, Data(8, {{4, 1800}, {6, 1500}})), "21/7 indents left 720 right 360 first 0\n"},
    {"a margin inside the first inch is no indent",
     Group(0xD0, 1, Data(8, {{4, 1200}, {6, 600}})), "21/7 indents left 0 right 0 first 0\n"},
    {"one and a half lines", Group(0xD0, 2, Bytes{0, 0, 0x80, 1}),
     "21/3 line-spacing 1+128/256\n"},
    {"single spacing is no spacing", Group(0xD0, 2, Bytes{0x80, 1, 0, 1}),
     "21/3 line-spacing 0+0/256\n"},
    {"the default tab set clears the tabs", Group(0xD0, 4, Cat({Zeros(100), DefaultTabSet()})),
     "21/8 tabs 0\n"},
    {"stops at 600 units fall before the margin, 1200 is its edge",
     Group(0xD0, 4, Cat({Zeros(100), TabSet({600, 1200, 2400, 3000}, {0, 1, 6, 15})})),
     "21/8 tabs 2 0:01 1440:22\n"},
    {"justification full", Group(0xD0, 6, Bytes{0, 1}), "21/1 justify full\n"},
    {"justification right", Group(0xD0, 6, Bytes{0, 3}), "21/1 justify right\n"},
    {"full justification of all lines writes nothing", Group(0xD0, 6, Bytes{0, 4}), ""},
    {"a value above 4 repeats the current justification", Group(0xD0, 6, Bytes{0, 9}),
     "21/1 justify left\n"},
    {"colour", Group(0xD1, 0, Bytes{0, 0, 0, 255, 0, 128}), "20/11 color 255 0 128 255\n"},
    {"font 0 withdraws font and size", Group(0xD1, 1, Font(0, 0, 0)),
     "20/9 font withdrawn\n20/10 size withdrawn\n"},
    {"a bold font writes bold on by itself", Group(0xD1, 1, Font(3, 0x10, 600, false, true)),
     "20/9 font 1 family 2 charset 1\n20/10 size 240\n20/1 bold on\n"},
    {"a symbol font takes the symbol character set", Group(0xD1, 1, Font(2, 0x04, 500, true)),
     "20/9 font 1 family 5 charset 3\n20/10 size 200\n20/2 italic on\n"},
    {"box options and an unknown group write nothing",
     Cat({Group(0xD2, 5, Zeros(84)), Group(0xD3, 0, Zeros(6)), Group(0xDE, 1, Zeros(2))}), ""},
    {"embedded codes run one after another",
     Group(0xD4, 4, Cat({Zeros(2), Bytes{'a', 0x8E, 'b', 0xC3, 12, 0xC3}})),
     "\"ab\"\n20/1 bold on\n"},
};

// Test names may hold just letters, digits and underscores, so other characters are replaced. Case
// names must therefore still differ after replacement: "line-height" and "line height" would
// collide.
INSTANTIATE_TEST_SUITE_P(All, FormatGroups, ::testing::ValuesIn(kFormatCases),
                         [](const ::testing::TestParamInfo<FormatCase>& p) {
                           std::string n = p.param.name;
                           for (char& c : n)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

// Checks the state behind the tokens. Tab positions are kept relative to the margin, so 2400 and
// 3600 become 1440 and 2880, and line height 100 becomes 120. Justification is stored in another
// numbering than the file's: 2 in the group becomes 1.
TEST(FormatState, TabSetAndSettingsStayForNewRecords) {
  TestEnv env(Cat({Group(0xD0, 4, Cat({Zeros(100), TabSet({2400, 3600}, {2, 0})})),
                   Group(0xD0, 0, Data(4, {{2, 100}})), Group(0xD0, 2, Bytes{0, 0, 0, 2}),
                   Group(0xD0, 6, Bytes{0, 2})}));
  env.Run();
  const WpState& s = env.State();
  EXPECT_EQ(s.tabCount, 2);
  EXPECT_EQ(s.tabs[0].position, 1440);
  EXPECT_EQ(s.tabs[0].type, 2);
  EXPECT_EQ(s.tabs[1].position, 2880);
  EXPECT_EQ(s.lineHeight, 120);
  EXPECT_EQ(s.lineSpacing, 2);
  EXPECT_EQ(s.justification, 1);
}

// 2400 after 3600 rejects the whole set, the valid first stop included. The token is still
// written, with the previous set, which is empty here.
TEST(FormatState, TabsThatRunBackwardsKeepThePreviousSet) {
  TestEnv env(Group(0xD0, 4, Cat({Zeros(100), TabSet({3600, 2400}, {0, 0})})));
  env.Run();
  EXPECT_EQ(env.State().tabCount, 0);
  EXPECT_EQ(env.Listing(0), "21/8 tabs 0\n");
}

// The first descriptor enters font 7 with 12 points. The second asks for 1000, which is 20 points
// or 400 twips, but the size from the first meeting stands and the state stays at 240. The family
// does follow the second descriptor.
TEST(FormatState, FontChangeNamesAnUnknownFontAndKeepsItsSize) {
  TestEnv env(Cat({Group(0xD1, 1, Font(7, 0x01, 0)), Group(0xD1, 1, Font(7, 0x20, 1000))}));
  env.Run();
  EXPECT_STREQ(env.fonts.Name(7), "Courier New");
  EXPECT_EQ(env.fonts.sizes[7], 12);  // size word 0: 12 points
  EXPECT_EQ(env.State().fontNumber, 7);
  EXPECT_EQ(env.SizeFont(), 7);
  EXPECT_EQ(env.State().fontFamily, 1);  // the second descriptor's family
  EXPECT_EQ(env.State().size, 240);
}

// Font and size are written at each change, even when equal, while italic is written just when it
// differs from the current state: on at the first, nothing at the second, off at the third.
TEST(FormatState, ItalicFontTurnsOffWhenTheNextIsUpright) {
  TestEnv env(Cat({Group(0xD1, 1, Font(1, 0x10, 600, true)),
                   Group(0xD1, 1, Font(1, 0x10, 600, true)),
                   Group(0xD1, 1, Font(1, 0x10, 600, false))}));
  env.Run();
  EXPECT_EQ(env.Listing(0),
            "20/9 font 1 family 2 charset 1\n20/10 size 240\n20/2 italic on\n"
            "20/9 font 1 family 2 charset 1\n20/10 size 240\n"
            "20/9 font 1 family 2 charset 1\n20/10 size 240\n20/2 italic off\n");
}

// The first four fields are input and expected grey, the rest expected line widths. Each style
// byte holds two sides, with top or left in the high half: 0x15 is top style 1, 21 wide, and
// bottom style 5, 63 wide.
struct BoxOptionCase {
  uint8_t shading;
  uint8_t topBottom;
  uint8_t leftRight;
  uint8_t grey;
  uint16_t top, bottom, left, right;
};

TEST(BoxOptions, SetTheBorderOfTheirBoxKind) {
  const BoxOptionCase cases[] = {
      {10, 0x15, 0x26, 229, 21, 63, 42, 84},  // 10 % gives grey 229
      {0, 0x71, 0x0F, 255, 0, 21, 0, 0},      // styles 7 and up are no line
      {250, 0x00, 0x00, 0, 0, 0, 0, 0},       // a percentage past 100 is 100
  };
  for (const BoxOptionCase& c : cases) {
    // The options under test start at byte 62 of the 84. The spacings are words, but values up to
    // 255 need just their low byte.
    Bytes data = Zeros(84);
    data[62 + 1] = c.shading;
    data[62 + 2] = c.topBottom;
    data[62 + 3] = c.leftRight;
    data[62 + 14] = 100;  // left spacing, units
    data[62 + 20] = 50;   // bottom spacing
    // Subfunction 7 must change the defaults of box kind 2 alone, which is why kind 0 is checked
    // as well. Spacings of 100 and 50 units come out as 120 and 60 twips.
    TestEnv env(Group(0xD2, 7, data));
    env.Run();
    const BorderFormat& b = env.BoxDefault(2).border;
    EXPECT_EQ(b.shading.red, c.grey);
    EXPECT_EQ(b.shading.flag, 255);
    EXPECT_EQ(b.widths[kBorderTop], c.top);
    EXPECT_EQ(b.widths[kBorderBottom], c.bottom);
    EXPECT_EQ(b.widths[kBorderLeft], c.left);
    EXPECT_EQ(b.widths[kBorderRight], c.right);
    EXPECT_EQ(b.spacings[kBorderLeft], 120);
    EXPECT_EQ(b.spacings[kBorderBottom], 60);
    EXPECT_EQ(b.lineColor.flag, 255);                            // line colour kept
    EXPECT_EQ(env.BoxDefault(0).border.widths[0], 21);  // other kinds untouched
  }
}

// 65535 * 6 / 5 is 78642, too large for a 16-bit field, so the conversion works in 32 bits and
// narrowing stops at the limit instead of wrapping. Shading runs against the percentage, from 255
// for none down to 0 for full: 20 percent takes 51 off and leaves 204.
TEST(Units, TwipsAreClampedIntoTheirFields) {
  EXPECT_EQ(WpUnitsToTwips32(65535), 78642);
  EXPECT_EQ(WpTwipsU16(78642), 65535);
  EXPECT_EQ(WpTwipsS16(78642), 32767);
  EXPECT_EQ(WpTwipsU16(-5), 0);
  EXPECT_EQ(WpShadeFromPercent(0), 255);
  EXPECT_EQ(WpShadeFromPercent(100), 0);
  EXPECT_EQ(WpShadeFromPercent(20), 204);
}

}  // namespace
}  // namespace lore::test
