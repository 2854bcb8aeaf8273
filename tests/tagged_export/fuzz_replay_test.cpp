// Every input kept under tests/regressions/tagged_export replayed as the
// fuzz target runs it.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/tabularout_case.h"

namespace lore {
namespace {

// Loads the engine and the exporter once and runs each kept input through TabularoutCaseRun with a
// shared scratch folder. An empty string back means the case passed; other text is shown with the
// input's path.
TEST(TabularoutRegressions, EveryKeptInputExportsCleanly) {
  host::HostEngine engine;
  host::FilterLibrary exporter;
  std::string error;
  ASSERT_TRUE(engine.Load("loreengine", &error)) << error;
  ASSERT_TRUE(exporter.Load("tabularout", &error)) << error;
  // mkdtemp fills in the X characters in place, so this must be a writable array and is copied
  // only after the call.
  char pattern[] = "/tmp/tabularout_replay_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string scratch = pattern;
  const std::string dir = LORE_SOURCE_DIR "/tests/regressions/tagged_export";
  std::vector<std::string> inputs;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') inputs.push_back(dir + "/" + e->d_name);
    closedir(d);
  }
  // A missing or empty folder fails here instead of passing with nothing replayed.
  ASSERT_FALSE(inputs.empty());
  for (const std::string& input : inputs) {
    std::ifstream in(input, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    const std::string bytes = s.str();
    EXPECT_EQ(fuzz::TabularoutCaseRun(engine, exporter, nullptr, scratch,
                                      reinterpret_cast<const uint8_t*>(bytes.data()),
                                      bytes.size()),
              "")
        << input;
  }
  rmdir(scratch.c_str());
}

}  // namespace
}  // namespace lore
