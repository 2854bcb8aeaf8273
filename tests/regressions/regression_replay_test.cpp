// Replays every kept input through its import filter: each file of wp5/
// through perfectin, each file of text/ through ascii. Every pass set of the
// table runs over every file into a fresh in-memory lorebank; a hostile file
// may be refused, but only with a bad-file result, never with a record or
// resource left open, and every record it made must be a well-formed stream
// (tokens whole; spans, links and note bodies balanced). The sanitizers of a
// sanitized build watch the rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "framework/qrx_listing.h"
#include "host/api/host_api.h"

namespace lore {
namespace {

namespace fs = std::filesystem;

struct PassSet {
  const char* name;
  std::vector<uint16_t> passes;
};

const std::vector<PassSet>& PassSets() {
  static const std::vector<PassSet> sets = {
      {"levels+full", {host::kImportLevels, host::kImportFull}},
      {"levels+text", {host::kImportLevels, host::kImportText}},
      {"levels+full|text",
       {host::kImportLevels, static_cast<uint16_t>(host::kImportFull | host::kImportText)}},
  };
  return sets;
}

struct Corpus {
  const char* filter;
  const char* folder;
  std::vector<int16_t> allowed;  // results a kept input may end with
};

void PrintTo(const Corpus& corpus, std::ostream* os) {
  *os << corpus.filter << " on " << corpus.folder << "/";
}

const Corpus kCorpora[] = {
    {"perfectin", "wp5", {0, 2, 3, 4}},
    {"wfdin", "wfdos", {0, 2, 3, 4}},
    {"ascii", "text", {0}},  // any bytes at all are plain text
};

std::vector<fs::path> KeptInputs(const char* folder) {
  std::vector<fs::path> files;
  const fs::path dir = fs::path(LORE_SOURCE_DIR) / "tests/regressions" / folder;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return files;
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

class RegressionReplay : public testing::TestWithParam<Corpus> {};

TEST_P(RegressionReplay, EveryKeptInputEndsWithABadFileResultAndNothingOpen) {
  const Corpus& corpus = GetParam();
  const std::vector<fs::path> files = KeptInputs(corpus.folder);
  if (files.empty()) GTEST_SKIP() << "no kept inputs under tests/regressions/" << corpus.folder;

  host::LibraryDirectorySet(LORE_LIB_DIR);
  host::HostEngine engine;
  host::FilterLibrary filter;
  std::string error;
  ASSERT_TRUE(engine.Load("loreengine", &error)) << error;
  ASSERT_TRUE(filter.Load(corpus.filter, &error)) << error;

  for (const fs::path& file : files) {
    for (const PassSet& set : PassSets()) {
      SCOPED_TRACE(file.filename().string() + " (" + set.name + ")");
      host::Session session;
      ASSERT_EQ(engine.OpenBank(":memory:", session), 0);
      host::ImportOptions options;
      options.passes = set.passes;
      host::ConversionLog log;
      const int16_t result = host::RunImport(engine, session, filter, file.string(), options, log);
      EXPECT_NE(std::find(corpus.allowed.begin(), corpus.allowed.end(), result),
                corpus.allowed.end())
          << "result " << result;
      const std::vector<std::string> open = engine.OpenHandles(session);
      EXPECT_TRUE(open.empty()) << open.size() << " handles left open, first " << open.front();
      for (const host::RecordView& record : engine.Records(session)) {
        const QrxListingResult listing = QrxListingCheck(
            reinterpret_cast<const uint8_t*>(record.text.data()), record.text.size());
        EXPECT_TRUE(listing.ok())
            << "record \"" << record.name << "\": " << listing.problems.front();
      }
      engine.CloseBank(session);
    }
  }
  RecordProperty("replayed", static_cast<int>(files.size()));
}

INSTANTIATE_TEST_SUITE_P(Filters, RegressionReplay, testing::ValuesIn(kCorpora),
                         [](const testing::TestParamInfo<Corpus>& param) {
                           return std::string(param.param.filter);
                         });

}  // namespace
}  // namespace lore
