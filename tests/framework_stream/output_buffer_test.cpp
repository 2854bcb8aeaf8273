// The output buffer and its flush, against the recording engine loaded
// through INITFILTER.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "framework/filter_context.h"
#include "framework/output_buffer.h"
#include "platform/bytes.h"
#include "stream_test_util.h"
#include "tests/engine/recording_engine.h"

namespace lore {
namespace {

using test::Bytes;

// Writes() filters the engine's requests by these two opcodes, so loading, unloading or other
// calls do not disturb the counts the tests check.
constexpr uint16_t kRecordWriteOp = 0x70B;
constexpr uint16_t kResourceWriteOp = 0x80D;
constexpr uint32_t kRecord = 0x1234;
constexpr uint32_t kResource = 0x5678;
constexpr size_t kHandleOffset = 12;

// Global because the context takes a plain function pointer, which cannot capture the fixture.
// SetUp clears it between tests.
std::vector<std::string> g_messages;
void KeepMessage(uint32_t, const char* text) { g_messages.emplace_back(text); }

struct Write {
  uint16_t opcode;
  uint32_t handle;
  Bytes data;
};

class OutputBufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset comes first, so that requests and scripted statuses left by an earlier test do not
    // reach this one.
    RecordingEngineReset();
    ASSERT_EQ(INITFILTER(LORE_LIB_DIR "/recording_engine.so", 1), 0);
    g_messages.clear();
    ctx_.textOn = 1;
    ctx_.fullPass = 1;
    ctx_.recordHandle = kRecord;
    ctx_.objectHandle = kResource;
    ctx_.messageProc = KeepMessage;
    ctx_.stream = &sink_;
    OutputBufferInit(buf_);
    // The globals point into the fixture, which is destroyed after each test. TearDown therefore
    // clears them before the members go away.
    CurrentContext = &ctx_;
    CurrentOutputBuffer = &buf_;
  }
  void TearDown() override {
    CurrentContext = nullptr;
    CurrentOutputBuffer = nullptr;
    EngineUnload();
  }

  // The write requests the engine received, in order.
  static std::vector<Write> Writes() {
    // Walks the recording from its start on each call, so the result grows over a test: a second
    // call after another flush returns the earlier writes as well.
    std::vector<Write> out;
    for (uint32_t i = 0; i < RecordingEngineRequestCount(); ++i) {
      const uint16_t op = RecordingEngineRequestOpcode(i);
      if (op != kRecordWriteOp && op != kResourceWriteOp) continue;
      uint8_t rec[64] = {};
      RecordingEngineRequestBytes(i, rec, sizeof rec);
      uint32_t size = 0;
      const uint8_t* data = RecordingEngineRequestData(i, &size);
      // A request without data gives an empty Bytes, which is how an empty resource write shows
      // up.
      out.push_back({op, LoadU32le(rec + kHandleOffset),
                     data ? Bytes(data, data + size) : Bytes()});
    }
    return out;
  }

  // The period of 200 does not divide 4096. Byte 4096 is 32 + 96 = 128 while byte 0 is 32, so a
  // tail sent from the wrong offset fails the comparison.
  static Bytes Pattern(size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(32 + i % 200);
    return b;
  }

  FilterContext ctx_;
  OutputBuffer buf_;
  OutputSink sink_;
};

// 5000 bytes are one full buffer of 4096 and a rest of 904, which stays until the explicit flush.
TEST_F(OutputBufferTest, A5000ByteWriteSendsOneFullBufferAndKeepsTheRest) {
  const Bytes data = Pattern(5000);
  EXPECT_EQ(OutputWrite(data.data(), 5000), 0);
  std::vector<Write> w = Writes();
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].opcode, kRecordWriteOp);
  EXPECT_EQ(w[0].handle, kRecord);
  EXPECT_EQ(w[0].data, Bytes(data.begin(), data.begin() + 4096));
  EXPECT_EQ(buf_.used, 904);
  OutputFlush();
  w = Writes();
  ASSERT_EQ(w.size(), 2u);
  EXPECT_EQ(w[1].data, Bytes(data.begin() + 4096, data.end()));
  EXPECT_EQ(buf_.used, 0);
}

// The single-byte path checks for a full buffer before it stores, so 4096 bytes sit unsent and
// byte 4097 triggers the flush and lands at index 0.
TEST_F(OutputBufferTest, ByteWritesFlushOnlyWhenTheNextByteFindsTheBufferFull) {
  for (int i = 0; i < 4096; ++i) sink_.StreamByteWrite('a');
  EXPECT_EQ(RecordingEngineRequestCount(), 0u);
  EXPECT_EQ(buf_.used, 4096);
  sink_.StreamByteWrite('b');
  const std::vector<Write> w = Writes();
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].data, Bytes(4096, 'a'));
  EXPECT_EQ(buf_.used, 1);
  EXPECT_EQ(buf_.data[0], 'b');
}

// Unlike the byte path, a block write flushes after copying: 100 + 3996 reaches exactly 4096 and
// leaves the buffer empty.
TEST_F(OutputBufferTest, ABlockWriteThatFillsTheBufferFlushesAtOnce) {
  const Bytes data = Pattern(4096);
  OutputWrite(data.data(), 100);
  OutputWrite(data.data() + 100, 3996);
  const std::vector<Write> w = Writes();
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].data, data);
  EXPECT_EQ(buf_.used, 0);
}

