// The 2.x import as a whole: results, styles, groups, engine failures, a
// cancel, a long file, and a whole file through lorehost.
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tests/legacy/legacy_test_support.h"

namespace lore::legacy_test {
namespace {

class LegacyImport : public LegacyImportTest {};

// The first line is taken as a reference line even though no byte 16 came before it, and there is
// no empty record ahead of it. The missing byte shows only in the result 3.
TEST_F(LegacyImport, AFileWithoutARecordByteIsOneRecordAndAnswers3) {
  host::ImportOptions keep;
  // A result other than 0 normally leaves no records, so they have to be kept to be looked at.
  keep.keepOnFailure = true;
  const Imported got = Import("plain text\nmore", keep);
  EXPECT_EQ(got.result, 3);
  ASSERT_EQ(got.records.size(), 1u);
  EXPECT_EQ(got.records[0].text, Reference(got.ids, "plain text") + "more");
  // As a host runs it, the refused import leaves nothing.
  EXPECT_TRUE(Import("plain text\nmore").records.empty());
}

TEST_F(LegacyImport, TheStylesOfTheStreamAreMadeOnceEach) {
  Imported got = Import("\x10x");
  ASSERT_NE(got.ids.field, 0u);
  struct Expected {
    uint16_t resourceClass;
    std::string name;
    std::string data;
  };
  // All 185 bytes start as zero and only the known fields are set, so the comparison also demands
  // zero everywhere else.
  std::string level(185, '\0');
  // The level style refers to the font by its id, which the import gives out, so the font is
  // looked up before the expected bytes are built.
  uint32_t font = 0;
  for (const host::ResourceView& r : got.resources) {
    if (r.resourceClass == 3 && r.name == "Terminal") font = r.id;
  }
  ASSERT_NE(font, 0u);
  level.replace(1, 4, Id4(font));
  level[5] = 3;                       // family
  level[6] = 2;                       // character set
  level[7] = static_cast<char>(200);  // size, twentieths of a point
  level[22] = 1;                      // line spacing
  // A 21-byte style: 16 presence bits with the low byte first, the attributes at byte 2 and a
  // 4-byte color from byte 11. Presence 0x0404 gives the bytes 4, 4. In the table below, the low
  // presence bits repeat the attributes and 0x0400 goes with a color.
  auto charStyle = [](int presence, int attributes, std::string color) {
    std::string s(21, '\0');
    s[0] = static_cast<char>(presence & 0xFF);
    s[1] = static_cast<char>(presence >> 8);
    s[2] = static_cast<char>(attributes);
    s.replace(11, 4, color);
    return s;
  };
  const std::string none(4, '\0');
  // The class 20 style has no fixed name: it is named by the id of the reference field in decimal
  // digits.
  const Expected expected[] = {
      {3, "Terminal", ""},
      {16, "0", level},
      {18, "BOLD", charStyle(0x0001, 0x01, none)},
      {18, "UNDERLINE", charStyle(0x0004, 0x04, none)},
      {18, "BOLD-UNDERLINE", charStyle(0x0005, 0x05, none)},
      {19, "Query", charStyle(0x0404, 0x04, Bytes({128, 0, 128, 255}))},
      {19, "Program", charStyle(0x0404, 0x04, Bytes({128, 0, 0, 255}))},
      {20, std::to_string(got.ids.field), charStyle(0x0010, 0x10, none)},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.name);
    // The count catches a style made twice; the loop after it compares the data of the one found.
    const auto found = std::count_if(got.resources.begin(), got.resources.end(),
                                     [&](const host::ResourceView& r) {
                                       return r.resourceClass == e.resourceClass && r.name == e.name;
                                     });
    EXPECT_EQ(found, 1);
    for (const host::ResourceView& r : got.resources) {
      if (r.resourceClass == e.resourceClass && r.name == e.name) {
        EXPECT_EQ(r.data, e.data);
      }
    }
  }
  const auto field = std::find_if(got.definitions.begin(), got.definitions.end(),
                                  [](const host::DefinitionView& d) { return d.name == "2.x Reference"; });
  ASSERT_NE(field, got.definitions.end());
  EXPECT_EQ(field->kind, 2);
  EXPECT_EQ(field->attribute1, 1);
  EXPECT_EQ(field->attribute2, 0);
}

TEST_F(LegacyImport, GroupsAreMadeOnceAndNamesKeep127Bytes) {
  const std::string longName(200, 'g');
  // The byte after byte 18 is not part of the name, so "xalpha|" names the group "alpha". The
  // second record names it again, which must give the same group and not a new one.
  const Imported got =
      Import("\x10one\n\x12xalpha|\x10two\n\x12xalpha|\x12x" + longName + "|rest");
  std::vector<std::string> groups;
  uint32_t alpha = 0, cut = 0;
  for (const host::DefinitionView& d : got.definitions) {
    // Kind -1 marks a group; other definitions, such as the reference field with kind 2, are
    // passed over.
    if (d.kind != -1) continue;
    groups.push_back(d.name);
    if (d.name == "alpha") alpha = d.id;
    if (d.name == std::string(127, 'g')) cut = d.id;
  }
  // "alpha" and the cut name, though three group codes were read.
  EXPECT_EQ(groups.size(), 2u);
  ASSERT_EQ(got.records.size(), 3u);
  EXPECT_EQ(got.records[1].groups, std::vector<uint32_t>{alpha});
  // Both groups belong to the one record, in the order in which their codes came.
  EXPECT_EQ(got.records[2].groups, (std::vector<uint32_t>{alpha, cut}));
  // The 128th byte ended the name; the rest of the long name is text.
  EXPECT_EQ(got.records[2].text,
            Reference(got.ids, "two") + std::string(200 - 128, 'g') + "|rest");
}

// Each case leaves exactly one record, by a different way: the second record cannot be made, the
// first is made but its close fails, or the import is cancelled as the second is about to start. A
// cancel is no failure and answers 0.
TEST_F(LegacyImport, EngineFailuresAnswer2AndACancelKeepsWhatWasMade) {
  struct Case {
    const char* name;
    uint16_t opcode;  // 0: a cancel at the second progress call
    const char* message;
    int16_t result;
    size_t records;
  };
  const Case cases[] = {
      {"record new", 0x705, "Error # -77 Record New.", 2, 1},
      {"record close", 0x700, "Error # -77 Record Close.", 2, 1},
      {"cancel", 0, nullptr, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::ImportOptions keep;
    keep.keepOnFailure = true;
    // Set anew for every case, so that the allowance made for the close failure does not reach the
    // next one.
    closeMayFail_ = c.opcode == 0x700;
    if (c.opcode != 0) {
      // Record New fails at its second call, after the first record is complete; Record Close
      // fails at its first.
      engine_.FailureInject(c.opcode, c.opcode == 0x705 ? 2 : 1, -77);
    } else {
      keep.callbacks.cancelAtProgress = 2;
    }
    const Imported got = Import("first\x10second\x10third", keep);
    // Cleared before anything is checked, so that no injected failure can carry over into the next
    // case.
    engine_.FailuresClear();
    EXPECT_EQ(got.result, c.result);
    EXPECT_EQ(got.records.size(), c.records);
    if (c.message) {
      EXPECT_NE(std::find(got.messages.begin(), got.messages.end(), c.message), got.messages.end());
    }
  }
}

TEST_F(LegacyImport, ATextPassMakesNoStylesAndItsTokensNameNone) {
  host::ImportOptions text;
  text.passes = {host::kImportLevels, host::kImportText};
  const Imported got = Import("\x10ref\n\x16" "b\x17\x1fq\x1f", text);
  EXPECT_EQ(got.result, 0);
  // The style classes in these tests start at 16; the font, class 3, is allowed.
  for (const host::ResourceView& r : got.resources) EXPECT_LT(r.resourceClass, 16) << r.name;
  ASSERT_EQ(got.records.size(), 2u);
  // The tokens are still written where the state changes, but with the id 0, so bold on and bold
  // off look alike. In the query, 11 counts nine zero bytes (style id, zero field and flag), the
  // "q" and its NUL.
  EXPECT_EQ(got.records[1].text, Reference(got.ids, "ref") + Style(0) + "b" + Style(0) +
                                     Bytes({22, 2, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0}) + "q" +
                                     std::string(1, '\0') + "\xAF" + LinkEnd());
}

// Progress at each record start: the position read over a hundredth of the
// file, and the records started before.
TEST_F(LegacyImport, ProgressCountsRecordsAndHundredthsOfTheFile) {
  // The file has 1 + 499 + 1 + 500 = 1001 bytes, so a hundredth is 10 in whole numbers. The second
  // byte 16 lies at offset 500, which gives 50.
  std::ofstream(source_, std::ios::binary)
      << "\x10" + std::string(499, 'a') + "\x10" + std::string(500, 'b');
  host::Session bank;
  ASSERT_EQ(engine_.OpenBank(":memory:", bank), 0);
  host::ConversionLog log;
  ASSERT_EQ(host::RunImport(engine_, bank, filter_, source_, host::ImportOptions(), log), 0);
  engine_.CloseBank(bank);
  std::vector<std::pair<int, uint32_t>> calls;
  for (const host::ConversionLog::Progress& p : log.progress) calls.emplace_back(p.percent, p.count);
  // Three calls for two record bytes: the empty record before the first byte is reported too, with
  // a count of 0.
  EXPECT_EQ(calls, (std::vector<std::pair<int, uint32_t>>{{0, 0}, {0, 1}, {50, 2}}));
}

TEST_F(LegacyImport, OneHundredThousandRecordBytesMakeOneRecordEach) {
  const Imported got = Import(std::string(100000, '\x10'));
  EXPECT_EQ(got.result, 0);
  // One more than the bytes, for the record before the first of them. The number is also beyond
  // what a 16-bit count can hold.
  ASSERT_EQ(got.records.size(), 100001u);
  EXPECT_EQ(got.records.back().text, SpanBegin(got.ids) + SpanEnd(got.ids));
}

TEST_F(LegacyImport, AWholeFileThroughLorehost) {
  const std::string bank = source_ + ".lbk";
  // A lorebank left by an earlier run would add its own records to the dump.
  std::remove(bank.c_str());
  {
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before lorehost reads it.
    std::ofstream(source_, std::ios::binary)
        << "\x10" "First ref\nBody \x16" "bold\x17 and \x0eunder\x0f.\r\n\x03Indented\x12x"
           "team|\x1f" "a|b|c\x1f \x1d" "cmd arg\x1d\n\x10Second\x04skipped\x10\x04 end";
  }
  // The dump runs only if the import succeeded, and a failure of either one reaches pclose as the
  // status.
  const std::string command = std::string(LORE_BIN_DIR) + "/lorehost import --quiet legacyin " +
                              source_ + " " + bank + " && " + LORE_BIN_DIR + "/lorehost dump " +
                              bank;
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  ASSERT_EQ(pclose(pipe), 0) << out;
  std::remove(bank.c_str());
  // The part of the dump before the records is cut off. If the heading is absent, find gives npos
  // and substr throws, which fails the test.
  const std::string records = out.substr(out.find("records\n"));
  // The byte 16 inside the skipped stretch starts no record, so "Second" and " end" join in one
  // reference line. The ids are written as plain numbers: an import that makes its styles in
  // another order may change them here.
  EXPECT_EQ(records,
            "records\n"
            "  \"Record 1\" level 0 \"Normal Level\"\n"
            "    16/0 span-begin 6\n"
            "    16/1 span-end 6\n"
            "  \"Record 2\" level 0 \"Normal Level\" group \"team\"\n"
            "    16/0 span-begin 6\n"
            "    \"First ref\"\n"
            "    line\n"
            "    16/1 span-end 6\n"
            "    \"Body \"\n"
            "    20/0 char-style 9\n"
            "    \"bold\"\n"
            "    20/0 char-style none\n"
            "    \" and \"\n"
            "    20/0 char-style 10\n"
            "    \"under\"\n"
            "    20/0 char-style none\n"
            "    \".\"\n"
            "    para\n"
            "    21/7 indents left 1440 right 0 first 0\n"
            "    \"Indented\"\n"
            "    22/2 query style 12 lorebank 0 flag 1 \"a[Group 'b']c\\x00\"\n"
            "    \"\\xAF\"\n"
            "    22/0 link-end\n"
            "    \" \"\n"
            "    22/5 program style 13 command \"cmd arg\"\n"
            "    \"\\xA8\"\n"
            "    22/0 link-end\n"
            "  \"Record 3\" level 0 \"Normal Level\"\n"
            "    16/0 span-begin 6\n"
            "    \"Second end\"\n"
            "    16/1 span-end 6\n")
      << out;
}

}  // namespace
}  // namespace lore::legacy_test
