// Replays every input that ever crashed or hung the WordPerfect import (kept
// under fuzz_regressions/): each must import with a result and leave nothing
// open.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/wordperfect/wp_import_support.h"

namespace lore {
namespace {

namespace fs = std::filesystem;

TEST(WpRegressions, EveryKeptInputImportsCleanly) {
  if (!test::PerfectinHarness::Get().ready())
    GTEST_FAIL() << "cannot load the filter: " << test::PerfectinHarness::Get().error();
  const fs::path dir = fs::path(LORE_SOURCE_DIR) / "tests/wordperfect/fuzz_regressions";
  size_t replayed = 0;
  if (fs::exists(dir)) {
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (!entry.is_regular_file()) continue;
      test::ImportRun run = test::PerfectinHarness::Get().ImportFile(entry.path().string());
      EXPECT_GE(run.result, 0) << entry.path();
      EXPECT_LE(run.result, 4) << entry.path();
      EXPECT_TRUE(run.openHandles.empty()) << entry.path();
      EXPECT_EQ(run.problems, 0u) << entry.path();
      ++replayed;
    }
  }
  RecordProperty("replayed", static_cast<int>(replayed));
}

}  // namespace
}  // namespace lore
