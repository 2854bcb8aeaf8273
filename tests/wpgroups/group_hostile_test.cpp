// Groups that lie about themselves: short lengths, lengths past the file,
// nesting without end, stray bytes inside embedded text.
#include <gtest/gtest.h>

#include "tests/wpgroups/group_table_builder.h"
#include "wordperfect/wp_group_dispatch.h"
#include "wordperfect/wp_group_format.h"

namespace lore::test {
namespace {

TEST(Hostile, AGroupShorterThanItsFrameHasNoBody) {
  for (uint8_t code = 0xD0; code <= 0xDF; ++code) {
    for (uint8_t sub = 0; sub < 12; ++sub) {
      for (uint16_t length = 0; length < 4; ++length) {
        TestEnv env(Bytes(64, 0x41));
        WpGroupCall call;
        call.code = code;
        call.sub = sub;
        call.length = length;
        call.next = 4u + length;
        WpGroupBodyRun(env, call);
        env.Flush();
        EXPECT_TRUE(env.records[0].empty()) << int(code) << "/" << int(sub);
        EXPECT_EQ(call.next, 4u + length);
      }
    }
  }
}

// Every group code and subfunction with a length past the end of a small
// file: the bodies read nothing outside it and leave a balanced stream.
TEST(Hostile, LengthsPastTheFileAreBoundedByIt) {
  for (uint8_t code = 0xD0; code <= 0xDF; ++code) {
    for (uint8_t sub = 0; sub < 12; ++sub) {
      Bytes body = {code, sub, 0x40, 0x1F};  // length 8000
      Bytes tail = Cat({Zeros(20), Text("text"), Bytes{0x0A}, Text("more")});
      body.insert(body.end(), tail.begin(), tail.end());
      TestEnv env(body);
      env.bank.Add(19, "JumpLink");
      env.Run();
      for (const Bytes& r : env.records) {
        const QrxListingResult check = QrxListingCheck(r.data(), r.size());
        EXPECT_EQ(check.malformedTokens, 0u) << int(code) << "/" << int(sub) << "\n" << check.text;
        EXPECT_EQ(check.unclosedBodies, 0u) << int(code) << "/" << int(sub);
      }
      EXPECT_EQ(env.Context().nestDepth, 0);
      EXPECT_EQ(env.Groups().embedDepth, 0);
      EXPECT_EQ(env.bank.OpenCount(), 0u);
    }
  }
}

TEST(Hostile, NestingPastTheCapIsPassedOver) {
  Bytes inner = Text("deep");
  for (int i = 0; i < 40; ++i) inner = Group(0xD4, 4, Cat({Zeros(2), inner}));
  TestEnv env(Cat({inner, Text("after")}));
  env.Run();
  EXPECT_EQ(env.Listing(0), "\"after\"\n");
  EXPECT_EQ(env.Groups().embedDepth, 0);

  Bytes shallow = Text("kept");
  for (int i = 0; i < kWpEmbedDepthMax; ++i) shallow = Group(0xD4, 4, Cat({Zeros(2), shallow}));
  TestEnv ok(shallow);
  ok.Run();
  EXPECT_EQ(ok.Listing(0), "\"kept\"\n");
}

TEST(Hostile, NotesInsideNotesStayBalanced) {
  Bytes note = Text("n");
  for (int i = 0; i < 20; ++i) {
    Bytes head = {0};
    Put16(head, static_cast<uint16_t>(i));
    head.push_back(0);
    note = Group(0xD6, 0, Cat({head, Zeros(11), note}));
  }
  TestEnv env(note);
  env.Run();
  const QrxListingResult check = QrxListingCheck(env.records[0].data(), env.records[0].size());
  EXPECT_TRUE(check.ok()) << check.text;
  EXPECT_EQ(env.Context().nestDepth, 0);
}

// A byte that the reader does not know inside embedded text ends the pass;
// the embedded loop stops with it instead of spinning on a length of 0.
TEST(Hostile, AStrayByteInsideEmbeddedTextEndsTheLoop) {
  const Bytes stray = {'a', 0xE5, 'b'};
  Bytes noteHead = {0};
  Put16(noteHead, 1);
  noteHead.push_back(0);
  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"footnote", Group(0xD6, 0, Cat({noteHead, Zeros(11), stray}))},
      {"header", Group(0xD5, 0, Cat({Zeros(18), stray}))},
      {"comment", Group(0xD9, 2, Cat({Zeros(3), stray, Zeros(1)}))},
      {"cross-reference", Group(0xD7, 7, Cat({Bytes{0, 't', 0}, stray}))},
      {"box", Group(0xDA, 0, Cat({[] {
                                    Bytes r = Zeros(117);
                                    r[48] = 16;
                                    return r;
                                  }(),
                                  stray}))},
      {"embedded codes", Group(0xD4, 4, Cat({Zeros(2), stray}))},
      {"date text", Group(0xD8, 2, Cat({Zeros(2), stray}))},
  };
  for (const auto& [name, group] : cases) {
    TestEnv env(Cat({group, Text("after")}));
    env.bank.Add(19, "JumpLink");
    env.Run(100000);
    EXPECT_FALSE(env.hitCap) << name;
    EXPECT_EQ(env.stopCode, 0xE5) << name;
    EXPECT_LT(env.dispatches, 20u) << name;
    for (const Bytes& r : env.records) {
      const QrxListingResult check = QrxListingCheck(r.data(), r.size());
      EXPECT_TRUE(check.ok()) << name << "\n" << check.text;
    }
    EXPECT_EQ(env.Context().nestDepth, 0) << name;
    EXPECT_EQ(env.InHeaderFooter(), 0) << name;
    EXPECT_EQ(env.bank.OpenCount(), 0u) << name;
  }
}

TEST(Hostile, TableCodesWithoutADefinitionDoNothing) {
  TestEnv env(Cat({Row(), Cell(), Text("a"), Row(0xDD), TableEnd(), Text("b")}));
  env.Run();
  EXPECT_EQ(env.All(), "[0]\n\"ab\"\n");
}

TEST(Hostile, ATableThatNeverEndsLeavesNoJumpLoop) {
  // Cells whose lines end while the row never closes: the reader reaches
  // the end of the file in a bounded number of steps.
  Bytes body = TableDefine({{}, {}});
  for (int r = 0; r < 50; ++r)
    body = Cat({body, Row(), Cell(), Text("x"), Bytes{0x0A}, Text("y"), Bytes{0x0A}, Cell(),
                Text("z"), Bytes{0x0A}});
  TestEnv env(body);
  env.Run(200000);
  EXPECT_FALSE(env.hitCap);
  EXPECT_LT(env.dispatches, 20000u);
}

}  // namespace
}  // namespace lore::test
