// The bundled sample imported with ascii and exported with tabularout by
// the lorehost program: the main and definition files against their golden
// copies, and an existing definition file refused unless --force is given.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/framework_files/scratch_dir.h"

namespace lore {
namespace {

int CommandRun(const std::string& command, std::string* output = nullptr) {
  const std::string full = command + " 2>&1";
  FILE* p = ::popen(full.c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  size_t n;
  std::string out;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  if (output) *output = out;
  return ::pclose(p);
}

std::string Text(const std::string& path) {
  std::vector<uint8_t> bytes = testing::Slurp(path);
  return std::string(bytes.begin(), bytes.end());
}

TEST(LorehostTaggedExport, TheSampleExportsToItsGoldenFilesAndForceReplacesBoth) {
  testing::ScratchDir dir;
  const std::string lorehost = LORE_BIN_DIR "/lorehost";
  const std::string bank = dir.File("notes.lbk");
  ASSERT_EQ(CommandRun(lorehost + " import --quiet ascii " LORE_SOURCE_DIR "/samples/notes.txt " + bank),
            0);
  const std::string out = dir.File("out.txt");
  const std::string def = dir.File("out.DEF");
  const std::string goldenMain = Text(LORE_SOURCE_DIR "/tests/tagged_export/notes.tt");
  std::string golden = Text(LORE_SOURCE_DIR "/tests/tagged_export/notes.DEF");
  // The title names the sample where this tree keeps it.
  const std::string mark = "@SOURCE@";
  const size_t at = golden.find(mark);
  ASSERT_NE(at, std::string::npos);
  golden.replace(at, mark.size(), LORE_SOURCE_DIR);

  ASSERT_EQ(CommandRun(lorehost + " export --quiet tabularout " + bank + " " + out), 0);
  EXPECT_EQ(Text(out), goldenMain);
  EXPECT_EQ(Text(def), golden);

  // Without the main file but with the definition file: refused, and the
  // main file made for the attempt is gone again.
  std::remove(out.c_str());
  std::string message;
  EXPECT_NE(CommandRun(lorehost + " export --quiet tabularout " + bank + " " + out, &message), 0);
  EXPECT_NE(message.find("definition file"), std::string::npos) << message;
  EXPECT_NE(::access(out.c_str(), F_OK), 0);
  EXPECT_EQ(Text(def), golden);

  ASSERT_EQ(CommandRun(lorehost + " export --quiet --force tabularout " + bank + " " + out), 0);
  EXPECT_EQ(Text(out), goldenMain);
  EXPECT_EQ(Text(def), golden);
}

}  // namespace
}  // namespace lore
