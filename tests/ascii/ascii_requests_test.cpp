// The engine requests of the ascii import, against the recording engine:
// their order, their arguments and what an engine failure stops.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/request_layout.h"
#include "host/api/host_api.h"
#include "tests/engine/recording_engine.h"
#include "tests/framework_files/scratch_dir.h"

namespace lore {
namespace {

constexpr uint16_t kWorkBufferAlloc = 0x001;
constexpr uint16_t kWorkBufferFree = 0x002;
constexpr uint16_t kRecordClose = 0x700;
constexpr uint16_t kRecordNew = 0x705;
constexpr uint16_t kRecordWrite = 0x70B;
constexpr uint16_t kRecordListAdd = 0xA0B;
constexpr uint16_t kResourceFind = 0x802;
constexpr uint16_t kDatabaseTitleSet = 0xB04;

class AsciiRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    host::LibraryDirectorySet(LORE_LIB_DIR);
    ASSERT_TRUE(ascii_.Load("ascii", &problem_)) << problem_;
    RecordingEngineReset();
  }

  // One FILTERIMPORT call; the recordings start with it.
  int16_t Import(const std::string& text, uint16_t flags,
                 const host::CallbackOptions& callbacks = host::CallbackOptions()) {
    std::string source = dir_.Put("source.txt", text);
    EXPECT_EQ(ascii_.Init(LORE_LIB_DIR "/recording_engine.so", 0x1234), 0);
    RecordingEngineReset();
    scripts_();
    log_ = host::ConversionLog();
    return ascii_.Import(0x51, 0x61, nullptr, source, flags, dir_.Put("host.ini", ""), callbacks,
                         log_);
  }

  std::vector<uint16_t> Opcodes() const {
    std::vector<uint16_t> ops;
    for (uint32_t i = 0; i < RecordingEngineRequestCount(); ++i)
      ops.push_back(RecordingEngineRequestOpcode(i));
    return ops;
  }
  // The opcodes up to the closing defaults (or the end).
  std::vector<uint16_t> RecordOpcodes() const {
    std::vector<uint16_t> ops;
    for (uint16_t op : Opcodes()) {
      if (op == kResourceFind) break;
      ops.push_back(op);
    }
    return ops;
  }
  std::string Text(uint16_t opcode, uint32_t nth, uint32_t field) const {
    int32_t index = RecordingEngineRequestFind(opcode, nth);
    if (index < 0) return "<none>";
    const char* t = RecordingEngineRequestText(static_cast<uint32_t>(index), field);
    return t ? t : "<null>";
  }
  std::string Written(uint32_t nth) const {
    int32_t index = RecordingEngineRequestFind(kRecordWrite, nth);
    if (index < 0) return "<none>";
    uint32_t size = 0;
    const uint8_t* data = RecordingEngineRequestData(static_cast<uint32_t>(index), &size);
    return std::string(reinterpret_cast<const char*>(data), size);
  }

  testing::ScratchDir dir_;
  host::FilterLibrary ascii_;
  host::ConversionLog log_;
  std::string problem_;
  std::function<void()> scripts_ = [] {};
};

TEST_F(AsciiRequests, OneRecordPerParagraphInOrder) {
  EXPECT_EQ(Import("a\r\n\r\nb", 0x04), 0);
  const std::vector<uint16_t> expected = {
      kWorkBufferAlloc, kRecordNew,   kRecordListAdd, kRecordWrite, kRecordClose,
      kRecordNew,       kRecordListAdd, kRecordWrite, kRecordClose};
  EXPECT_EQ(RecordOpcodes(), expected);
  EXPECT_EQ(Opcodes().back(), kWorkBufferFree);
  // The first record follows the host's (empty) name, the next one the
  // record made before it.
  EXPECT_EQ(Text(kRecordNew, 1, wire::RecordNew::FollowName), "");
  EXPECT_EQ(Text(kRecordNew, 2, wire::RecordNew::FollowName), "R1");
  EXPECT_EQ(Text(kRecordListAdd, 1, wire::RecordListAdd::RecordName), "R1");
  EXPECT_EQ(Text(kRecordListAdd, 2, wire::RecordListAdd::RecordName), "R2");
  EXPECT_EQ(Written(1), "a");
  EXPECT_EQ(Written(2), "b");
  EXPECT_EQ(RecordingEngineOpenCount(), 0u);
}

TEST_F(AsciiRequests, ALongParagraphGoesOutInBufferFulls) {
  EXPECT_EQ(Import(std::string(10000, 'w'), 0x02), 0);
  EXPECT_EQ(RecordingEngineOpcodeCount(kRecordWrite), 3u);
  EXPECT_EQ(Written(1).size(), 4096u);
  EXPECT_EQ(Written(2).size(), 4096u);
  EXPECT_EQ(Written(3).size(), 1808u);
}

struct FailureCase {
  const char* name;
  uint16_t opcode;
  uint32_t nth;
  uint16_t flags;
  int16_t result;
  std::vector<uint16_t> requests;  // up to the closing defaults
  std::vector<std::string> messages;
};

class AsciiFailure : public AsciiRequests, public ::testing::WithParamInterface<FailureCase> {};

