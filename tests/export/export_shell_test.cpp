// FILTEREXPORT against the recording engine: the output file, the context
// the writer main sees, and the failure paths.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "engine/engine.h"
#include "export/export_shell.h"
#include "export/token_table.h"
#include "framework/buffered_file.h"
#include "framework/output_buffer.h"
#include "tests/engine/recording_engine.h"

namespace lore {

// The writer main of this test program: whatever the running test wants.
std::function<int16_t()> WriterMain;
// The shell's call into the writer lands here, and an unset function counts as a successful
// export. The lambdas capture test locals by reference, so one left set after its test would reach
// dead variables; the fixture clears it on both sides.
int16_t DocumentExport() { return WriterMain ? WriterMain() : 0; }

namespace {

constexpr uint16_t kOpWorkBufferAlloc = 0x001;
constexpr uint16_t kOpWorkBufferFree = 0x002;
constexpr const char kEngine[] = LORE_LIB_DIR "/recording_engine.so";

// A file that cannot be opened reads as an empty string, so tests that care whether the file is
// there use Exists instead.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// Messages of an export never reach the host.
int MessagesDelivered = 0;
void Message(uint32_t, const char*) { ++MessagesDelivered; }

// Each test gets its own new directory and an output path where nothing exists yet, because the
// shell refuses an existing file. The engine is bound in Export and not in SetUp, since an export
// that gets past creating its output unloads it again.
class ExportShell : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/export_shell_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    output_ = dir_ + "/out.txt";
    RecordingEngineReset();
    WriterMain = nullptr;
    MessagesDelivered = 0;
  }
  void TearDown() override {
    WriterMain = nullptr;
    // The file goes first, because rmdir removes only an empty directory. A test that left no
    // output makes this remove fail harmlessly.
    std::remove(output_.c_str());
    rmdir(dir_.c_str());
  }

  // Binds the engine anew before each call, so one test can export twice. The distinct numbers 77,
  // 11, 22 and 99 let a test tell the host handle, lorebank, list and callback data apart. A null
  // path means the fixture's output; an empty string is passed on as it is.
  int16_t Export(uint32_t first = 3, uint32_t count = 2, const char* path = nullptr) {
    EXPECT_EQ(INITFILTER(kEngine, 77), 0);
    return FILTEREXPORT(11, 22, first, count, path ? path : output_.c_str(), 0, "/tmp/profile.ini",
                        nullptr, Message, 99);
  }

  std::string dir_;
  std::string output_;
};

TEST_F(ExportShell, ExistingOutputIsRefusedAndLeftAlone) {
  { std::ofstream(output_) << "keep"; }
  bool ran = false;
  WriterMain = [&] { return ran = true, int16_t(0); };
  EXPECT_EQ(Export(), -101);
  EXPECT_FALSE(ran);
  EXPECT_EQ(ReadFile(output_), "keep");
  EXPECT_EQ(RecordingEngineRequestCount(), 0u) << "no engine request before the file exists";
  EXPECT_EQ(EngineHostHandle(), 77u) << "a refused call leaves the binding as it found it";
  EXPECT_NE(EngineEntry(), nullptr);
  // The refused call kept its binding, so the test has to release it.
  EngineUnload();
}

TEST_F(ExportShell, OutputThatCannotBeCreated) {
  const std::string missing = dir_ + "/no/such/dir/out.txt";
  EXPECT_EQ(Export(3, 2, missing.c_str()), -101);
  EXPECT_EQ(Export(3, 2, ""), -101);
  // One path component of 600 characters gives the same -101 as a missing directory or an empty
  // path.
  const std::string longPath = "/tmp/" + std::string(600, 'x');
  EXPECT_EQ(Export(3, 2, longPath.c_str()), -101);
  // A profile path the shell cannot hold refuses the call before the output
  // is created.
  const std::string longProfile(kProfilePathSize, 'p');
  // Export always passes a short profile path, so this case binds the engine and calls the shell
  // directly.
  EXPECT_EQ(INITFILTER(kEngine, 77), 0);
  EXPECT_EQ(FILTEREXPORT(11, 22, 0, 1, output_.c_str(), 0, longProfile.c_str(), nullptr, nullptr, 0),
            -101);
  EXPECT_FALSE(Exists(output_));
  EXPECT_EQ(RecordingEngineRequestCount(), 0u);
}

