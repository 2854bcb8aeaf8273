// What a Lexis/Nexis import makes besides the records: the font, level
// styles, link style, bitmaps and title page (once per lorebank), the
// groups, the results of engine failures and cancels, and the two builds
// side by side in one process.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/framework_files/scratch_dir.h"
#include "tests/lexis/lexis_harness.h"

namespace lore::test {
namespace {

constexpr uint16_t kRecordNew = 0x705;
constexpr uint16_t kRecordClose = 0x700;

class LexisResources : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!LexisHarness::Get().ready()) GTEST_FAIL() << LexisHarness::Get().error();
  }
  LexisHarness& h = LexisHarness::Get();
};

std::string ExpectedFile(const std::string& name) {
  return std::string(LORE_SOURCE_DIR) + "/tests/lexis/expected/" + name;
}

// The listing without its title line, which names the source's path.
std::string WithoutTitle(const std::string& listing) {
  const size_t end = listing.find('\n');
  return listing.compare(0, 6, "title ") == 0 && end != std::string::npos ? listing.substr(end + 1)
                                                                          : listing;
}

void GoldenCompare(const std::string& actual, const std::string& name) {
  const std::string path = ExpectedFile(name);
  if (std::getenv("LEXIS_GOLDEN_WRITE")) {
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  EXPECT_EQ(actual, FileText(path)) << "expected listing " << path;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(LexisResources, AFullImportMakesTheFontStylesLinkStyleBitmapsAndTitlePage) {
  for (const char* build : {kStandard, kKeepLayout}) {
    SCOPED_TRACE(build);
    const LexisRun run = h.Import(build, DownloadPath("print_general.txt"));
    ASSERT_EQ(run.result, 0);
    GoldenCompare(WithoutTitle(run.full), std::string("print_general.") + build + ".full.txt");
  }
}

TEST_F(LexisResources, ASecondImportReusesEverythingAndWritesNoTitleRecord) {
  host::Session session;
  ASSERT_EQ(h.engine().OpenBank(":memory:", session), 0);
  const LexisRun first = h.ImportInto(session, kStandard, DownloadPath("print_legal.txt"), {});
  ASSERT_EQ(first.result, 0);
  const LexisRun second = h.ImportInto(session, kStandard, DownloadPath("print_legal.txt"), {});
  ASSERT_EQ(second.result, 0);
  h.engine().CloseBank(session);
  // The resources are the same; the records are twice as many (the second
  // opens with an empty record in place of the title record).
  const std::string resources = first.full.substr(0, first.full.find("\nrecords"));
  EXPECT_EQ(second.full.substr(0, second.full.find("\nrecords")), resources);
  EXPECT_EQ(second.recordCount, 2 * first.recordCount);
  EXPECT_EQ(Count(second.records, "object-ref"), 1u);
  const std::string opening = "\"Record " + std::to_string(first.recordCount + 1) +
                              "\" level 0 \"Normal Level\"\n  \"Record " +
                              std::to_string(first.recordCount + 2) + "\" level 1 \"Search\"";
  EXPECT_NE(second.records.find(opening), std::string::npos) << second.records;
}

TEST_F(LexisResources, WithoutABitmapHandlerTheTitleRecordNamesNoObject) {
  testing::ScratchDir dir;
  const std::string profile = dir.Put("host.ini", "[Object Handlers]\nMetafile=loreobj.so,\n");
  host::ImportOptions options;
  options.profile = profile;
  const LexisRun run = h.Import(kStandard, DownloadPath("print_general.txt"), options);
  ASSERT_EQ(run.result, 0);
  EXPECT_EQ(run.full.find("\"Bitmap\""), std::string::npos);
  EXPECT_EQ(run.full.find("\"Title Page\""), std::string::npos);
  EXPECT_EQ(run.full.find("Lexis"), std::string::npos);
  EXPECT_NE(run.records.find("\"Record 1\" level 0 \"Normal Level\"\n    21/1 justify centre\n"),
            std::string::npos)
      << run.records;
}

TEST_F(LexisResources, LevelsAndFullPassInOneCallPutEveryRecordInTheLibraryFileGroup) {
  testing::ScratchDir dir;
  std::string text = FileText(DownloadPath("print_general.txt"));
  // The longest library and file give the longest group name.
  text.replace(text.find("LIBRARY: NEWS"), 13, "LIBRARY: ABCDEFGHI");
  text.replace(text.find("FILE: CURNWS"), 12, "FILE: ABCDEFGH");
  host::ImportOptions options;
  options.passes = {host::kImportLevels | host::kImportFull};
  const LexisRun run = h.Import(kStandard, dir.Put("long.txt", text), options);
  ASSERT_EQ(run.result, 0);
  EXPECT_EQ(Count(run.records, "group \"ABCDEFGHI.ABCDEFGH\""), run.recordCount);
  // Separate calls make the group and add nobody to it.
  const LexisRun apart = h.Import(kStandard, dir.File("long.txt"));
  EXPECT_NE(apart.full.find("group \"ABCDEFGHI.ABCDEFGH\""), std::string::npos);
  EXPECT_EQ(Count(apart.records, " group "), 0u);
}

TEST_F(LexisResources, AnEngineFailureGivesTwoAndKeepsTheRecordsMadeACancelGivesZero) {
  struct Failure {
    uint16_t opcode;
    uint32_t nth;
  };
  for (const Failure f : {Failure{kRecordNew, 5}, Failure{kRecordClose, 4}}) {
    SCOPED_TRACE(f.opcode);
    host::ImportOptions options;
    options.keepOnFailure = true;
    h.engine().FailureInject(f.opcode, f.nth, -5);
    const LexisRun run = h.Import(kStandard, DownloadPath("print_general.txt"), options);
    h.engine().FailuresClear();
    EXPECT_EQ(run.result, 2);
    EXPECT_GE(run.recordCount, 3u);
    EXPECT_LT(run.recordCount, 6u);
    // A record whose close failed stays open in the engine; nothing else.
    EXPECT_EQ(run.openHandles.size(), f.opcode == kRecordClose ? 1u : 0u);
  }
  host::ImportOptions cancel;
  cancel.callbacks.cancelAtProgress = 4;
  const LexisRun run = h.Import(kStandard, DownloadPath("print_general.txt"), cancel);
  EXPECT_EQ(run.result, 0);
  EXPECT_EQ(run.recordCount, 3u);
  EXPECT_TRUE(run.openHandles.empty());
}

TEST_F(LexisResources, BothBuildsLoadedGloballyInOneProcessEachKeepTheirOwnBehaviour) {
  // Promote both libraries to the global namespace: neither may then bind
  // the other's calls or state.
  for (const char* build : {kStandard, kKeepLayout}) {
    const std::string path = host::LibraryPath(build);
    ASSERT_NE(dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL | RTLD_NOLOAD), nullptr) << path;
  }
  for (int round = 0; round < 2; ++round) {
    for (const char* build : {kKeepLayout, kStandard}) {
      SCOPED_TRACE(build);
      const LexisRun run = h.Import(build, DownloadPath("structures.txt"));
      ASSERT_EQ(run.result, 0);
      EXPECT_EQ(run.records,
                FileText(ExpectedFile(std::string("structures.") + build + ".txt")));
    }
  }
}

// lorehost as the README runs it, once per library.
TEST_F(LexisResources, LorehostImportsAndDumpsThroughEachLibrary) {
  for (const char* build : {kStandard, kKeepLayout}) {
    SCOPED_TRACE(build);
    testing::ScratchDir dir;
    const std::string bank = dir.File("bank.lbk");
    const std::string lorehost = LORE_BIN_DIR "/lorehost";
    const std::string import = lorehost + " import --quiet " + build + " " +
                               DownloadPath("print_general.txt") + " " + bank + " 2>/dev/null";
    ASSERT_EQ(std::system(import.c_str()), 0);
    const std::string out = dir.File("dump.txt");
    ASSERT_EQ(std::system((lorehost + " dump " + bank + " > " + out).c_str()), 0);
    EXPECT_EQ(WithoutTitle(FileText(out)),
              FileText(ExpectedFile(std::string("print_general.") + build + ".full.txt")));
  }
}

}  // namespace
}  // namespace lore::test
