// Lexis/Nexis downloads of every layout and structure through both builds:
// each gives its result, its messages and the records of its expected
// listing (tests/lexis/expected/<download>.<build>.txt).
//
// LEXIS_GOLDEN_WRITE=1 rewrites the expected listings from what the filter
// gives; read every change before committing it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "tests/lexis/lexis_harness.h"

namespace lore::test {
namespace {

// These texts are compared whole, prefix included. In the table below the first two come with
// result 3, the last two with result 0.
constexpr char kNotRecognized[] = "ERROR: Data format not recognized";
constexpr char kInvalidFormat[] = "ERROR: Invalid format... check Session Manager Print Setup Options";
constexpr char kEndOfFile[] = "ERROR: End of File reached unexpectedly";
constexpr char kPageTop[] = "ERROR: Problem recognizing top of page";

struct Case {
  const char* download;
  const char* build;
  int16_t result;
  const char* message;  // "" for none
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case;
// without it a failing case would be shown as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.download << " through " << c.build; }

// Each download through both builds.
std::vector<Case> Cases() {
  struct Download {
    const char* name;
    int16_t result;
    const char* message;
  };
  // Result 0 with a message means the import complained but still left records, so such a download
  // needs an expected listing too; result 3 means that no record was made.
  const Download downloads[] = {
      {"print_general.txt", 0, ""},      {"print_legal.txt", 0, ""},
      {"print_month.txt", 0, ""},        {"mailit_legal.txt", 0, ""},
      {"shepard.txt", 0, ""},            {"autocite.txt", 0, ""},
      {"autocite_page.txt", 0, ""},      {"lexsee.txt", 0, ""},
      {"lxstat.txt", 0, ""},             {"cite_mode.txt", 0, ""},
      {"structures.txt", 0, ""},         {"footnote_long.txt", 0, ""},
      {"requests_equal.txt", 0, ""},     {"requests_different.txt", 0, ""},
      {"unix_line_ends.txt", 0, ""},
      {"error_first_word.txt", 3, kNotRecognized},
      {"error_missing_client.txt", 3, kInvalidFormat},
      {"error_long_request.txt", 3, kInvalidFormat},
      {"error_wide_line.txt", 3, kInvalidFormat},
      {"error_no_page.txt", 0, kPageTop},
      {"error_cut.txt", 0, kEndOfFile},
  };
  std::vector<Case> cases;
  // All downloads go through the first build and then all through the second, 42 cases from 21
  // downloads. The cases keep only pointers, which is sound because they point to string literals
  // and constants, not into the local table.
  for (const char* build : {kStandard, kKeepLayout})
    for (const Download& d : downloads) cases.push_back({d.name, build, d.result, d.message});
  return cases;
}

// Only the last extension is dropped: print_legal.txt through lexisin gives
// print_legal.lexisin.txt.
std::string ExpectedPath(const Case& c) {
  std::string stem = c.download;
  stem = stem.substr(0, stem.rfind('.'));
  return std::string(LORE_SOURCE_DIR) + "/tests/lexis/expected/" + stem + "." + c.build + ".txt";
}

class LexisDownload : public testing::TestWithParam<Case> {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so no import runs on libraries that
  // did not load.
  void SetUp() override {
    if (!LexisHarness::Get().ready()) GTEST_FAIL() << LexisHarness::Get().error();
  }
};

TEST_P(LexisDownload, GivesItsResultMessagesAndListing) {
  const Case& c = GetParam();
  const LexisRun run = LexisHarness::Get().Import(c.build, DownloadPath(c.download));
  EXPECT_EQ(run.result, c.result);
  if (c.message[0]) {
    // Comparing with a one-element vector also rejects a second message or a repeated one.
    EXPECT_EQ(run.messages, std::vector<std::string>{c.message});
  } else {
    // The streamed front() is evaluated only when the check fails, and then the vector has an
    // element.
    EXPECT_TRUE(run.messages.empty()) << run.messages.front();
  }
  EXPECT_TRUE(run.openHandles.empty());
  EXPECT_TRUE(run.problems.empty()) << run.problems.front();
  if (c.result != 0) {
    // Refused before any record: the lorebank is left as it was.
    EXPECT_EQ(run.recordCount, 0u);
    // Leaving here means that a refused download has no expected file, and none is written in
    // rewrite mode either.
    return;
  }
  const std::string path = ExpectedPath(c);
  // Being set is enough, even to 0. The checks above do not stop the test, so a listing is written
  // even when one of them failed.
  if (std::getenv("LEXIS_GOLDEN_WRITE")) {
    std::ofstream(path, std::ios::binary) << run.records;
    return;
  }
  // A missing expected file reads as empty text and so fails here, with its path in the output.
  EXPECT_EQ(run.records, FileText(path)) << "expected listing " << path;
}

INSTANTIATE_TEST_SUITE_P(Downloads, LexisDownload, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& param) {
                           // Test names may hold only letters, digits and underscores and must be
                           // unique, hence the build in front: lexisin_print_legal_txt.
                           std::string name = std::string(param.param.build) + "_" + param.param.download;
                           for (char& ch : name)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

}  // namespace
}  // namespace lore::test