// An engine failure ends the pass at once, is reported in a full pass, and
// fails the import; nothing is sent for a record that was not made.
TEST_P(AsciiFailure, StopsThePass) {
  const FailureCase& c = GetParam();
  scripts_ = [&c] { RecordingEngineScriptStatus(c.opcode, c.nth, -40); };
  EXPECT_EQ(Import("a\r\n\r\nb\r\n\r\nc", c.flags), c.result);
  EXPECT_EQ(RecordOpcodes(), c.requests);
  EXPECT_EQ(log_.messages, c.messages);
  if (c.result != 0) {
    EXPECT_EQ(RecordingEngineOpcodeCount(kResourceFind), 0u) << "no closing defaults";
    EXPECT_EQ(RecordingEngineOpcodeCount(kDatabaseTitleSet), 0u);
  }
  EXPECT_EQ(RecordingEngineOpcodeCount(kWorkBufferFree), 1u);
}

const FailureCase kFailures[] = {
    {"FirstRecordNew", kRecordNew, 1, 0x04, 2, {kWorkBufferAlloc, kRecordNew, kWorkBufferFree},
     {"Error #-40."}},
    {"SecondRecordNew",
     kRecordNew,
     2,
     0x04,
     2,
     {kWorkBufferAlloc, kRecordNew, kRecordListAdd, kRecordWrite, kRecordClose, kRecordNew,
      kWorkBufferFree},
     {"Error #-40."}},
    {"RecordClose",
     kRecordClose,
     1,
     0x04,
     2,
     {kWorkBufferAlloc, kRecordNew, kRecordListAdd, kRecordWrite, kRecordClose, kWorkBufferFree},
     {"Error #-40."}},
    // A failed list entry of a later record stops the pass; the record is
    // closed all the same.
    {"RecordListAdd",
     kRecordListAdd,
     2,
     0x04,
     2,
     {kWorkBufferAlloc, kRecordNew, kRecordListAdd, kRecordWrite, kRecordClose, kRecordNew,
      kRecordListAdd, kRecordClose, kWorkBufferFree},
     {"Error #-40."}},
    // The pass's first list entry may fail without stopping it.
    {"FirstRecordListAdd",
     kRecordListAdd,
     1,
     0x02,
     0,
     {kWorkBufferAlloc, kRecordNew, kRecordListAdd, kRecordWrite, kRecordClose, kRecordNew,
      kRecordListAdd, kRecordWrite, kRecordClose, kRecordNew, kRecordListAdd, kRecordWrite,
      kRecordClose, kWorkBufferFree},
     {}},
    // Messages reach the host only in a full pass; the failure stands.
    {"TextPassIsQuiet", kRecordNew, 1, 0x02, 2, {kWorkBufferAlloc, kRecordNew, kWorkBufferFree}, {}},
    // A failed write loses text: reported at once, the pass goes on, the
    // import fails.
    {"RecordWrite",
     kRecordWrite,
     1,
     0x04,
     2,
     {kWorkBufferAlloc, kRecordNew, kRecordListAdd, kRecordWrite, kRecordClose, kRecordNew,
      kRecordListAdd, kRecordWrite, kRecordClose, kRecordNew, kRecordListAdd, kRecordWrite,
      kRecordClose, kWorkBufferFree},
     {"Error #-40 in call to Engine"}},
    // A failed first pass does not run the second.
    {"BothPasses", kRecordClose, 1, 0x06, 2,
     {kWorkBufferAlloc, kRecordNew, kRecordListAdd, kRecordWrite, kRecordClose, kWorkBufferFree},
     {"Error #-40."}},
};

INSTANTIATE_TEST_SUITE_P(Requests, AsciiFailure, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<FailureCase>& p) {
                           return std::string(p.param.name);
                         });

// A source that cannot be opened stops the import before the anonymous
// definitions and the import main.
TEST_F(AsciiRequests, AnUnreadableSourceSendsNoDefinitions) {
  EXPECT_EQ(ascii_.Init(LORE_LIB_DIR "/recording_engine.so", 0x1234), 0);
  RecordingEngineReset();
  EXPECT_EQ(ascii_.Import(0x51, 0x61, nullptr, dir_.path(), 0x05, dir_.Put("host.ini", ""),
                          host::CallbackOptions(), log_),
            2);
  EXPECT_EQ(Opcodes(), (std::vector<uint16_t>{kWorkBufferAlloc, kWorkBufferFree}));
}

TEST_F(AsciiRequests, CancelStopsBeforeTheNextRecord) {
  host::CallbackOptions callbacks;
  callbacks.cancelAtProgress = 1;
  callbacks.cancelValue = 3;
  EXPECT_EQ(Import("a\r\n\r\nb", 0x04, callbacks), 0);
  const std::vector<uint16_t> expected = {kWorkBufferAlloc, kRecordNew, kRecordListAdd,
                                          kRecordWrite, kRecordClose};
  EXPECT_EQ(RecordOpcodes(), expected);
  EXPECT_EQ(log_.messages, (std::vector<std::string>{"Error #3."}));
  EXPECT_EQ(RecordingEngineOpenCount(), 0u);
}

}  // namespace
}  // namespace lore
