// Runs WordPerfect imports end to end for the tests: the bytes go to a file,
// lib/perfectin.so imports it through FILTERIMPORT into a fresh in-memory
// lorebank of the stand-in engine, and the records come back with their
// streams listed.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "framework/qrx_listing.h"
#include "host/api/host_api.h"
#include "tests/wordperfect/wp_file_builder.h"
#include "tests/wordperfect/wp_peer_words.h"

namespace lore::test {

struct ImportRun {
  int16_t result = -1;
  std::vector<host::RecordView> records;
  std::vector<std::string> listings;  // one per record
  std::vector<std::string> messages;
  std::vector<host::ConversionLog::Progress> progress;
  std::vector<std::string> openHandles;
  std::vector<host::ResourceView> resources;
  std::vector<host::LevelView> levels;
  std::vector<host::DefinitionView> definitions;
  std::string title;
  size_t problems = 0;  // unbalanced or malformed tokens over all records
};

// Imports through one filter library into fresh in-memory lorebanks of the
// stand-in engine and lists what each import left there.
class FilterHarness {
 public:
  bool ready() const { return ready_; }
  const std::string& error() const { return error_; }
  host::HostEngine& engine() { return engine_; }

  ImportRun ImportFile(const std::string& path, const host::ImportOptions& options = host::ImportOptions()) {
    ImportRun run;
    host::Session session;
    if (engine_.OpenBank(":memory:", session) != 0) return run;
    host::ConversionLog log;
    run.result = host::RunImport(engine_, session, filter_, path, options, log);
    run.records = engine_.Records(session);
    for (const host::RecordView& r : run.records) {
      QrxListingResult listing =
          QrxListingCheck(reinterpret_cast<const uint8_t*>(r.text.data()), r.text.size());
      run.listings.push_back(listing.text);
      run.problems += listing.problems.size();
    }
    run.messages = log.messages;
    run.progress = log.progress;
    run.openHandles = engine_.OpenHandles(session);
    run.resources = engine_.Resources(session);
    run.levels = engine_.Levels(session);
    run.definitions = engine_.Definitions(session);
    run.title = engine_.Title(session);
    engine_.CloseBank(session);
    return run;
  }

  ImportRun Import(const Bytes& file, const host::ImportOptions& options = host::ImportOptions()) {
    {
      std::ofstream out(path_, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    return ImportFile(path_, options);
  }

 protected:
  // The filter lib/<filter>.so; single files are written to a temporary
  // file of that suffix.
  FilterHarness(const char* filter, const char* suffix) {
    host::LibraryDirectorySet(LORE_LIB_DIR);
    path_ = testing::TempDir() + filter + "_" + std::to_string(getpid()) + suffix;
    ready_ = engine_.Load("loreengine", &error_) && filter_.Load(filter, &error_);
  }

 private:
  host::HostEngine engine_;
  host::FilterLibrary filter_;
  std::string path_;
  std::string error_;
  bool ready_ = false;
};

class PerfectinHarness : public FilterHarness {
 public:
  static PerfectinHarness& Get() {
    static PerfectinHarness harness;
    return harness;
  }

 private:
  PerfectinHarness() : FilterHarness("perfectin", ".wp") {}
};

using peerwords::StreamText;

}  // namespace lore::test
