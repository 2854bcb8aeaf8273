// The plain-text import's line rule for line-oriented text: every line end
// ends the record. Bound in-process to the import shell, against the
// recording engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "framework/import_shell.h"
#include "plaintext/ascii_import.h"
#include "tests/engine/recording_engine.h"
#include "tests/framework_files/scratch_dir.h"

namespace lore {

int16_t DocumentSourceOpen() { return PlainTextSourceOpen(); }
int16_t DocumentImport() { return GenericDocumentImport(); }

namespace {

constexpr uint16_t kRecordNew = 0x705;
constexpr uint16_t kRecordWrite = 0x70B;
constexpr uint16_t kRecordClose = 0x700;

// The text of each record, from the requests: a record's text is what was
// written between its RecordNew and its RecordClose.
std::vector<std::string> RecordTexts() {
  std::vector<std::string> texts;
  for (uint32_t i = 0; i < RecordingEngineRequestCount(); ++i) {
    uint16_t op = RecordingEngineRequestOpcode(i);
    if (op == kRecordNew) texts.emplace_back();
    if (op == kRecordWrite && !texts.empty()) {
      uint32_t size = 0;
      const uint8_t* data = RecordingEngineRequestData(i, &size);
      texts.back().append(reinterpret_cast<const char*>(data), size);
    }
  }
  return texts;
}

TEST(GenericLines, EveryLineEndEndsTheRecord) {
  struct Case {
    std::string source;
    std::vector<std::string> texts;
  } cases[] = {
      {"a\r\nb\r\n", {"a", "b", ""}},
      {"a\rb\r", {"a", "b", ""}},
      {"a\nb\n", {"a", "b", ""}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"x\ty\fz", {"x\x08y\x0B", "z"}},
  };
  testing::ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    std::string source = dir.Put("lines.txt", c.source);
    ASSERT_EQ(INITFILTER(LORE_LIB_DIR "/recording_engine.so", 0x77), 0);
    RecordingEngineReset();
    EXPECT_EQ(FILTERIMPORT(1, 2, nullptr, source.c_str(), 0x02, "", nullptr, nullptr, 0), 0);
    EXPECT_EQ(RecordTexts(), c.texts);
    EXPECT_EQ(RecordingEngineOpcodeCount(kRecordClose), c.texts.size());
    EXPECT_EQ(RecordingEngineOpenCount(), 0u);
  }
}

}  // namespace
}  // namespace lore
