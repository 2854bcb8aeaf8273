// Downloads the filter must refuse or survive: the later-layout downloads
// of the corpus ("N of M DOCUMENTS"), and every hand-made download and
// corpus file cut short at many points or with bytes changed. None may
// crash, hang, leave a record or resource open or write a malformed stream.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/framework_files/scratch_dir.h"
#include "tests/lexis/lexis_harness.h"

namespace lore::test {
namespace {

namespace fs = std::filesystem;

const char* const kLaterLayouts[] = {"amcat_test.txt", "amcat_test3.txt", "lnt_sample.TXT"};

std::string CorpusPath(const std::string& name) {
  return std::string(LORE_CORPUS_DIR) + "/lexis/" + name;
}

// Directory order is unspecified. Sorting fixes it, and the byte-changing test depends on that:
// one random sequence runs on through all the files, so another order would change other bytes.
std::vector<std::string> HandMadeDownloads() {
  std::vector<std::string> paths;
  for (const auto& entry : fs::directory_iterator(std::string(LORE_SOURCE_DIR) + "/tests/lexis/downloads"))
    paths.push_back(entry.path().string());
  std::sort(paths.begin(), paths.end());
  return paths;
}

class LexisRobustness : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!LexisHarness::Get().ready()) GTEST_FAIL() << LexisHarness::Get().error();
  }

  // Imports the bytes through both builds; only a bad-file result or 0.
  void Survives(const std::string& bytes, const std::string& what) {
    const std::string path = dir_.Put("input.txt", bytes);
    for (const char* build : {kStandard, kKeepLayout}) {
      const LexisRun run = LexisHarness::Get().Import(build, path);
      // A lorebank that could not be opened leaves the result at -1 and fails here as well.
      EXPECT_TRUE(run.result == 0 || run.result == 2 || run.result == 3)
          << what << " through " << build << ": result " << run.result;
      EXPECT_TRUE(run.openHandles.empty()) << what << " through " << build;
      EXPECT_TRUE(run.problems.empty()) << what << " through " << build << ": " << run.problems.front();
      // Stops at the first bad input instead of repeating the failure for each later one. This
      // return leaves only Survives, so the callers test HasFailure() again to end their own
      // loops.
      if (::testing::Test::HasFailure()) return;
    }
  }

  testing::ScratchDir dir_;
};

TEST_F(LexisRobustness, LaterLayoutDownloadsAreRefusedAsNotRecognized) {
  for (const char* name : kLaterLayouts) {
    const std::string path = CorpusPath(name);
    // The skip ends the whole test at the first absent file; the names after it are not tried.
    if (!fs::exists(path)) GTEST_SKIP() << "corpus download " << path << " is absent";
    for (const char* build : {kStandard, kKeepLayout}) {
      SCOPED_TRACE(std::string(name) + " through " + build);
      const LexisRun run = LexisHarness::Get().Import(build, path);
      EXPECT_EQ(run.result, 3);
      EXPECT_EQ(run.messages, std::vector<std::string>{"ERROR: Data format not recognized"});
      EXPECT_EQ(run.recordCount, 0u);
      EXPECT_TRUE(run.openHandles.empty());
    }
  }
}

TEST_F(LexisRobustness, EveryDownloadCutShortAtManyPointsSurvives) {
  std::vector<std::string> paths = HandMadeDownloads();
  // Absent corpus files are just left out here, and the hand-made downloads still run.
  for (const char* name : kLaterLayouts)
    if (fs::exists(CorpusPath(name))) paths.push_back(CorpusPath(name));
  for (const std::string& path : paths) {
    const std::string text = FileText(path);
    // Gives at most 48 cuts per file: 4800 bytes make a step of 101 and cuts at 0, 101 and so on
    // up to 4747. The 1 added keeps the step above zero for files under 48 bytes, where the loop
    // would otherwise never end. The first cut is the empty input.
    const size_t step = text.size() / 48 + 1;
    for (size_t cut = 0; cut < text.size(); cut += step) {
      Survives(text.substr(0, cut), fs::path(path).filename().string() + " cut at " + std::to_string(cut));
      if (HasFailure()) return;
    }
  }
}

TEST_F(LexisRobustness, DownloadsWithBytesChangedSurvive) {
  // The fixed seed makes each run change the same bytes as long as the downloads stay the same.
  // Adding or editing a download shifts the changes in the files sorted after it.
  std::mt19937 random(20);
  const uint8_t kTelling[] = {0, 9, 10, 12, 13, ' ', '*', '-', ':', 0x80, 0xFF};
  for (const std::string& path : HandMadeDownloads()) {
    const std::string text = FileText(path);
    // An empty file would make the modulo below divide by zero.
    if (text.empty()) continue;
    for (int round = 0; round < 24; ++round) {
      // Each round starts again from the original text, so at most four bytes differ; fewer do
      // when a position is drawn twice or already holds the drawn value.
      std::string changed = text;
      for (int k = 0; k < 4; ++k) {
        const size_t at = random() % changed.size();
        // The elements are single bytes, so sizeof is also their count, 11.
        changed[at] = static_cast<char>(kTelling[random() % sizeof kTelling]);
      }
      // The label names file and round, but a round cannot be replayed alone: its bytes depend on
      // all the draws before it.
      Survives(changed, fs::path(path).filename().string() + " round " + std::to_string(round));
      if (HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace lore::test
