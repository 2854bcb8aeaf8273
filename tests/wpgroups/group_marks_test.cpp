// Marked text, cross-references, dates, comments and styles.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/wpgroups/group_test_env.h"
#include "wordperfect/wp_group_marks.h"

namespace lore::test {
namespace {

// Unit tests for dates, marked text, comments and styles, run on single groups in a simulated
// environment instead of through whole files. Each test wraps the groups in a TestEnv, sets the
// clock, pass flags or existing resources it needs, and only then calls Run, after which it reads
// the record listings and the bank. The date tests also call the formatter directly with one fixed
// moment, so their results do not depend on the real clock.
std::tm May4th1993At1507() {
  std::tm t{};
  // A tm counts years from 1900 and months from 0, so 93 and 4 mean May 1993.
  t.tm_year = 93;
  t.tm_mon = 4;
  t.tm_mday = 4;
  t.tm_wday = 2;  // a Tuesday
  t.tm_hour = 15;
  t.tm_min = 7;
  return t;
}

struct DateCase {
  const char* format;
  const char* text;
};

TEST(DateText, FormatCharactersAtOneMoment) {
  // Digits stand for date parts and other characters are copied. 3 is the month's name, 1 the day,
  // 2 the month's number, 4 and 5 the long and short year, 6 the weekday, 7 and 8 the hour by 24
  // and 12, 9 the minutes and 0 am or pm. Before a number % pads with a zero and $ with a space,
  // so "$1." gives " 4."; before a name % shortens it, so "%6" gives "Tue".
  const DateCase cases[] = {
      {"3 1, 4", "May 4, 1993"},
      {"%2/%1/5", "05/04/93"},
      {"8:9 0", "3:07 pm"},
      {"$1.$2.", " 4. 5."},
      {"6, %3 1", "Tuesday, May 4"},
      {"%6 $3", "Tue May"},
      {"7h", "15h"},
      {"%x", "x"},  // a prefix before an ordinary character
      {"a\x01z", "az"},  // control bytes never become text
  };
  const std::tm when = May4th1993At1507();
  for (const DateCase& c : cases) {
    const auto* f = reinterpret_cast<const uint8_t*>(c.format);
    EXPECT_EQ(WpDateText(f, std::strlen(c.format), when), c.text) << c.format;
  }
}

TEST(DateText, HoursPastNoonAndMidnight) {
  std::tm t = May4th1993At1507();
  // Twelve is subtracted only from hours past noon: 15 shows as 3, but 12 stays 12 and midnight
  // stays 0 instead of becoming 12.
  t.tm_hour = 0;
  const uint8_t f[] = {'8', ' ', '0'};
  EXPECT_EQ(WpDateText(f, 3, t), "0 am");
  t.tm_hour = 12;
  EXPECT_EQ(WpDateText(f, 3, t), "12 pm");
}

TEST(DateText, CutAt79Characters) {
  // Every '4' expands to "1993", so the full text would be 800 characters. The limit of 79 falls
  // inside a year, after 19 whole ones and three digits, so it counts characters and not format
  // codes.
  const Bytes f(200, '4');
  EXPECT_EQ(WpDateText(f.data(), f.size(), May4th1993At1507()).size(), 79u);
}

TEST(DateGroup, WritesTheDateInTheTextAndPlaceholdersInAFooter) {
  TestEnv text(Group(0xD8, 0, Cat({Text("3 1, 4"), Bytes{0}})));
  text.now = May4th1993At1507();
  text.Run();
  EXPECT_EQ(text.Listing(0), "\"May 4, 1993\"\n");

  struct KindCase {
    const char* format;
    const char* listing;
  };
  // A footer gets one placeholder for each kind, 2 for a date and 3 for a time, however many
  // characters ask for it. The order follows the last character of each kind: in "172" the final
  // date digit comes after the 7, so the time is first, while in "719" the 9 puts the time last.
  const KindCase kinds[] = {
      {"2/1/4", "23/1 object-kind 2\n"},
      {"8:9", "23/1 object-kind 3\n"},
      {"172", "23/1 object-kind 3\n23/1 object-kind 2\n"},
      {"719", "23/1 object-kind 2\n23/1 object-kind 3\n"},
  };
  for (const KindCase& k : kinds) {
    TestEnv env(Group(0xD5, 2, Cat({Zeros(18), Group(0xD8, 0, Cat({Text(k.format), Bytes{0}}))})));
    env.Run();
    EXPECT_EQ(env.ResourceListing("Footer"), k.listing) << k.format;
  }
}

TEST(DateGroup, PageNumberOnlyInHeadersAndEmbeddedText) {
  // The page number in the body writes nothing, and the two embedded texts, which start after 2
  // and 17 bytes, join up as "inside". The same page-number group inside a header gives a
  // placeholder of kind 1.
  TestEnv env(Cat({Group(0xD8, 3, Bytes{}), Group(0xD8, 2, Cat({Zeros(2), Text("in")})),
                   Group(0xD8, 1, Cat({Zeros(17), Text("side")})),
                   Group(0xD5, 0, Cat({Zeros(18), Group(0xD8, 3, Bytes{})}))}));
  env.Run();
  EXPECT_EQ(env.Listing(0), "\"inside\"\n");
  EXPECT_EQ(env.ResourceListing("Header"), "23/1 object-kind 1\n");
}

TEST(MarkedText, HeadingMarkSetsTheRecordLevel) {
  TestEnv env(Cat({Group(0xD7, 0, Bytes{0}), Text("Title"), Group(0xD7, 0, Bytes{5}),
                   Group(0xD7, 0, Bytes{16})}));
  env.Run();
  ASSERT_EQ(env.bank.log.size(), 1u);  // "Heading 6" and level 16 change nothing
  EXPECT_EQ(env.bank.log[0], "level Record 1 101");
  EXPECT_EQ(env.Listing(0), "heading\n\"Title\"\n");
  EXPECT_EQ(env.Context().paraPending, 1);
}

TEST(MarkedText, ContentsEntryInstallsARightTabWithDots) {
  TestEnv env(Group(0xD7, 2, Bytes{1}));
  env.Run();
  EXPECT_EQ(env.Listing(0), "21/8 tabs 1 32767:22\n");
  EXPECT_EQ(env.TocTabPending(), 1);
}

TEST(MarkedText, CrossReferenceIsAJumpLinkAroundItsText) {
  TestEnv env(Group(0xD7, 7, Cat({Bytes{0}, Text("target"), Bytes{0}, Text("p. 4")})));
  // JumpLink is added before Run and so takes id 1, the link's style. The target name, which ends
  // at its zero byte, is then created by the import as id 2, the link's destination.
  env.bank.Add(19, "JumpLink");
  env.Run();
  EXPECT_EQ(env.Listing(0),
            "22/1 jump style 1 lorebank 0 destination 2\n\"p. 4\"\n22/0 link-end\n");
  ASSERT_NE(env.bank.Find(33, "target"), nullptr);
  EXPECT_EQ(env.bank.OpenCount(), 0u);
}

TEST(MarkedText, CrossReferenceNameIsCutAt127Characters) {
  // The name is stored with 127 characters, but reading still goes on to its zero byte. Otherwise
  // the remaining 173 n's would end up in the link's text before "v".
  TestEnv env(Group(0xD7, 7, Cat({Bytes{0}, Bytes(300, 'n'), Bytes{0}, Text("v")})));
  env.bank.Add(19, "JumpLink");
  env.Run();
  ASSERT_EQ(env.bank.resources.size(), 2u);
  EXPECT_EQ(env.bank.resources[1].name, std::string(127, 'n'));
  EXPECT_NE(env.Listing(0).find("\"v\"\n22/0 link-end"), std::string::npos);
}

TEST(MarkedText, CrossReferenceInTheTextPassHasNoIds) {
  TestEnv env(Group(0xD7, 7, Cat({Bytes{0}, Text("t"), Bytes{0}, Text("x")})));
  // Pass flags have to be set before Run. In the text pass the link keeps its shape, but style and
  // destination are 0 and no resource is created.
  env.Context().fullPass = 0;
  env.Context().textPass = 1;
  env.Run();
  EXPECT_EQ(env.Listing(0),
            "22/1 jump style 0 lorebank 0 destination 0\n\"x\"\n22/0 link-end\n");
  EXPECT_TRUE(env.bank.resources.empty());
}

TEST(MarkedText, TargetWritesItsDestinationInsideASpan) {
  TestEnv env(Group(0xD7, 8, Cat({Text("here"), Bytes{0}})));
  // Two targets exist, so "here" has id 2. Finding "2" in the text shows that the existing target
  // was looked up by name and neither the first one taken nor a new one made.
  env.bank.Add(33, "other");
  env.bank.Add(33, "here");
  env.Run();
  EXPECT_EQ(env.Listing(0), "16/0 span-begin 901\n\"2\"\n16/1 span-end 901\n");
}

TEST(Comment, TextInsideTheCommentSpanWithoutItsLastByte) {
  // The comment's text starts after 3 bytes, and its final byte is left out whatever it is, here a
  // visible '!'.
  TestEnv env(Group(0xD9, 2, Cat({Zeros(3), Text("note"), Bytes{'!'}})));
  env.Run();
  EXPECT_EQ(env.Listing(0), "16/0 span-begin 902\n\"note\"\n16/1 span-end 902\n");
}

TEST(Comment, HardReturnsInsideStayInTheRecord) {
  // Hard returns inside a comment or a cross-reference become paragraph marks within the current
  // record. Starting a new record there would split the span or link across two records.
  TestEnv env(Cat({Group(0xD9, 2, Cat({Zeros(3), Text("one"), Bytes{0x0A}, Text("two"), Zeros(1)})),
                   Group(0xD7, 7, Cat({Bytes{0, 't', 0}, Text("a"), Bytes{0x0A}, Text("b")}))}));
  env.Context().fullPass = 0;
  env.Context().textPass = 1;
  env.Run();
  ASSERT_EQ(env.records.size(), 1u) << env.All();
  EXPECT_EQ(env.Listing(0),
            "16/0 span-begin 902\n\"one\"\npara\n\"two\"\n16/1 span-end 902\n"
            "22/1 jump style 0 lorebank 0 destination 0\n\"a\"\npara\n\"b\"\n22/0 link-end\n");
  EXPECT_EQ(env.Context().nestDepth, 0);
}

TEST(Style, StyleOnAppliesTheCharacterStyleOfItsName) {
  Bytes rec = Zeros(35);
  const std::string name = "Emphasis";
  std::copy(name.begin(), name.end(), rec.begin() + 12);
  // From offset 12 this record holds 23 q's and no zero byte; the name looked up is 22 characters
  // long.
  Bytes unterminated(35, 'q');
  // As WordPerfect writes it: 22 bytes, the name's NUL inside them.
  Bytes shortRec = Zeros(22);
  const std::string level = "1st Level";
  std::copy(level.begin(), level.end(), shortRec.begin() + 12);
  // The expected list follows the order of the groups. The style-off group and the 12-byte record,
  // which ends where a name would begin, add nothing to it.
  TestEnv env(Cat({Group(0xDB, 0, rec), Group(0xDB, 1, Zeros(35)), Group(0xDB, 0, unterminated),
                   Group(0xDB, 0, shortRec), Group(0xDB, 0, Zeros(12))}));
  env.bank.charStyles["Emphasis"] = 77;
  env.bank.charStyles["1st Level"] = 78;
  env.bank.charStyles[std::string(22, 'q')] = 79;  // the whole rest of the record
  env.Run();
  EXPECT_EQ(env.Listing(0), "20/0 char-style 77\n20/0 char-style 79\n20/0 char-style 78\n");
}

}  // namespace
}  // namespace lore::test
