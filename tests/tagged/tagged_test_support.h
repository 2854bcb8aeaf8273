// The stand-in engine with an in-memory lorebank and lib/tabularin.so: a
// main file and its definition file written into a scratch folder,
// imported with the passes a case names.
#pragma once

#include <string>
#include <vector>

#include "host/api/bank_listing.h"
#include "host/api/host_api.h"
#include "tests/framework_files/scratch_dir.h"

namespace lore {

struct TaggedImportResult {
  int16_t result = -1;
  std::string records;                // the listing's records part
  std::vector<std::string> messages;  // as the host's callback saw them
  std::vector<std::string> open;      // handles left open
};

class TaggedHarness {
 public:
  TaggedHarness() {
    host::LibraryDirectorySet(LORE_LIB_DIR);
    if (!engine.Load("loreengine", &problem_)) return;
    if (!filter.Load("tabularin", &problem_)) return;
    ready_ = true;
  }
  bool ready() const { return ready_; }
  const std::string& problem() const { return problem_; }

  // Imports `main` (as doc.txt) with `definitions` (as doc.def) into a new lorebank; the lorebank stays open for more checks.
  TaggedImportResult Import(const std::string& main, const std::string& definitions,
                            const std::vector<uint16_t>& passes = {host::kImportLevels,
                                                                   host::kImportFull},
                            const host::CallbackOptions& callbacks = host::CallbackOptions()) {
    if (bank.host) engine.CloseBank(bank);
    bank = host::Session();
    TaggedImportResult out;
    if (engine.OpenBank(":memory:", bank) != 0) return out;
    const std::string source = dir.Put("doc.txt", main);
    dir.Put("doc.def", definitions);
    host::ImportOptions options;
    options.passes = passes;
    options.callbacks = callbacks;
    options.keepOnFailure = true;
    host::ConversionLog log;
    out.result = host::RunImport(engine, bank, filter, source, options, log);
    out.messages = log.messages;
    host::ListingOptions only;
    only.levels = only.definitions = only.resources = only.access = only.properties = false;
    out.records = host::BankListing(engine, bank, only);
    out.open = engine.OpenHandles(bank);
    return out;
  }

  // The whole listing of the lorebank of the last import.
  std::string Listing(const host::ListingOptions& options = host::ListingOptions()) {
    return host::BankListing(engine, bank, options);
  }

  ~TaggedHarness() {
    if (engine.loaded() && bank.host) engine.CloseBank(bank);
  }

  testing::ScratchDir dir;
  host::HostEngine engine;
  host::FilterLibrary filter;
  host::Session bank;

 private:
  bool ready_ = false;
  std::string problem_;
};

// The messages other than the missing-include notice, which every case
// without an include code draws.
inline std::vector<std::string> ParseMessages(const std::vector<std::string>& messages) {
  std::vector<std::string> out;
  for (const std::string& m : messages)
    if (m.rfind("Could not find", 0) != 0) out.push_back(m);
  return out;
}

}  // namespace lore
