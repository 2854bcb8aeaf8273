// A lorebank of the stand-in engine filled through the host API, exported
// with tabularout into a scratch folder; the main file and the definition
// file come back as text.
#pragma once

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "framework/format_records.h"
#include "framework/stream_writer.h"
#include "host/api/host_api.h"

namespace lore::test {

using Bytes = std::vector<uint8_t>;

inline std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline bool PathExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// "" for equal texts; else where they part, with a little of each.
inline std::string TextParting(const std::string& a, const std::string& b) {
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  if (at == a.size() && at == b.size()) return "";
  const size_t from = at > 40 ? at - 40 : 0;
  return "part at byte " + std::to_string(at) + ": [" + a.substr(from, 120) + "] vs [" +
         b.substr(from, 120) + "]";
}

// A QRX stream built with the import side's token writers.
class Qrx final : public StreamWriter {
 public:
  void StreamByteWrite(uint8_t b) override { bytes_.push_back(static_cast<char>(b)); }
  void StreamBlockWrite(const uint8_t*, uint16_t, uint16_t, uint16_t, uint16_t) override {}

  Qrx& Text(const std::string& s) {
    bytes_ += s;
    return *this;
  }
  Qrx& Byte(int b) {
    bytes_.push_back(static_cast<char>(b));
    return *this;
  }
  // A token as raw bytes: code, sub-code, one-byte length, data.
  Qrx& Raw(std::initializer_list<int> values) {
    for (int v : values) bytes_.push_back(static_cast<char>(v));
    return *this;
  }
  const std::string& str() const { return bytes_; }

 private:
  std::string bytes_;
};

// The messages of an import of this export: the parse errors that name a
// code the import does not read yet ("XX:  Function code id unrecognized.",
// with the location line before it) give that code in `pending`; every
// other message is a problem.
inline void ImportMessagesSort(const std::vector<std::string>& messages,
                               std::set<std::string>& pending, std::vector<std::string>& problems) {
  const std::string unknown = ":  Function code id unrecognized.";
  for (size_t i = 0; i < messages.size(); ++i) {
    const std::string& m = messages[i];
    const bool located = m.rfind("ERROR located", 0) == 0;
    if (located && i + 1 < messages.size()) {
      const std::string& next = messages[i + 1];
      if (next.size() >= 2 + unknown.size() && next.compare(2, unknown.size(), unknown) == 0) {
        pending.insert(next.substr(0, 2));
        ++i;
        continue;
      }
    }
    problems.push_back(m);
  }
}

// The export of what the tagged-text import makes of the main file
// written last: the import's problems, the codes it does not read yet,
// and the second main and definition file.
struct SecondExport {
  std::vector<std::string> problems;
  std::set<std::string> pending;
  std::string main, definitions;

