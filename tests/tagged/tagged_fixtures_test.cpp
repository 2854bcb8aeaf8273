// The fixtures of tests/tagged/fixtures imported with lorehost as a host
// runs it (a levels pass and the full pass; a levels pass and a text pass)
// and compared with their expected lorebank listings.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/framework_files/scratch_dir.h"

namespace lore {
namespace {

using testing::CommandRun;
using testing::ReadText;

struct Fixture {
  const char* name;    // <name>.txt with its <name>.def
  const char* passes;  // lorehost's --passes
  const char* listing; // the expected dump
};

const Fixture kFixtures[] = {
    {"formats", "1,4", "formats.dump"},
    {"formats", "1,2", "formats.text.dump"},
    {"document", "1,4", "document.dump"},
    {"document", "1,2", "document.text.dump"},
    {"links", "1,4", "links.dump"},
    {"links", "1,2", "links.text.dump"},
    {"bodies", "1,4", "bodies.dump"},
    {"bodies", "1,2", "bodies.text.dump"},
};

class TaggedFixture : public ::testing::TestWithParam<Fixture> {};

TEST_P(TaggedFixture, DumpMatchesTheExpectedListing) {
  const Fixture& f = GetParam();
  const std::string folder = LORE_SOURCE_DIR "/tests/tagged/fixtures/";
  testing::ScratchDir dir;
  const std::string lorehost = LORE_BIN_DIR "/lorehost";
  const std::string bank = dir.File("bank.lbk");
  int status = 0;
  CommandRun(lorehost + " import --quiet --passes " + f.passes + " tabularin " + folder + f.name +
                 ".txt " + bank + " 2>&1",
             &status);
  ASSERT_EQ(status, 0);
  const std::string dump = CommandRun(lorehost + " dump " + bank, &status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(dump, ReadText(folder + f.listing));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, TaggedFixture, ::testing::ValuesIn(kFixtures),
                         [](const ::testing::TestParamInfo<Fixture>& p) {
                           std::string name = p.param.name;
                           return name + (p.param.passes[2] == '4' ? "Full" : "Text");
                         });

// The fixtures import without a single parse error.
TEST(TaggedFixture, FixturesDrawNoMessage) {
  const std::string folder = LORE_SOURCE_DIR "/tests/tagged/fixtures/";
  testing::ScratchDir dir;
  for (const char* name : {"formats", "document", "links", "bodies"}) {
    int status = 0;
    const std::string out =
        CommandRun(std::string(LORE_BIN_DIR "/lorehost") + " import --quiet tabularin " + folder +
                       name + ".txt " + dir.File(std::string(name) + ".lbk") + " 2>&1",
                   &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
  }
}

// Users and groups are defined only when the host grants the right, which
// lorehost does with --allow-access alone; a user's second text shows
// nowhere.
TEST(TaggedFixture, AccessCodesNeedTheHostsRight) {
  const std::string folder = LORE_SOURCE_DIR "/tests/tagged/fixtures/";
  const std::string lorehost = LORE_BIN_DIR "/lorehost";
  testing::ScratchDir dir;
  struct Run {
    const char* option;
    bool defined;
  };
  for (const Run run : {Run{"", false}, Run{"--allow-access ", true}}) {
    SCOPED_TRACE(run.option);
    const std::string bank = dir.File(run.defined ? "with.lbk" : "without.lbk");
    int status = 0;
    const std::string messages = CommandRun(lorehost + " import --quiet " + run.option +
                                                "tabularin " + folder + "access.txt " + bank + " 2>&1",
                                            &status);
    EXPECT_EQ(status, 0);
    const std::string dump = CommandRun(lorehost + " dump " + bank, &status);
    EXPECT_EQ(dump.find("group \"Editors\" rights 0x00000824") != std::string::npos, run.defined)
        << dump;
    EXPECT_EQ(dump.find("user \"ann\" rights 0xFFFFFFFF credential (hidden) in \"Editors\"") !=
                  std::string::npos,
              run.defined);
    EXPECT_EQ(messages.find("s3cret"), std::string::npos);
    EXPECT_EQ(dump.find("s3cret"), std::string::npos);
    // The unknown right BOGUS is reported either way.
    EXPECT_NE(messages.find("UR:  Invalid syntax"), std::string::npos) << messages;
  }
}

}  // namespace
}  // namespace lore
