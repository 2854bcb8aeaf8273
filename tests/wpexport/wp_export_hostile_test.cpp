// Hostile lorebanks: record streams and style records may hold any bytes.
// Every export ends with 0, leaves nothing open and passes the structural
// check; the kept fuzz inputs under tests/regressions/wp5out/ are replayed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/wpexport/wp_export_fuzz_input.h"
#include "tests/wpexport/wp_export_support.h"
#include "tests/wpexport/wp_structure_check.h"

namespace lore {
namespace {

namespace fs = std::filesystem;
using test::FileBytes;

std::string Repeat(const std::string& s, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

const std::string kNote = std::string("\x15\x0A\x04", 3) + std::string(4, '\0');
const std::string kPopup = std::string("\x16\x04\x08", 3) + std::string(8, '\0');

// A level style record whose stored tab count is 255 and whose stops lie at
// 0x7FFF twips; the rest of its bytes 0xFF.
std::string WildLevelStyle() {
  std::string record(185, '\xFF');
  record[36] = '\xFF';
  for (size_t i = 0; i < 40; ++i) record.replace(37 + 3 * i, 3, std::string("\xFF\x7F\x12", 3));
  return record;
}

struct HostileCase {
  const char* name;
  std::string level;   // the default level's style record, "" for none
  std::string header;  // the header's stream, "" for none
  std::string stream;
  size_t footnotes;    // footnote groups expected, those in headers too
};

std::vector<HostileCase> HostileCases() {
  return {
      {"a token cut by the end of the record", "", "", "a\x14\x09\x05xy", 0},
      {"a two-byte length of 32767 with nothing behind it", "", "", "a\x15\x07\xFF\xFF", 0},
      {"300 nested notes are one footnote", "", "",
       Repeat(kNote + "n", 300) + Repeat("\x0B", 300) + "after", 1},
      {"a code 11 without a note is a page break", "", "", "\x0B\x0B" "a", 0},
      {"a stored tab count of 255 and stops at 0x7FFF twips", WildLevelStyle(), "", "a\x09" "b", 0},
      {"a popup whose body never ends", "", "", "a" + kPopup + "body without end", 1},
      {"a popup in the header that never ends", "", kPopup + "head", "text", 1},
      {"a note body longer than a group holds", "", "",
       kNote + std::string(70000, 'x') + "\x0B" "after", 1},
      {"a header longer than a group holds", "", std::string(70000, 'h'), "text", 0},
      {"a level style shorter than its record", std::string(100, '\x01'), "", "a", 0},
      {"a span token of another sub-code is dropped with its data", "", "",
       "a\x10\x05\x02zz\x09" "b", 0},
      {"every control code and reserved token", "", "",
       std::string("\x00\x01\x02\x03\x04\x05\x06\x07\x0C\x0D\x0E\x0F", 12) +
           "\x11\x01\x01z\x18\x02\x00\x1F\x03\x01q" + "end",
       0},
  };
}

using WpExportHostile = test::WpExportTest;

TEST_F(WpExportHostile, HostileLorebanksExportWellFormedDocuments) {
  for (const HostileCase& c : HostileCases()) {
    SCOPED_TRACE(c.name);
    host::Session& bank = NewBank();
    if (!c.level.empty()) Resource(bank, 16, "0", c.level);
    if (!c.header.empty()) Resource(bank, 5, "Header", c.header);
    Record(bank, c.stream);
    const std::string file = FileBytes(ExportWp(bank));
    const wpcheck::Report report = wpcheck::Check(file);
    EXPECT_TRUE(report.ok()) << wpcheck::Problems(report);
    EXPECT_EQ(report.footnotes, c.footnotes);
  }
}

// Jump destinations leave out what they span up to the next span token; a
// long run of them is walked without recursion.
TEST_F(WpExportHostile, ALongRunOfJumpDestinations) {
  host::Session& bank = NewBank();
  uint32_t mark = 0;
  ASSERT_EQ(engine_.api().DefinitionCreate(bank.host, {0, 6, "", 1, 1, ""}, mark), 0);
  ASSERT_LT(mark, 256u);
  const std::string begin = std::string("\x10\x00\x01", 3) + static_cast<char>(mark);
  const std::string end = std::string("\x10\x01\x01", 3) + static_cast<char>(mark);
  Record(bank, Repeat(begin + "x", 200000) + end + "after");
  const std::string file = FileBytes(ExportWp(bank));
  const wpcheck::Report report = wpcheck::Check(file);
  EXPECT_TRUE(report.ok()) << wpcheck::Problems(report);
  EXPECT_EQ(file.substr(file.size() - 6), std::string("\xD0") + "after");
}

TEST_F(WpExportHostile, KeptFuzzInputsExportWellFormedDocuments) {
  const fs::path dir = fs::path(LORE_SOURCE_DIR) / "tests/regressions/wp5out";
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (entry.is_regular_file()) files.push_back(entry.path());
  if (files.empty()) GTEST_SKIP() << "no kept inputs under " << dir;
  std::sort(files.begin(), files.end());
  for (const fs::path& path : files) {
    SCOPED_TRACE(path.filename().string());
    const std::string input = FileBytes(path.string());
    host::Session& bank = NewBank();
    test::FuzzBankFill(engine_, bank, reinterpret_cast<const uint8_t*>(input.data()),
                       input.size());
    const wpcheck::Report report = wpcheck::Check(FileBytes(ExportWp(bank)));
    EXPECT_TRUE(report.ok()) << wpcheck::Problems(report);
  }
}

}  // namespace
}  // namespace lore
