// Runs Lexis/Nexis imports for the tests: both builds of the filter are
// loaded once, each download is imported through FILTERIMPORT into a fresh
// in-memory lorebank of the stand-in engine, and what the lorebank holds
// comes back as the listing lorehost dump prints.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/qrx_listing.h"
#include "host/api/bank_listing.h"
#include "host/api/host_api.h"

namespace lore::test {

// The two builds of the filter.
constexpr const char* kStandard = "lexisin";
constexpr const char* kKeepLayout = "lexisin_layout";

inline std::string DownloadPath(const std::string& name) {
  return std::string(LORE_SOURCE_DIR) + "/tests/lexis/downloads/" + name;
}

inline std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

struct LexisRun {
  int16_t result = -1;
  std::vector<std::string> messages;
  std::string records;  // the records part of the listing
  std::string full;     // the whole listing
  size_t recordCount = 0;
  std::vector<std::string> openHandles;
  std::vector<std::string> problems;  // malformed or unbalanced streams
};

class LexisHarness {
 public:
  static LexisHarness& Get() {
    static LexisHarness harness;
    return harness;
  }
  bool ready() const { return ready_; }
  const std::string& error() const { return error_; }
  host::HostEngine& engine() { return engine_; }
  host::FilterLibrary& filter(const std::string& build) {
    return build == kKeepLayout ? layout_ : standard_;
  }

  // Imports into an open session and reads the lorebank back.
  LexisRun ImportInto(const host::Session& session, const std::string& build,
                      const std::string& path, const host::ImportOptions& options) {
    LexisRun run;
    host::ConversionLog log;
    run.result = host::RunImport(engine_, session, filter(build), path, options, log);
    run.messages = log.messages;
    run.openHandles = engine_.OpenHandles(session);
    const std::vector<host::RecordView> records = engine_.Records(session);
    run.recordCount = records.size();
    for (const host::RecordView& r : records) {
      const QrxListingResult listing =
          QrxListingCheck(reinterpret_cast<const uint8_t*>(r.text.data()), r.text.size());
      for (const std::string& p : listing.problems) run.problems.push_back(r.name + ": " + p);
    }
    host::ListingOptions only;
    only.levels = only.definitions = only.resources = only.access = only.properties = false;
    run.records = host::BankListing(engine_, session, only);
    run.full = host::BankListing(engine_, session);
    return run;
  }

  LexisRun Import(const std::string& build, const std::string& path,
                  const host::ImportOptions& options = host::ImportOptions()) {
    host::Session session;
    if (engine_.OpenBank(":memory:", session) != 0) return LexisRun();
    LexisRun run = ImportInto(session, build, path, options);
    engine_.CloseBank(session);
    return run;
  }

 private:
  LexisHarness() {
    host::LibraryDirectorySet(LORE_LIB_DIR);
    ready_ = engine_.Load("loreengine", &error_) && standard_.Load(kStandard, &error_) &&
             layout_.Load(kKeepLayout, &error_);
  }
  host::HostEngine engine_;
  host::FilterLibrary standard_;
  host::FilterLibrary layout_;
  bool ready_ = false;
  std::string error_;
};

}  // namespace lore::test