TEST_F(ExportShell, TheWriterMainSeesAFreshContext) {
  FilterContext seen{};
  bool reader = false, file = false, buffer = false;
  // The context can be reached only while the writer runs. The lambda copies it and reduces what
  // its pointers show to flags, which the checks below can still read after the call.
  WriterMain = [&] {
    seen = *CurrentContext;
    reader = CurrentContext->reader != nullptr;
    file = DocumentFile != nullptr && DocumentFile->handle >= 0;
    buffer = CurrentOutputBuffer != nullptr && CurrentOutputBuffer->capacity == kOutputCapacity;
    return int16_t(7);
  };
  // A record count of 0 still runs the writer, and its nonzero result does not remove the output,
  // as the last check shows.
  EXPECT_EQ(Export(3, 0), 7) << "the writer's result comes back unchanged";
  EXPECT_EQ(seen.lorebankHandle, 11u);
  EXPECT_EQ(seen.listHandle, 22u);
  EXPECT_EQ(seen.firstRecord, 3u);
  EXPECT_EQ(seen.recordCount, 0u);
  EXPECT_EQ(seen.callbackData, 99u);
  EXPECT_STREQ(seen.path, output_.c_str());
  EXPECT_STREQ(ProfilePath, "/tmp/profile.ini");
  // Joined by OR, the fields give 0 only if each one is 0.
  EXPECT_EQ(seen.levelPass | seen.textPass | seen.fullPass | seen.textOn | seen.paraPending |
                seen.linkKind | seen.auxFlag, 0);
  EXPECT_EQ(seen.objectMode, 0);
  EXPECT_EQ(seen.nestDepth, 0);
  EXPECT_EQ(seen.recordHandle | seen.objectHandle | seen.popupSpanId, 0u);
  EXPECT_NE(seen.workBuffer, 0);
  EXPECT_TRUE(reader && file && buffer);

  EXPECT_EQ(CurrentContext, nullptr) << "the globals point at nothing after the call";
  EXPECT_EQ(DocumentFile, nullptr);
  EXPECT_EQ(CurrentOutputBuffer, nullptr);
  EXPECT_EQ(EngineHostHandle(), 0u) << "the engine is unloaded";
  // The shell's own engine traffic is one allocation and its release, and the release happens
  // although the writer returned 7.
  ASSERT_EQ(RecordingEngineRequestCount(), 2u);
  EXPECT_EQ(RecordingEngineRequestOpcode(0), kOpWorkBufferAlloc);
  EXPECT_EQ(RecordingEngineRequestOpcode(1), kOpWorkBufferFree);
  EXPECT_EQ(RecordingEngineOpenCount(), 0u);
  EXPECT_TRUE(Exists(output_));
}

TEST_F(ExportShell, FailedWorkBufferRemovesTheCreatedOutput) {
  bool ran = false;
  WriterMain = [&] { return ran = true, int16_t(0); };
  // Only the first allocation fails. The recording is not reset between the two exports, so the
  // retry makes the second allocation, which the rule does not touch.
  RecordingEngineScriptStatus(kOpWorkBufferAlloc, 1, -40);
  EXPECT_EQ(Export(), -40);
  EXPECT_FALSE(ran);
  EXPECT_FALSE(Exists(output_)) << "an empty output would make the retry fail with -101";
  EXPECT_EQ(EngineHostHandle(), 0u);
  // Nothing was allocated, so there is nothing to release.
  EXPECT_EQ(RecordingEngineOpcodeCount(kOpWorkBufferFree), 0u);
  EXPECT_EQ(MessagesDelivered, 0) << "the failure is the result, not a message";

  EXPECT_EQ(Export(), 0) << "the retry";
  EXPECT_TRUE(ran);
}

// A writer that builds no document asks for the output to go; the next
// export keeps its output again.
TEST_F(ExportShell, DiscardedOutputIsRemoved) {
  WriterMain = [] {
    ExportOutputDiscard();
    return int16_t(0);
  };
  EXPECT_EQ(Export(), 0);
  EXPECT_FALSE(Exists(output_));
  // Discarding the output does not skip the release of the work buffer.
  EXPECT_EQ(RecordingEngineOpcodeCount(kOpWorkBufferFree), 1u);

  WriterMain = nullptr;
  EXPECT_EQ(Export(), 0);
  EXPECT_TRUE(Exists(output_));
  ExportOutputDiscard();  // outside a call: nothing
  EXPECT_TRUE(Exists(output_));
}

// The writer leaves bytes in the file's buffer; the shell's close writes
// them and a short write there is the export's failure.
TEST_F(ExportShell, ShortFinalWriteIsAFailure) {
  // The storage must outlive the writer main, because its bytes are still waiting there when the
  // shell closes the file.
  static uint8_t buffer[64];
  WriterMain = [&] {
    FileBufferSet(DocumentFile, buffer, sizeof buffer);
    // 32 bytes fit in the buffer of 64, so they stay in memory until the close.
    FileWrite(DocumentFile, "0123456789abcdef0123456789abcdef", 32);
    return int16_t(0);
  };
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default this signal ends the process when a write passes the file size limit. Ignored, it
  // lets the write come back short: 8 of the 32 bytes fit.
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit tiny = saved;
  tiny.rlim_cur = 8;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
  int16_t result = Export();
  // The limit covers the whole process, so it is lifted before any check can fail and report.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(result, 2);

  // Anything left at this path would make the next export stop with -101.
  std::remove(output_.c_str());
  WriterMain = [&] {
    FileBufferSet(DocumentFile, buffer, sizeof buffer);
    FileWrite(DocumentFile, "done", 4);
    return int16_t(0);
  };
  EXPECT_EQ(Export(), 0);
  EXPECT_EQ(ReadFile(output_), "done");
}

// The shell's reader takes each byte from the attached writer and reads 0
// past the end of the record.
TEST_F(ExportShell, ReaderReadsZeroPastTheRecordEnd) {
  // Hands out one byte with result 0, then answers 1 and leaves the output untouched; the reader
  // has to turn that into a zero.
  struct OneByte final : TokenWriter {
    bool given = false;
    int16_t HostByteGet(uint8_t& out) override {
      if (given) return 1;
      given = true;
      out = 'q';
      return 0;
    }
  };
  std::string bytes;
  WriterMain = [&] {
    OneByte writer;
    ExportReaderAttach(&writer);
    for (int i = 0; i < 3; ++i) bytes += static_cast<char>(CurrentContext->reader->StreamByteRead());
    // Detached before the writer, a local of this lambda, goes out of scope.
    ExportReaderAttach(nullptr);
    return int16_t(0);
  };
  EXPECT_EQ(Export(), 0);
  // The explicit length keeps both zeros; built from the literal alone, the string would end after
  // the q.
  EXPECT_EQ(bytes, std::string("q\0\0", 3));
}

}  // namespace
}  // namespace lore
