// Word for Windows imports end to end for the tests, through lib/wfwin.so.
#pragma once

#include "tests/wordperfect/wp_import_support.h"

namespace lore::test {

class WfwinHarness : public FilterHarness {
 public:
  static WfwinHarness& Get() {
    static WfwinHarness harness;
    return harness;
  }

 private:
  WfwinHarness() : FilterHarness("wfwin", ".doc") {}
};

}  // namespace lore::test
