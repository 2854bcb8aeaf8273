// The recording engine's own promises, which other tests build on: scripts
// by occurrence, streams served in pieces, the count of open handles.
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "engine/requests.h"
#include "tests/engine/recording_engine.h"

namespace {

using namespace lore;

// Every test starts with no engine loaded, then an empty recording, then a fresh binding with host
// handle 1. Scripts are set inside a test, after the reset that would otherwise wipe them.
class RecordingEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EngineUnload();
    RecordingEngineReset();
    ASSERT_EQ(INITFILTER(LORE_LIB_DIR "/recording_engine.so", 1), 0);
  }
  void TearDown() override { EngineUnload(); }
};

TEST_F(RecordingEngineTest, RuleOfAnOccurrenceWinsOverEveryOccurrence) {
  // Occurrence 0 addresses every request of the opcode and 2 only the second, counting from 1. The
  // three calls below therefore return -1, 0 and -1.
  RecordingEngineScriptStatus(0x802, 0, -1);
  RecordingEngineScriptStatus(0x802, 2, 0);
  RecordingEngineScriptField(0x802, 2, wire::ResourceFind::Id, 42);
  uint32_t id = 0;
  EXPECT_EQ(ResourceFind(1, "a", 3, &id), -1);
  EXPECT_EQ(ResourceFind(1, "b", 3, &id), 0);
  EXPECT_EQ(id, 42u);
  EXPECT_EQ(ResourceFind(1, "c", 3, &id), -1);
  EXPECT_EQ(RecordingEngineOpcodeCount(0x802), 3u);
  // Occurrences count from 1, but the result is a zero-based index into all recorded requests: the
  // second 0x802 is request 1. A fourth was never made, hence -1.
  EXPECT_EQ(RecordingEngineRequestFind(0x802, 2), 1);
  EXPECT_STREQ(RecordingEngineRequestText(1, wire::ResourceFind::Name), "b");
  EXPECT_EQ(RecordingEngineRequestFind(0x802, 4), -1);
}

TEST_F(RecordingEngineTest, StreamIsServedInPiecesThenEnds) {
  const std::string text = "0123456789abcdefghij";  // 20 bytes
  RecordingEngineScriptStream(0x708, 0, text.data(), static_cast<uint32_t>(text.size()));
  uint32_t handle = 0;
  ASSERT_EQ(RecordOpen(1, "r", 0, nullptr, nullptr, &handle), 0);
  ASSERT_NE(handle, 0u);
  std::string got;
  char piece[8];
  // The bound ends the loop even if the stream never reports its end.
  for (int guard = 0; guard < 10; ++guard) {
    // In and out: the room in the buffer goes in, the bytes delivered come out. It must be set
    // again on each pass, or a short piece would shrink the next read.
    uint16_t count = sizeof piece;
    ASSERT_EQ(RecordRead(handle, piece, &count), 0);
    if (count == 0) break;
    EXPECT_LE(count, sizeof piece);
    got.append(piece, count);
  }
  EXPECT_EQ(got, text);
  EXPECT_EQ(RecordClose(handle, 0), 0);
}

TEST_F(RecordingEngineTest, CountsWhatIsLeftOpen) {
  uint16_t work_buffer = 0;
  ASSERT_EQ(WorkBufferAlloc(&work_buffer), 0);
  void* p = nullptr;
  ASSERT_EQ(WorkBufferLock(work_buffer, &p), 0);
  uint32_t record = 0, resource = 0;
  char name[258] = "";
  ASSERT_EQ(RecordNew(1, nullptr, 0, name, &record), 0);
  ASSERT_EQ(ResourceCreate(1, "Header", 5, 0, nullptr, &resource), 0);
  // The allocation, its lock, the record and the resource each count as one open handle.
  EXPECT_EQ(RecordingEngineOpenCount(), 4u);
  // A failed close closes nothing.
  RecordingEngineScriptStatus(0x800, 1, -1);
  // The scripted -1 applies to this first close only, so the same handle can be closed for real
  // below.
  ResourceClose(resource);
  EXPECT_EQ(RecordingEngineOpenCount(), 4u);
  ResourceClose(resource);
  RecordClose(record, 0);
  WorkBufferUnlock(work_buffer);
  WorkBufferFree(work_buffer);
  EXPECT_EQ(RecordingEngineOpenCount(), 0u);
}

TEST_F(RecordingEngineTest, KeepsWrittenDataAndScriptedTexts) {
  // The zero in the middle shows that written data is kept by its size and not cut as a C string.
  const char data[] = {'a', 0, 'b'};
  ASSERT_EQ(RecordWrite(7, data, 3), 0);
  uint32_t size = 0;
  const uint8_t* kept = RecordingEngineRequestData(0, &size);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(kept), size), std::string(data, 3));

  RecordingEngineScriptText(0xA0C, 0, wire::RecordListNameGet::NameBuffer, "Chapter 1");
  char name[258] = "old";
  ASSERT_EQ(RecordListNameGet(1, 0, name), 0);
  EXPECT_STREQ(name, "Chapter 1");
  // The name request is number 1 and carried no written data, which reads back as null.
  EXPECT_EQ(RecordingEngineRequestData(1, &size), nullptr);
}

}  // namespace
