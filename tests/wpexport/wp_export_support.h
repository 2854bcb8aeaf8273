// End-to-end runs of the WordPerfect export: lorebanks made by importing
// with perfectin or built by hand through the host API, exported with
// lib/perfectout.so, read back with wpd2text and with perfectin.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <deque>
#include <vector>

#include "host/api/host_api.h"

namespace lore::test {

inline std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void FileWrite(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// What a command prints on its standard output.
inline std::string CommandOutput(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buffer[4096];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  pclose(p);
  return out;
}

class WpExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::LibraryDirectorySet(LORE_LIB_DIR);
    std::string error;
    ASSERT_TRUE(engine_.Load("loreengine", &error)) << error;
    ASSERT_TRUE(perfectin_.Load("perfectin", &error)) << error;
    ASSERT_TRUE(perfectout_.Load("perfectout", &error)) << error;
    ASSERT_TRUE(ascii_.Load("ascii", &error)) << error;
    char pattern[] = "/tmp/wp_export_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    for (const host::Session& s : sessions_) engine_.CloseBank(s);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  std::string Path(const std::string& name) { return dir_ + "/" + name; }

  host::Session& NewBank() {
    sessions_.emplace_back();
    EXPECT_EQ(engine_.OpenBank(":memory:", sessions_.back()), 0);
    return sessions_.back();
  }

  // A record of the given stream at the end of the lorebank.
  void Record(const host::Session& bank, const std::string& stream, uint32_t level = 0) {
    std::string name;
    ASSERT_EQ(engine_.api().RecordCreate(bank.host, "", level, stream, name), 0);
  }
  uint32_t Resource(const host::Session& bank, uint16_t cls, const std::string& name,
                    const std::string& data) {
    uint32_t id = 0;
    host::ResourceView view;
    view.resourceClass = cls;
    view.name = name;
    view.data = data;
    EXPECT_EQ(engine_.api().ResourceCreate(bank.host, view, id), 0);
    return id;
  }

  host::Session& ImportFile(const std::string& path, int16_t expected = 0) {
    host::Session& bank = NewBank();
    host::ConversionLog log;
    EXPECT_EQ(host::RunImport(engine_, bank, perfectin_, path, host::ImportOptions(), log),
              expected)
        << path;
    return bank;
  }

  // Exports every record with the filter into a new file of the scratch
  // folder; the file's path.
  std::string Export(host::FilterLibrary& filter, const host::Session& bank,
                     int16_t expected = 0, const host::ExportOptions& options = {}) {
    const std::string output = Path("out" + std::to_string(++outputs_) + ".wp");
    host::ConversionLog log;
    EXPECT_EQ(host::RunExport(engine_, bank, filter, output, options, log), expected);
    EXPECT_TRUE(engine_.OpenHandles(bank).empty());
    return output;
  }
  std::string ExportWp(const host::Session& bank, int16_t expected = 0,
                       const host::ExportOptions& options = {}) {
    return Export(perfectout_, bank, expected, options);
  }
  std::string AsciiText(const host::Session& bank) { return FileBytes(Export(ascii_, bank)); }

  // The document area of an export: from the position its header gives.
  static std::string Area(const std::string& file) {
    if (file.size() < 8) return {};
    const uint32_t area = static_cast<uint8_t>(file[4]) | (static_cast<uint8_t>(file[5]) << 8) |
                          (static_cast<uint8_t>(file[6]) << 16) |
                          (static_cast<uint32_t>(static_cast<uint8_t>(file[7])) << 24);
    return area <= file.size() ? file.substr(area) : std::string();
  }

  host::HostEngine engine_;
  host::FilterLibrary perfectin_;
  host::FilterLibrary perfectout_;
  host::FilterLibrary ascii_;
  std::string dir_;
  std::deque<host::Session> sessions_;
  int outputs_ = 0;
};

}  // namespace lore::test
