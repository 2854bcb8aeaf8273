// Replays every kept input through its import filter: each file of wp5/
// through perfectin, each file of text/ through ascii, each file of tagged/
// (a main file with its definition file) through tabularin. Every pass set of the
// table runs over every file into a fresh in-memory lorebank; a hostile file
// may be refused, but only with a bad-file result, never with a record or
// resource left open, and every record it made must be a well-formed stream
// (tokens whole; spans, links and note bodies balanced). The sanitizers of a
// sanitized build watch the rest.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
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
  // The kept input holds a main file and its definition file as the
  // tagged-text fuzz target lays them out: a little-endian word with the
  // definition file's length, its bytes, then the main file.
  bool withDefinitionFile = false;
};

// Writes the two files of a paired input beside each other; the main
// file's path.
std::string PairedInputSplit(const fs::path& input, const fs::path& dir) {
  std::vector<char> bytes;
  if (FILE* f = std::fopen(input.c_str(), "rb")) {
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<char>(c));
    std::fclose(f);
  }
  const size_t head = bytes.size() >= 2 ? 2 : bytes.size();
  size_t definition = bytes.size() >= 2
                          ? static_cast<size_t>(static_cast<uint8_t>(bytes[0]) |
                                                (static_cast<uint8_t>(bytes[1]) << 8))
                          : 0;
  if (definition > bytes.size() - head) definition = bytes.size() - head;
  const fs::path mainFile = dir / "main.txt";
  const auto put = [](const fs::path& path, const char* data, size_t n) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
      if (n) std::fwrite(data, 1, n, f);
      std::fclose(f);
    }
  };
  put(dir / "main.DEF", bytes.data() + head, definition);
  put(mainFile, bytes.data() + head + definition, bytes.size() - head - definition);
  return mainFile.string();
}

void PrintTo(const Corpus& corpus, std::ostream* os) {
  *os << corpus.filter << " on " << corpus.folder << "/";
}

const Corpus kCorpora[] = {
    {"perfectin", "wp5", {0, 2, 3, 4}},
    {"ascii", "text", {0}},  // any bytes at all are plain text
    {"tabularin", "tagged", {0, 3}, true},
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

  const fs::path scratch = fs::temp_directory_path() / ("lore-replay-" + std::to_string(::getpid()));
  if (corpus.withDefinitionFile) fs::create_directories(scratch);
  for (const fs::path& file : files) {
    const std::string source =
        corpus.withDefinitionFile ? PairedInputSplit(file, scratch) : file.string();
    for (const PassSet& set : PassSets()) {
      SCOPED_TRACE(file.filename().string() + " (" + set.name + ")");
      host::Session session;
      ASSERT_EQ(engine.OpenBank(":memory:", session), 0);
      host::ImportOptions options;
      options.passes = set.passes;
      host::ConversionLog log;
      const int16_t result = host::RunImport(engine, session, filter, source, options, log);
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
  if (corpus.withDefinitionFile) fs::remove_all(scratch);
  RecordProperty("replayed", static_cast<int>(files.size()));
}

INSTANTIATE_TEST_SUITE_P(Filters, RegressionReplay, testing::ValuesIn(kCorpora),
                         [](const testing::TestParamInfo<Corpus>& param) {
                           return std::string(param.param.filter);
                         });

}  // namespace
}  // namespace lore
