// The plain-text filters end to end through the host and the stand-in
// engine: text imported, exported, and imported again.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/api/host_api.h"

namespace lore {
namespace {

using host::ConversionLog;
using host::ExportOptions;
using host::FilterLibrary;
using host::HostEngine;
using host::ImportOptions;
using host::Session;

// A file that cannot be opened reads as an empty string, just like an empty one.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  // The temporary stream closes at the end of this statement, so the bytes are written out before
  // a filter opens the file.
  std::ofstream(path, std::ios::binary) << bytes;
}

// Each test gets its own engine and directory. Import and Export take their file names from Path,
// which notes them for TearDown; a file made there by another route would keep the directory from
// being removed.
class PlainTextRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(engine_.Load("loreengine", &error)) << error;
    // mkdtemp replaces the X's in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/plain_round_trip_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // Files go first, as rmdir takes only an empty directory.
    for (const std::string& f : files_) std::remove(f.c_str());
    rmdir(dir_.c_str());
  }

  std::string Path(const std::string& name) {
    files_.push_back(dir_ + "/" + name);
    return files_.back();
  }

  // Imports `text` with the filter into a fresh lorebank; the records' texts.
  std::vector<std::string> Import(const char* filterName, const std::string& text, Session& bank) {
    FilterLibrary filter;
    std::string error;
    EXPECT_TRUE(filter.Load(filterName, &error)) << error;
    EXPECT_EQ(engine_.OpenBank(":memory:", bank), 0);
    // The size is read before Path adds the name, so each name is new: a round trip uses
    // ascii0.txt, ascii1.out and ascii2.txt. Export numbers its output the same way, as an export
    // refuses a file that exists.
    const std::string source = Path(std::string(filterName) + std::to_string(files_.size()) + ".txt");
    WriteFile(source, text);
    ConversionLog log;
    EXPECT_EQ(host::RunImport(engine_, bank, filter, source, ImportOptions(), log), 0);
    std::vector<std::string> texts;
    for (const host::RecordView& r : engine_.Records(bank)) texts.push_back(r.text);
    return texts;
  }

  // Exports every record of the lorebank; the file's bytes.
  std::string Export(const char* filterName, const Session& bank, int16_t expected = 0) {
    FilterLibrary filter;
    std::string error;
    EXPECT_TRUE(filter.Load(filterName, &error)) << error;
    EXPECT_TRUE(filter.canExport());
    const std::string output = Path(std::string(filterName) + std::to_string(files_.size()) + ".out");
    ConversionLog log;
    EXPECT_EQ(host::RunExport(engine_, bank, filter, output, ExportOptions(), log), expected);
    EXPECT_TRUE(engine_.OpenHandles(bank).empty());
    return ReadFile(output);
  }

  HostEngine engine_;
  std::string dir_;
  std::vector<std::string> files_;
};

// Paragraphs come back as paragraphs: wrapped at 80 columns, a blank line
// between them, and an import of the export gives the same records.
TEST_F(PlainTextRoundTrip, AsciiParagraphsSurviveExportAndImport) {
  std::string longLine;
  for (int i = 0; i < 30; ++i) longLine += "lorem ipsum ";
  const std::string text = "First line\r\nof the first paragraph.\r\n\r\n" + longLine +
                           "\r\n\r\n\xE9t\xE9 and more\nwith a Unix line\n\nLast";
  Session first;
  const std::vector<std::string> records = Import("ascii", text, first);
  // A single line end inside a paragraph becomes a space and a blank line starts the next record,
  // for CR LF and bare LF alike.
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0], "First line of the first paragraph.");

  const std::string exported = Export("ascii", first);
  std::istringstream lines(exported);
  std::string line;
  size_t lineCount = 0;
  while (std::getline(lines, line)) {
    ++lineCount;
    // getline drops the LF but leaves the CR.
    EXPECT_LE(line.size(), 81u) << "80 columns and the CR";
  }
  // Unwrapped, four paragraphs and three blank lines would make 7 lines. The long one has 360
  // characters and needs at least five lines at 80 columns, which makes 11 or more.
  EXPECT_GT(lineCount, 8u) << "the long paragraph is wrapped";
  EXPECT_EQ(exported.substr(0, 38), "First line of the first paragraph.\r\n\r\n");

  Session second;
  EXPECT_EQ(Import("ascii", exported, second), records);
}

// Lines with CR LF ends come back byte for byte: one record per line, the
// tab kept, no line broken however long.
TEST_F(PlainTextRoundTrip, GenericLinesComeBackUnchanged) {
  const std::string longLine(300, 'x');
  // The last line has no line end, so the exact comparison below also shows that none is added.
  const std::string text = "alpha\r\nbeta\tgamma\r\n\r\n" + longLine + "\r\n\xE9t\xE9";
  Session first;
  const std::vector<std::string> records = Import("generic", text, first);
  EXPECT_EQ(records,
            (std::vector<std::string>{"alpha", "beta\x08gamma", "", longLine, "\xE9t\xE9"}));

  const std::string exported = Export("generic", first);
  EXPECT_EQ(exported, text);

  Session second;
  EXPECT_EQ(Import("generic", exported, second), records);
}

TEST_F(PlainTextRoundTrip, GenericTakesUnixLines) {
  Session bank;
  const std::vector<std::string> records = Import("generic", "one\ntwo\n", bank);
  // What follows the last line end is a record too, even when empty, so two ended lines make three
  // records. The export puts CR LF between records, and the empty third one brings back the final
  // line end.
  EXPECT_EQ(records, (std::vector<std::string>{"one", "two", ""}));
  EXPECT_EQ(Export("generic", bank), "one\r\ntwo\r\n");
}

TEST_F(PlainTextRoundTrip, ExportRefusesAnExistingFile) {
  Session bank;
  Import("ascii", "text", bank);
  for (const char* name : {"ascii", "generic"}) {
    SCOPED_TRACE(name);
    FilterLibrary filter;
    ASSERT_TRUE(filter.Load(name));
    const std::string output = Path(std::string("existing-") + name);
    WriteFile(output, "keep");
    ConversionLog log;
    // RunExport is called directly because the Export helper picks an unused name. The bytes are
    // read back to show that the refusal came before the file was truncated.
    EXPECT_EQ(host::RunExport(engine_, bank, filter, output, ExportOptions(), log), -101);
    EXPECT_EQ(ReadFile(output), "keep");
  }
}

}  // namespace
}  // namespace lore
