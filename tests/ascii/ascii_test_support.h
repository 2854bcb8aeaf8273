// The stand-in engine with an in-memory lorebank and lib/ascii.so, ready
// for one conversion test.
#pragma once

#include <string>

#include "host/api/host_api.h"
#include "tests/framework_files/scratch_dir.h"

namespace lore {

struct AsciiHarness {
  testing::ScratchDir dir;
  host::HostEngine engine;
  host::Session bank;
  host::FilterLibrary ascii;

  // GoogleTest's fatal assertions cannot be used in a constructor, so a failed step is noted in
  // problem_ and ready_ stays false. Tests must check ready() before using the members.
  AsciiHarness() {
    host::LibraryDirectorySet(LORE_LIB_DIR);
    if (!engine.Load("loreengine", &problem_)) return;
    if (engine.OpenBank(":memory:", bank) != 0) {
      problem_ = "no in-memory lorebank";
      return;
    }
    if (!ascii.Load("ascii", &problem_)) return;
    ready_ = true;
  }
  // Runs before the members are destroyed, so the engine is still there to close the bank.
  ~AsciiHarness() {
    if (engine.loaded() && bank.host) engine.CloseBank(bank);
  }
  bool ready() const { return ready_; }
  const std::string& problem() const { return problem_; }

 private:
  bool ready_ = false;
  std::string problem_;
};

}  // namespace lore
