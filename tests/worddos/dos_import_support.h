// Runs Word for DOS imports end to end for the tests: the document (and any
// style sheets beside it) goes into a scratch folder, lib/wfdin.so imports it
// through FILTERIMPORT into a fresh in-memory lorebank of the stand-in
// engine, and the lorebank comes back listed.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "framework/qrx_listing.h"
#include "host/api/host_api.h"

namespace lore::test {

using Bytes = std::vector<uint8_t>;

struct DosRun {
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

  const host::ResourceView* Resource(uint16_t cls, const std::string& name) const {
    for (const host::ResourceView& r : resources)
      if (r.resourceClass == cls && r.name == name) return &r;
    return nullptr;
  }
  uint32_t DefinitionId(int kind) const {
    for (const host::DefinitionView& d : definitions)
      if (d.kind == kind && d.name.empty()) return d.id;
    return 0;
  }
  std::string AllListings() const {
    std::string all;
    for (const std::string& l : listings) all += l;
    return all;
  }
};

class WfdinHarness {
 public:
  static WfdinHarness& Get() {
    static WfdinHarness harness;
    return harness;
  }
  bool ready() const { return ready_; }
  const std::string& error() const { return error_; }

  DosRun ImportFile(const std::string& path, const host::ImportOptions& options = host::ImportOptions()) {
    DosRun run;
    host::Session session;
    if (engine_.OpenBank(":memory:", session) != 0) return run;
    host::ConversionLog log;
    run.result = host::RunImport(engine_, session, filter_, path, options, log);
    run.records = engine_.Records(session);
    for (const host::RecordView& r : run.records) {
      QrxListingResult listing = QrxListingCheck(reinterpret_cast<const uint8_t*>(r.text.data()), r.text.size());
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

  // The document as doc.doc in an empty scratch folder, with the given files
  // (name -> bytes) beside it.
  DosRun Import(const Bytes& file, const std::map<std::string, Bytes>& beside = {},
                const host::ImportOptions& options = host::ImportOptions()) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    Write(dir_ + "/doc.doc", file);
    for (const auto& [name, bytes] : beside) Write(dir_ + "/" + name, bytes);
    return ImportFile(dir_ + "/doc.doc", options);
  }

  const std::string& dir() const { return dir_; }
  host::HostEngine& engine() { return engine_; }

  static void Write(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  WfdinHarness() {
    host::LibraryDirectorySet(LORE_LIB_DIR);
    dir_ = testing::TempDir() + "wfdin_" + std::to_string(getpid());
    ready_ = engine_.Load("loreengine", &error_) && filter_.Load("wfdin", &error_);
  }
  host::HostEngine engine_;
  host::FilterLibrary filter_;
  std::string dir_;
  std::string error_;
  bool ready_ = false;
};

#define REQUIRE_WFDIN()                                                                      \
  do {                                                                                       \
    if (!::lore::test::WfdinHarness::Get().ready())                                          \
      GTEST_FAIL() << "cannot load the filter: " << ::lore::test::WfdinHarness::Get().error(); \
  } while (0)

}  // namespace lore::test