TEST_F(OutputBufferTest, EmptyFlushSendsNothingToARecordButAlwaysWritesAResource) {
  OutputFlush();
  EXPECT_EQ(RecordingEngineRequestCount(), 0u);
  ctx_.objectMode = 1;
  OutputFlush();
  const std::vector<Write> w = Writes();
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].opcode, kResourceWriteOp);
  EXPECT_EQ(w[0].handle, kResource);
  EXPECT_TRUE(w[0].data.empty());
}

// The destination follows objectMode at the time of the flush, so text must be flushed before the
// mode changes, or it would go to the other target.
TEST_F(OutputBufferTest, ObjectModeSendsTheTextToTheOpenResource) {
  OutputWrite("head", 4);
  OutputFlush();
  ctx_.objectMode = 1;
  OutputWrite("footer", 6);
  OutputFlush();
  ctx_.objectMode = 0;
  OutputWrite("body", 4);
  OutputFlush();
  const std::vector<Write> w = Writes();
  ASSERT_EQ(w.size(), 3u);
  EXPECT_EQ(w[0].opcode, kRecordWriteOp);
  EXPECT_EQ(w[1].opcode, kResourceWriteOp);
  EXPECT_EQ(w[1].handle, kResource);
  EXPECT_EQ(w[1].data, Bytes({'f', 'o', 'o', 't', 'e', 'r'}));
  EXPECT_EQ(w[2].opcode, kRecordWriteOp);
  EXPECT_EQ(w[2].data, Bytes({'b', 'o', 'd', 'y'}));
}

TEST_F(OutputBufferTest, TextOffDropsWritesAndKeepsWhatIsBuffered) {
  OutputWrite("ab", 2);
  ctx_.textOn = 0;
  // A result of 1 means the bytes were dropped; an accepted write returns 0.
  EXPECT_EQ(OutputWrite("cd", 2), 1);
  sink_.StreamByteWrite('e');
  CharStyleIdWrite(CurrentStream(), 7);
  EXPECT_EQ(buf_.used, 2);
  ctx_.textOn = 1;
  OutputFlush();
  const std::vector<Write> w = Writes();
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].data, Bytes({'a', 'b'}));
}

TEST_F(OutputBufferTest, TokenWritersReachTheRecordThroughTheSink) {
  CharStyleIdWrite(CurrentStream(), 0);
  ParaStyleIdWrite(CurrentStream(), 0);
  OutputFlush();
  const std::vector<Write> w = Writes();
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].data, Bytes({20, 0, 0, 21, 0, 1, 0}));
}

// Three writes go out: 4096 bytes fail with -5, the remaining 904 with -7, and "x" succeeds.
// Sending goes on after a failure, but neither the later error nor the later success replaces -5.
TEST_F(OutputBufferTest, TheFirstFailureIsKeptAndReportedOnce) {
  RecordingEngineScriptStatus(kRecordWriteOp, 1, -5);
  RecordingEngineScriptStatus(kRecordWriteOp, 2, -7);
  const Bytes data = Pattern(5000);
  OutputWrite(data.data(), 5000);
  EXPECT_EQ(buf_.used, 904);  // the buffer is emptied all the same
  EXPECT_EQ(OutputFailureGet(), -5);
  OutputFlush();
  OutputWrite("x", 1);
  OutputFlush();
  EXPECT_EQ(OutputFailureGet(), -5);
  EXPECT_EQ(Writes().size(), 3u);
  ASSERT_EQ(g_messages.size(), 1u);
  EXPECT_EQ(g_messages[0], "Error #-5 in call to Engine");
}

TEST_F(OutputBufferTest, AResourceFailureIsKeptTooAndSilentOutsideTheFullPass) {
  // Outside the full pass the failure is still stored for OutputFailureGet, but the message
  // procedure is not called.
  ctx_.fullPass = 0;
  ctx_.objectMode = 1;
  RecordingEngineScriptStatus(kResourceWriteOp, 1, -126);
  OutputFlush();
  EXPECT_EQ(OutputFailureGet(), -126);
  EXPECT_TRUE(g_messages.empty());
  OutputBufferInit(buf_);  // a new call starts without a failure
  EXPECT_EQ(OutputFailureGet(), 0);
}

// Takes away the buffer and the context in turn, since either one missing must be enough to drop
// the output.
TEST_F(OutputBufferTest, NoRunningCallMeansNothingIsWrittenOrSent) {
  CurrentOutputBuffer = nullptr;
  EXPECT_EQ(OutputWrite("ab", 2), 1);
  OutputFlush();
  sink_.StreamByteWrite('a');
  CurrentContext = nullptr;
  CurrentOutputBuffer = &buf_;
  EXPECT_EQ(OutputWrite("ab", 2), 1);
  OutputFlush();
  // CurrentStream() has to give a usable writer even without a context, because the token writers
  // do not test for one.
  SpanBeginWrite(CurrentStream(), 1);
  EXPECT_EQ(buf_.used, 0);
  EXPECT_EQ(RecordingEngineRequestCount(), 0u);
}

}  // namespace
}  // namespace lore
