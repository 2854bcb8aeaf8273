// The round trip through the tagged-text import, where that filter is
// built: a lorebank L0 (the sample through ascii, every corpus WordPerfect
// document through perfectin) is exported (E1) and imported with tabularin
// into L1 without a parse error; the export of L1 (E2, same file name in
// another folder) equals E1 byte for byte, and its import L2 lists as L1
// does: one cycle reaches a fixed point.
#include <dirent.h>
#include <sys/stat.h>

#include "host/api/bank_listing.h"
#include "tests/tagged_export/tag_export_fixture.h"

namespace lore::test {
namespace {

class TaggedRoundTrip : public TaggedExportTest {
 protected:
  void SetUp() override {
    TaggedExportTest::SetUp();
    if (!PathExists(LORE_LIB_DIR "/tabularin.so"))
      GTEST_SKIP() << "the round trip waits for the tagged-text import (tabularin)";
    std::string error;
    ASSERT_TRUE(importer_.Load("tabularin", &error)) << error;
    second_ = dir_ + "/again";
    ASSERT_EQ(mkdir(second_.c_str(), 0700), 0);
  }
  void TearDown() override {
    if (!second_.empty()) {
      FolderClear(second_);
      rmdir(second_.c_str());
    }
    TaggedExportTest::TearDown();
  }
  static void FolderClear(const std::string& dir) {
    if (DIR* d = opendir(dir.c_str())) {
      while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") std::remove((dir + "/" + name).c_str());
      }
      closedir(d);
    }
  }

  // Exports `bank` into folder/out.txt; main and definition file.
  std::pair<std::string, std::string> ExportOf(const host::Session& bank,
                                                const std::string& folder) {
    host::ExportOptions options;
    host::ConversionLog log;
    EXPECT_EQ(host::RunExport(engine_, bank, filter_, folder + "/out.txt", options, log), 0);
    return {FileText(folder + "/out.txt"), FileText(folder + "/out.DEF")};
  }

  // Imports folder/out.txt into a new lorebank; its listing.
  std::string ImportOf(const std::string& folder, host::Session& bank) {
    EXPECT_EQ(engine_.OpenBank(":memory:", bank), 0);
    host::ConversionLog log;
    EXPECT_EQ(host::RunImport(engine_, bank, importer_, folder + "/out.txt", host::ImportOptions(),
                              log),
              0);
    for (const std::string& message : log.messages) ADD_FAILURE() << "import: " << message;
    return host::BankListing(engine_, bank);
  }

  void CycleCheck() {
    const auto first = ExportOf(bank_, dir_);
    host::Session l1, l2;
    const std::string listing1 = ImportOf(dir_, l1);
    const auto second = ExportOf(l1, second_);
    EXPECT_EQ(second.first, first.first);
    EXPECT_EQ(second.second, first.second);
    const std::string listing2 = ImportOf(second_, l2);
    EXPECT_EQ(listing2, listing1);
    engine_.CloseBank(l1);
    engine_.CloseBank(l2);
  }

  host::FilterLibrary importer_;
  std::string second_;
};

TEST_F(TaggedRoundTrip, TheSampleReachesAFixedPointAfterOneCycle) {
  host::FilterLibrary ascii;
  std::string error;
  ASSERT_TRUE(ascii.Load("ascii", &error)) << error;
  host::ConversionLog log;
  ASSERT_EQ(host::RunImport(engine_, bank_, ascii, LORE_SOURCE_DIR "/samples/notes.txt",
                            host::ImportOptions(), log),
            0);
  CycleCheck();
}

TEST_F(TaggedRoundTrip, EveryCorpusDocumentReachesAFixedPointAfterOneCycle) {
  std::vector<std::string> documents;
  if (DIR* d = opendir(LORE_CORPUS_DIR "/wp5")) {
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name[0] == '.' || (name.size() > 4 && name.substr(name.size() - 4) == ".txt")) continue;
      documents.push_back(LORE_CORPUS_DIR "/wp5/" + name);
    }
    closedir(d);
  }
  if (documents.empty()) GTEST_SKIP() << "the corpus folder " LORE_CORPUS_DIR " is absent";
  host::FilterLibrary perfectin;
  std::string error;
  ASSERT_TRUE(perfectin.Load("perfectin", &error)) << error;
  for (const std::string& document : documents) {
    SCOPED_TRACE(document);
    host::Session bank;
    ASSERT_EQ(engine_.OpenBank(":memory:", bank), 0);
    std::swap(bank, bank_);
    host::ConversionLog log;
    ASSERT_EQ(host::RunImport(engine_, bank_, perfectin, document, host::ImportOptions(), log), 0);
    CycleCheck();
    std::swap(bank, bank_);
    engine_.CloseBank(bank);
    FolderClear(dir_ + "/again");
    for (const char* name : {"/out.txt", "/out.DEF"}) std::remove((dir_ + name).c_str());
    if (DIR* d = opendir(dir_.c_str())) {
      while (dirent* e = readdir(d))
        if (std::string(e->d_name).rfind("KAVRO", 0) == 0) std::remove((dir_ + "/" + e->d_name).c_str());
      closedir(d);
    }
  }
}

}  // namespace
}  // namespace lore::test
