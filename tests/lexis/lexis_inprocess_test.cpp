// The reader linked into this program with the build's value injected:
// FILTERIMPORT of the framework runs an import main that hands the
// keep-layout value of each case to the Lexis/Nexis reader, so one program
// gives both builds' listings for the same downloads. (The bitmaps lie
// beside the libraries, not beside this program: the title record is left
// out of the comparison.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/import_shell.h"
#include "host/api/bank_listing.h"
#include "host/api/host_api.h"
#include "plaintext/lexis_import.h"
#include "tests/lexis/lexis_harness.h"

extern "C" int16_t INITFILTER(const char* enginePath, uint32_t hostHandle);

namespace {
bool gKeepLayout = false;
std::vector<std::string> gMessages;
void MessageKeep(uint32_t, const char* text) { gMessages.push_back(text); }
}  // namespace

namespace lore {
int16_t DocumentImport() { return LexisDocumentImport(gKeepLayout); }
}  // namespace lore

namespace lore::test {
namespace {

// The listing from the record after the title record on.
std::string AfterTitle(const std::string& listing) {
  const size_t at = listing.find("  \"Record 2\"");
  return at == std::string::npos ? std::string() : listing.substr(at);
}

struct Injected {
  const char* download;
  bool keepLayout;
};

class LexisInProcess : public ::testing::TestWithParam<Injected> {};

TEST_P(LexisInProcess, GivesTheListingOfTheBuildWhoseValueItIsGiven) {
  const Injected& c = GetParam();
  host::LibraryDirectorySet(LORE_LIB_DIR);
  host::HostEngine engine;
  std::string error;
  ASSERT_TRUE(engine.Load("loreengine", &error)) << error;
  host::Session session;
  ASSERT_EQ(engine.OpenBank(":memory:", session), 0);
  uint32_t list = 0;
  ASSERT_EQ(engine.ListCreate(session, list), 0);
  ASSERT_EQ(engine.Begin(session), 0);
  gKeepLayout = c.keepLayout;
  gMessages.clear();
  const std::string profile = host::DefaultProfilePath();
  const std::string source = DownloadPath(c.download);
  for (const uint16_t flags : {host::kImportLevels, host::kImportFull}) {
    ASSERT_EQ(INITFILTER(engine.path().c_str(), session.host), 0);
    ASSERT_EQ(FILTERIMPORT(session.lorebank, list, nullptr, source.c_str(), flags, profile.c_str(),
                           nullptr, MessageKeep, 0),
              0);
  }
  ASSERT_EQ(engine.Commit(session), 0);
  EXPECT_TRUE(gMessages.empty());
  host::ListingOptions only;
  only.levels = only.definitions = only.resources = only.access = only.properties = false;
  const std::string listing = host::BankListing(engine, session, only);
  engine.CloseBank(session);
  std::string stem = c.download;
  stem = stem.substr(0, stem.rfind('.'));
  const std::string expected = std::string(LORE_SOURCE_DIR) + "/tests/lexis/expected/" + stem + "." +
                               (c.keepLayout ? kKeepLayout : kStandard) + ".txt";
  ASSERT_FALSE(AfterTitle(listing).empty()) << listing;
  EXPECT_EQ(AfterTitle(listing), AfterTitle(FileText(expected)));
}

const Injected kInjected[] = {
    {"structures.txt", false},   {"structures.txt", true},   {"mailit_legal.txt", false},
    {"mailit_legal.txt", true},  {"footnote_long.txt", false}, {"footnote_long.txt", true},
};

INSTANTIATE_TEST_SUITE_P(Builds, LexisInProcess, ::testing::ValuesIn(kInjected),
                         [](const ::testing::TestParamInfo<Injected>& param) {
                           std::string name = param.param.download;
                           name = name.substr(0, name.rfind('.'));
                           return name + (param.param.keepLayout ? "_keep_layout" : "_standard");
                         });

}  // namespace
}  // namespace lore::test
