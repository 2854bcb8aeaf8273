// The first conversion as the README runs it: lorehost imports the bundled
// sample into a new lorebank and dumps it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/framework_files/scratch_dir.h"

namespace lore {
namespace {

using testing::CommandRun;
using testing::ReadText;

TEST(LorehostSample, ImportAndDumpMatchTheGoldenListing) {
  testing::ScratchDir dir;
  const std::string lorehost = LORE_BIN_DIR "/lorehost";
  const std::string bank = dir.File("notes.lbk");
  int status = 0;
  CommandRun(lorehost + " import --quiet ascii " LORE_SOURCE_DIR "/samples/notes.txt " + bank +
          " 2>/dev/null",
      &status);
  ASSERT_EQ(status, 0);
  std::string dump = CommandRun(lorehost + " dump " + bank, &status);
  ASSERT_EQ(status, 0);
  std::string golden = ReadText(LORE_SOURCE_DIR "/tests/ascii/notes.dump");
  const std::string mark = "@SAMPLES@";
  size_t at = golden.find(mark);
  ASSERT_NE(at, std::string::npos);
  golden.replace(at, mark.size(), LORE_SOURCE_DIR "/samples");
  EXPECT_EQ(dump, golden);
}

}  // namespace
}  // namespace lore