  static std::string PendingText(const std::set<std::string>& pending) {
    std::string codes;
    for (const std::string& code : pending) codes += " " + code;
    return codes;
  }
};

class TaggedExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(engine_.Load("loreengine", &error)) << error;
    ASSERT_EQ(engine_.OpenBank(":memory:", bank_), 0);
    ASSERT_TRUE(filter_.Load("tabularout", &error)) << error;
    char pattern[] = "/tmp/tagged_export_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    EXPECT_TRUE(engine_.OpenHandles(bank_).empty());
    engine_.FailuresClear();
    engine_.CloseBank(bank_);
    FolderRemove(dir_);
  }

  // Removes the files of a scratch folder, then the folder.
  static void FolderRemove(const std::string& dir) {
    if (DIR* d = opendir(dir.c_str())) {
      while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") std::remove((dir + "/" + name).c_str());
      }
      closedir(d);
    }
    rmdir(dir.c_str());
  }

  host::HostInterface& api() { return engine_.api(); }

  // A new level behind `after` (0: first after the default level).
  uint32_t Level(const std::string& name, uint32_t after = 0) {
    uint32_t id = 0;
    EXPECT_EQ(api().LevelCreate(bank_.host, name, after, id), 0);
    return id;
  }
  uint32_t Resource(uint16_t cls, const std::string& name, const std::string& data,
                    uint16_t flag = 0) {
    host::ResourceView view;
    view.resourceClass = cls;
    view.name = name;
    view.data = data;
    view.flag = flag;
    uint32_t id = 0;
    EXPECT_EQ(api().ResourceCreate(bank_.host, view, id), 0) << name;
    return id;
  }
  uint32_t Definition(int16_t kind, const std::string& name, uint16_t attribute1 = 1,
                      uint16_t attribute2 = 0, const std::string& text = "") {
    host::DefinitionView view;
    view.kind = kind;
    view.name = name;
    view.attribute1 = attribute1;
    view.attribute2 = attribute2;
    view.text = text;
    uint32_t id = 0;
    EXPECT_EQ(api().DefinitionCreate(bank_.host, view, id), 0) << name;
    return id;
  }
  std::string Record(const std::string& text, uint32_t level = 0) {
    std::string name;
    EXPECT_EQ(api().RecordCreate(bank_.host, "", level, text, name), 0);
    return name;
  }

  static std::string CharStyle(const CharFormat& format) {
    CharStyleRecord record{};
    CharStyleRecordWrite(format, record);
    return std::string(record.begin(), record.end());
  }
  static std::string ParaStyle(const StyleFormat& format) {
    ParaStyleRecord record{};
    ParaStyleRecordWrite(format, record);
    return std::string(record.begin(), record.end());
  }
  static std::string LevelStyle(const StyleFormat& format) {
    LevelStyleRecord record{};
    LevelStyleRecordWrite(format, record);
    return std::string(record.begin(), record.end());
  }

  std::string MainPath() const { return dir_ + "/out.txt"; }
  std::string DefinitionPath() const { return dir_ + "/out.DEF"; }

  // Exports every record; the filter's result.
  int16_t Export(uint16_t flags = host::kExportWrite, host::ConversionLog* log = nullptr,
                 const host::CallbackOptions& callbacks = host::CallbackOptions()) {
    host::ExportOptions options;
    options.flags = flags;
    options.callbacks = callbacks;
    host::ConversionLog own;
    const int16_t result =
        host::RunExport(engine_, bank_, filter_, MainPath(), options, log ? *log : own);
    main_ = FileText(MainPath());
    definitions_ = FileText(DefinitionPath());
    return result;
  }

  // Imports the main file of the last export with tabularin into a new
  // lorebank and exports that into a folder of its own, under the same name.
  SecondExport ImportAndExportAgain() {
    SecondExport out;
    host::FilterLibrary importer;
    std::string error;
    EXPECT_TRUE(importer.Load("tabularin", &error)) << error;
    host::Session back;
    EXPECT_EQ(engine_.OpenBank(":memory:", back), 0);
    host::ConversionLog log;
    EXPECT_EQ(host::RunImport(engine_, back, importer, MainPath(), host::ImportOptions(), log), 0);
    ImportMessagesSort(log.messages, out.pending, out.problems);
    // The second export goes to a folder of its own under the same name.
    const std::string again = dir_ + "/again";
    EXPECT_EQ(mkdir(again.c_str(), 0700), 0);
    host::ExportOptions options;
    host::ConversionLog exportLog;
    EXPECT_EQ(host::RunExport(engine_, back, filter_, again + "/out.txt", options, exportLog), 0);
    out.main = FileText(again + "/out.txt");
    out.definitions = FileText(again + "/out.DEF");
    FolderRemove(again);
    engine_.CloseBank(back);
    return out;
  }

  host::HostEngine engine_;
  host::Session bank_;
  host::FilterLibrary filter_;
  std::string dir_;
  std::string main_;
  std::string definitions_;
};

// What every export of a lorebank without header, footer and levels
// begins with.
constexpr char kMainHead[] = "<DI:\"out.DEF\">\r\n";
constexpr char kDefinitionHead[] = "<LE:\"Normal Level\",\"Normal Level\">\r\n";
constexpr char kUntitled[] = "<TT:\"\">\r\n";

}  // namespace lore::test
