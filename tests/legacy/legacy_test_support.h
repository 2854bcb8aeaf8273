// Running the 2.x import on bytes, and the stream bytes the tests expect.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "host/api/host_api.h"

namespace lore::legacy_test {

// The ids of the field and styles that a full pass makes.
struct Ids {
  // An id stays 0 when the import made nothing of that name, and Style() then gives its short form
  // without an id.
  uint32_t field = 0;
  uint32_t bold = 0;
  uint32_t underline = 0;
  uint32_t boldUnderline = 0;
  uint32_t query = 0;
  uint32_t program = 0;
};

// The low byte goes first whatever the machine's byte order: 0x0102 gives 02 01 00 00.
inline std::string Id4(uint32_t id) {
  std::string s;
  for (int i = 0; i < 4; ++i) s += static_cast<char>((id >> (8 * i)) & 0xFF);
  return s;
}

// Appending one byte at a time keeps zero bytes, which a string built from a C literal would end
// at.
inline std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

// The third byte equals the number of bytes after it: 4 here for Id4, 0 in LinkEnd and in
// Style(0).
inline std::string SpanBegin(const Ids& ids) { return Bytes({16, 0, 4}) + Id4(ids.field); }
inline std::string SpanEnd(const Ids& ids) { return Bytes({16, 1, 4}) + Id4(ids.field); }
// The reference line: its text, the line break and the span end.
inline std::string Reference(const Ids& ids, const std::string& text) {
  return SpanBegin(ids) + text + "\n" + SpanEnd(ids);
}
inline std::string Style(uint32_t id) {
  return id == 0 ? Bytes({20, 0, 0}) : Bytes({20, 0, 4}) + Id4(id);
}
inline std::string LinkEnd() { return Bytes({22, 0, 0}); }

struct Imported {
  // Starts at -1 so that a result never filled in cannot pass for 0.
  int16_t result = -1;
  std::vector<host::RecordView> records;
  std::vector<host::DefinitionView> definitions;
  std::vector<host::ResourceView> resources;
  std::vector<std::string> messages;
  Ids ids;
};

class LegacyImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(engine_.Load(std::string(LORE_LIB_DIR) + "/loreengine.so", &error)) << error;
    ASSERT_TRUE(filter_.Load(std::string(LORE_LIB_DIR) + "/legacyin.so", &error)) << error;
    // The process id keeps test programs running side by side off each other's file; each Import
    // within a test overwrites the same one.
    source_ = ::testing::TempDir() + "legacy_" + std::to_string(getpid()) + ".2x";
  }
  void TearDown() override { std::remove(source_.c_str()); }

  Imported Import(const std::string& bytes, host::ImportOptions options = host::ImportOptions()) {
    // The stream is a temporary, so the bytes are flushed and the file closed before RunImport
    // opens it.
    std::ofstream(source_, std::ios::binary) << bytes;
    Imported out;
    host::Session bank;
    // EXPECT and not ASSERT, because a fatal assertion needs a function returning void.
    EXPECT_EQ(engine_.OpenBank(":memory:", bank), 0);
    host::ConversionLog log;
    out.result = host::RunImport(engine_, bank, filter_, source_, options, log);
    // A close that the engine refused leaves its record open there.
    if (!closeMayFail_) {
      EXPECT_TRUE(engine_.OpenHandles(bank).empty());
    }
    out.records = engine_.Records(bank);
    out.definitions = engine_.Definitions(bank);
    out.resources = engine_.Resources(bank);
    out.messages = log.messages;
    // The ids are found by name after the import; should a name occur twice, the last one wins.
    for (const host::DefinitionView& d : out.definitions) {
      if (d.name == "2.x Reference") out.ids.field = d.id;
    }
    for (const host::ResourceView& r : out.resources) {
      if (r.resourceClass == 18 && r.name == "BOLD") out.ids.bold = r.id;
      if (r.resourceClass == 18 && r.name == "UNDERLINE") out.ids.underline = r.id;
      if (r.resourceClass == 18 && r.name == "BOLD-UNDERLINE") out.ids.boldUnderline = r.id;
      if (r.resourceClass == 19 && r.name == "Query") out.ids.query = r.id;
      if (r.resourceClass == 19 && r.name == "Program") out.ids.program = r.id;
    }
    // The bank lives in memory, so everything must be read out before this.
    engine_.CloseBank(bank);
    return out;
  }

  host::HostEngine engine_;
  host::FilterLibrary filter_;
  // A test that makes a close fail sets this before calling Import, which otherwise expects no
  // open handles.
  bool closeMayFail_ = false;
  std::string source_;
};

}  // namespace lore::legacy_test
