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

class PerfectinHarness {
 public:
  static PerfectinHarness& Get() {
    static PerfectinHarness harness;
    return harness;
  }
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

 private:
  PerfectinHarness() {
    host::LibraryDirectorySet(LORE_LIB_DIR);
    path_ = testing::TempDir() + "perfectin_" + std::to_string(getpid()) + ".wp";
    ready_ = engine_.Load("loreengine", &error_) && filter_.Load("perfectin", &error_);
  }
  host::HostEngine engine_;
  host::FilterLibrary filter_;
  std::string path_;
  std::string error_;
  bool ready_ = false;
};

// The text of a record's stream: text bytes (Latin-1, as UTF-8), control codes
// as blanks, tokens skipped by their lengths. Text inside spans of the
// definition `hiddenSpan` (when not 0) is left out.
inline std::string StreamText(const std::string& s, uint32_t hiddenSpan = 0) {
  std::string out;
  int hidden = 0;
  for (size_t i = 0; i < s.size();) {
    const uint8_t b = static_cast<uint8_t>(s[i]);
    if (b >= 32 && hidden > 0) {
      ++i;
    } else if (b >= 32) {
      if (b < 0x80) {
        out += static_cast<char>(b);
      } else {
        out += static_cast<char>(0xC0 | (b >> 6));
        out += static_cast<char>(0x80 | (b & 0x3F));
      }
      ++i;
    } else if (b >= 16) {
      if (i + 2 >= s.size()) break;
      size_t length = static_cast<uint8_t>(s[i + 2]);
      size_t head = 3;
      if (length & 0x80) {
        if (i + 3 >= s.size()) break;
        length = ((length & 0x7F) << 8) | static_cast<uint8_t>(s[i + 3]);
        head = 4;
      }
      // A span token: sub-code 0 begins, 1 ends; the data is the id.
      if (b == 16 && hiddenSpan != 0 && i + head + length <= s.size()) {
        uint32_t id = 0;
        for (size_t k = 0; k < length && k < 4; ++k)
          id |= static_cast<uint32_t>(static_cast<uint8_t>(s[i + head + k])) << (8 * k);
        if (id == hiddenSpan) hidden += s[i + 1] == 0 ? 1 : -1;
      }
      i += head + length;
    } else {
      out += ' ';
      ++i;
    }
  }
  return out;
}

}  // namespace lore::test
