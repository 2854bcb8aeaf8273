// The ascii and generic writers against the recording engine: record
// streams built by hand, the output file compared byte for byte.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/request_layout.h"
#include "export/export_shell.h"
#include "plaintext/ascii_export.h"
#include "plaintext/generic.h"
#include "tests/engine/recording_engine.h"

namespace lore {

// The writer main of this test program: the ascii or the generic writer.
int16_t (*WriterMain)() = AsciiDocumentExport;
// Set to scribble over the engine's work buffer once the writer is done, as
// an engine may reuse it once it is unlocked.
bool ScribbleAfterWriter = false;

// The export's entry into the writer; going through WriterMain lets one test program run both
// writers. The scribbling happens after the writer has returned but before FILTEREXPORT does, so
// text still waiting in the buffer at that point would reach the file as '#' characters.
int16_t DocumentExport() {
  int16_t result = WriterMain();
  if (ScribbleAfterWriter) std::memset(RecordingEngineWorkBuffer(), '#', 4096);
  return result;
}

namespace {

// Scripts and request counts are keyed by these opcodes.
constexpr uint16_t kOpWorkBufferLock = 0x003;
constexpr uint16_t kOpWorkBufferUnlock = 0x004;
constexpr uint16_t kOpFieldInfoGet = 0x405;
constexpr uint16_t kOpRecordClose = 0x700;
constexpr uint16_t kOpRecordOpen = 0x706;
constexpr uint16_t kOpRecordRead = 0x708;
constexpr uint16_t kOpRecordListNameGet = 0xA0C;
constexpr uint32_t kFirstHandle = 100;
constexpr const char kEngine[] = LORE_LIB_DIR "/recording_engine.so";
// Definition kinds travel as kind + 2.
constexpr uint64_t kWireHighlighter = 3 + 2;
constexpr uint64_t kWirePopup = 5 + 2;

using Stream = std::string;

// A missing file reads as an empty string, so an empty output does not prove that the file was
// created.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Tokens of the stream, spelled out.
Stream Span(bool begin, uint8_t id) { return Stream{char(16), char(begin ? 0 : 1), char(1), char(id)}; }
Stream Repeat(const Stream& s, int n) {
  Stream out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}
// Count and character in parentheses give a stream of one byte; in braces they would be taken as
// two characters.
const Stream kTab(1, char(8));
const Stream kParaEnd(1, char(9));
const Stream kLineBreak(1, char(10));
const Stream kPageBreak(1, char(11));

// Plain globals, because the callback is a bare function pointer and cannot carry the fixture. The
// count is raised before it is compared, so a ProgressCancelAt of 0 matches no call and the export
// runs through.
int16_t ProgressCancelAt = 0;
int16_t ProgressCalls = 0;
int16_t Progress(uint32_t, int16_t, uint32_t) {
  ++ProgressCalls;
  return ProgressCalls == ProgressCancelAt ? 1 : 0;
}

struct Outcome {
  int16_t result = 0;
  std::string output;
};

// Runs a writer through INITFILTER and FILTEREXPORT against scripted engine answers. Scripts must
// be in place before the export starts: Export does both steps, while a test that needs something
// between them calls Script and ExportScripted itself. The engine's scripts and counts, the
// progress counters and WriterMain are global, so SetUp and TearDown put them back.
class TextWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/text_writer_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    output_ = dir_ + "/out.txt";
    RecordingEngineReset();
    ProgressCalls = 0;
    ProgressCancelAt = 0;
    ScribbleAfterWriter = false;
  }
  void TearDown() override {
    std::remove(output_.c_str());
    rmdir(dir_.c_str());
    WriterMain = AsciiDocumentExport;
  }

  // Scripts the selection: record i is named "R<i>", opens as handle
  // 100 + i and holds records[i - 1].
  void Script(const std::vector<Stream>& records) {
    for (uint32_t i = 1; i <= records.size(); ++i) {
      std::string name = "R" + std::to_string(i);
      RecordingEngineScriptText(kOpRecordListNameGet, i, wire::RecordListNameGet::NameBuffer,
                                name.c_str());
      // The number counts open requests, not records. If the name lookup for R2 fails, R3 is the
      // second open: it gets handle 102 and with it the stream scripted for the second record.
      RecordingEngineScriptField(kOpRecordOpen, i, wire::RecordOpen::Handle, kFirstHandle + i);
      const Stream& text = records[i - 1];
      RecordingEngineScriptStream(kOpRecordRead, kFirstHandle + i, text.data(),
                                  static_cast<uint32_t>(text.size()));
    }
  }

  Outcome Export(const std::vector<Stream>& records, bool withProgress = false) {
    Script(records);
    return ExportScripted(static_cast<uint32_t>(records.size()), withProgress);
  }

  Outcome ExportScripted(uint32_t count, bool withProgress = false) {
    // A test may export several times to the same path; without this, a run that writes nothing
    // would read back the previous output.
    std::remove(output_.c_str());
    Outcome run;
    EXPECT_EQ(INITFILTER(kEngine, 1), 0);
    run.result = FILTEREXPORT(5, 6, 0, count, output_.c_str(), 0, "", withProgress ? Progress : nullptr,
                              nullptr, 0);
    run.output = ReadFile(output_);
    // Checked after every run, so the failure and cancel tests also prove that handles and the
    // buffer are given back.
    EXPECT_EQ(RecordingEngineOpenCount(), 0u) << "every record closed, the buffer unlocked";
    return run;
  }

  std::string dir_;
  std::string output_;
};

// One selection with the file expected from each writer. A spanKind of 0 leaves FieldInfoGet
// unscripted.
struct OutputCase {
  const char* name;
  std::vector<Stream> records;
  uint64_t spanKind;  // wire kind that FieldInfoGet answers
  std::string ascii;
  std::string generic;
};

// The longest piece of a word that the ascii writer puts on one line: 80 characters split into 79
// and 1, and 170 into 79, 79 and 12.
const std::string k79(79, 'w');

// The two expected columns differ by rule: ascii puts a blank line between records and wraps long
// lines, generic puts a single CR LF and does not wrap. For the tab case, ascii fills the line
// with spaces up to 79 characters and starts the next line with four more.
std::vector<OutputCase> OutputCases() {
  std::string sentence;
  // Twenty times five characters make 100. The character at index 79 is a space, so the ascii line
  // breaks there, drops that space and leaves 20 characters for the second line.
  for (int i = 0; i < 20; ++i) sentence += "word ";
  return {
      {"two one-letter records", {"a", "b"}, 0, "a\r\n\r\nb", "a\r\nb"},
      {"a page break record", {kPageBreak, "x"}, 0, "\f\r\n\r\n\r\nx", "\f\r\n\r\nx"},
      {"paragraph end and line break", {"p1" + kParaEnd + "p2" + kLineBreak + "p3"}, 0,
       "p1\r\n\r\np2\r\n\r\np3", "p1\r\np2\r\np3"},
      {"trailing paragraph end of the last record", {"a", "b" + kParaEnd}, 0,
       "a\r\n\r\nb\r\n\r\n", "a\r\nb\r\n"},
      {"a word of 80 characters", {std::string(80, 'w')}, 0, k79 + "\r\nw",
       std::string(80, 'w')},
      {"a word of 170 characters", {std::string(170, 'w')}, 0,
       k79 + "\r\n" + k79 + "\r\n" + std::string(12, 'w'), std::string(170, 'w')},
      {"a line reaching column 80 at a space", {k79 + " next"}, 0, k79 + "\r\nnext",
       k79 + " next"},
      {"words wrap at the last space", {sentence}, 0,
       sentence.substr(0, 79) + "\r\n" + sentence.substr(80, 20), sentence},
      {"a tab at column 76", {std::string(75, 'a') + " " + kTab + "z"}, 0,
       std::string(75, 'a') + "    \r\n    z", std::string(75, 'a') + " \tz"},
      {"popup text is left out", {"a" + Span(true, 5) + "hidden" + Span(false, 5) + "b"}, kWirePopup,
       "ab", "ab"},
      {"highlighted text is kept", {"a" + Span(true, 5) + "lit" + Span(false, 5) + "b"},
       kWireHighlighter, "alitb", "alitb"},
      {"an unbalanced span end does not hide the record",
       {"a" + Span(false, 5) + "bc" + Span(true, 5) + "x" + Span(false, 5) + "d"}, kWirePopup,
       "abcd", "abcd"},
      {"256 open spans still hide their text", {"a" + Repeat(Span(true, 5), 256) + "x"}, kWirePopup,
       "a", "a"},
      {"a span id of five bytes names nothing",
       {"a" + Stream{16, 0, 5, 5, 0, 0, 0, 0} + "x" + Stream{16, 1, 5, 5, 0, 0, 0, 0} + "b"},
       kWirePopup, "axb", "axb"},
      {"any span sub-code but 0 ends a span",
       {"a" + Span(true, 5) + "x" + Stream{16, 2, 1, 5} + "b"}, kWirePopup, "ab", "ab"},
      {"a span id in the two-byte length form", {"a" + Stream{16, 0, char(0x80), 1, 5} + "x" + Span(false, 5) + "b"},
       kWirePopup, "ab", "ab"},
      {"the record ends inside a span token", {"a" + Stream{16, 0, 4, 5}, "b"}, kWirePopup,
       "a\r\n\r\nb", "a\r\nb"},
      {"a span left open ends with its record", {"a" + Span(true, 5) + "x", "b"}, kWirePopup,
       "a\r\n\r\nb", "a\r\nb"},
      {"format, link, object and reserved tokens vanish",
       {"a" + Stream{20, 1, 1, 1} + "b" + Stream{21, 8, 3, 1, 2, 3} + "c" +
        Stream{22, 2, 12, 0, 0, 0, 0, 0, 0, 0, 0, 1, 'q', 'r', 's'} + "d" + Stream{23, 1, 1, 3} +
        "e" + Stream{19, 0, char(0x81), 0} + std::string(256, 'z') + "f" + Stream{0, 1, 5, 14, 15} + "g"},
       0, "abcdefg", "abcdefg"},
      {"bytes 128 to 255 pass", {"\xE9t\xE9"}, 0, "\xE9t\xE9", "\xE9t\xE9"},
  };
}

TEST_F(TextWriter, OutputOfBothWriters) {
  for (const OutputCase& c : OutputCases()) {
    SCOPED_TRACE(c.name);
    for (bool generic : {false, true}) {
      SCOPED_TRACE(generic ? "generic" : "ascii");
      // Every run starts from fresh request counts, as the scripts address requests by number. The
      // span kind is scripted after this, since the reset would drop it.
      RecordingEngineReset();
      if (c.spanKind) RecordingEngineScriptField(kOpFieldInfoGet, 0, wire::FieldInfoGet::Kind, c.spanKind);
      WriterMain = generic ? GenericDocumentExport : AsciiDocumentExport;
      Outcome run = Export(c.records);
      EXPECT_EQ(run.result, 0);
      EXPECT_EQ(run.output, generic ? c.generic : c.ascii);
    }
  }
}

TEST_F(TextWriter, EmptySelectionWritesNothing) {
  Outcome run = ExportScripted(0);
  EXPECT_EQ(run.result, 0);
  EXPECT_EQ(run.output, "");
  // With a count of 0 the engine is not even asked for a first name.
  EXPECT_EQ(RecordingEngineOpcodeCount(kOpRecordListNameGet), 0u);
}

// A record whose name or open fails is skipped, with or without a progress
// callback; its index is not filled with the previous record's name.
TEST_F(TextWriter, RecordsThatCannotBeHadAreSkipped) {
  struct Case {
    const char* name;
    uint16_t opcode;
    bool progress;
    std::string opened;  // names of the records asked for
    std::string output;  // records get their streams in the order they are opened
  };
  const Case cases[] = {
      {"name lookup fails", kOpRecordListNameGet, false, "R1 R3", "a\r\n\r\nb"},
      {"open fails", kOpRecordOpen, false, "R1 R2 R3", "a\r\n\r\nc"},
      {"open fails with progress", kOpRecordOpen, true, "R1 R2 R3", "a\r\n\r\nc"},
      {"open answers a Result word", 0, false, "R1 R2 R3", "a\r\n\r\nc"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingEngineReset();
    // An opcode of 0 marks the case where the second open answers a Result word of 3 instead of a
    // failing status. Each script hits the second request only, so one record is lost and the
    // third must still come out.
    if (c.opcode)
      RecordingEngineScriptStatus(c.opcode, 2, -18);
    else
      RecordingEngineScriptResult(kOpRecordOpen, 2, 3);
    Outcome run = Export({"a", "b", "c"}, c.progress);
    EXPECT_EQ(run.result, 0) << "an engine status is no short write";
    EXPECT_EQ(run.output, c.output);
    // Collects the names from the open requests themselves, failed ones included. A stale name
    // buffer would show here as "R1 R1 R3" when the second lookup fails.
    std::string opened;
    for (uint32_t n = 1; n <= RecordingEngineOpcodeCount(kOpRecordOpen); ++n) {
      const char* name =
          RecordingEngineRequestText(static_cast<uint32_t>(RecordingEngineRequestFind(kOpRecordOpen, n)),
                                     wire::RecordOpen::RecordName);
      opened += (n > 1 ? " " : "") + std::string(name ? name : "?");
    }
    EXPECT_EQ(opened, c.opened);
  }
}

TEST_F(TextWriter, FailedReadEndsTheRecord) {
  // Reads are numbered across the whole export, so this is the second read of record 1, not the
  // read of record 2.
  RecordingEngineScriptStatus(kOpRecordRead, 2, -40);
  // The first read of record 1 delivers its 80 bytes, the second fails.
  Outcome run = Export({std::string(80, 'a') + "lost", "b"});
  EXPECT_EQ(run.result, 0);
  // The 80 bytes already delivered are kept and wrapped as 79 and 1; the separator and the next
  // record follow as if the first had ended normally.
  EXPECT_EQ(run.output, std::string(79, 'a') + "\r\na\r\n\r\nb");
}

TEST_F(TextWriter, CancelEndsTheExportWithZero) {
  // The second call comes after "a" and its separator are written but before R2 is opened, so the
  // separator stays in the file and the open count is 1.
  ProgressCancelAt = 2;
  Outcome run = Export({"a", "b", "c"}, true);
  EXPECT_EQ(run.result, 0);
  EXPECT_EQ(run.output, "a\r\n\r\n");
  EXPECT_EQ(RecordingEngineOpcodeCount(kOpRecordOpen), 1u);
}

// The output's buffer is the engine's work buffer: it is written out before
// the buffer is unlocked, so nothing the engine does with it afterwards
// reaches the file.
TEST_F(TextWriter, OutputIsCompleteBeforeTheWorkBufferGoesBack) {
  for (bool generic : {false, true}) {
    RecordingEngineReset();
    ScribbleAfterWriter = true;
    WriterMain = generic ? GenericDocumentExport : AsciiDocumentExport;
    Outcome run = Export({"one", "two"});
    EXPECT_EQ(run.output, generic ? "one\r\ntwo" : "one\r\n\r\ntwo");
    // One lock and one unlock serve the whole export, not one pair for each record.
    EXPECT_EQ(RecordingEngineOpcodeCount(kOpWorkBufferLock), 1u);
    EXPECT_EQ(RecordingEngineOpcodeCount(kOpWorkBufferUnlock), 1u);
  }
}

TEST_F(TextWriter, WithoutAWorkBufferTheFileIsWrittenUnbuffered) {
  RecordingEngineScriptStatus(kOpWorkBufferLock, 1, -40);
  Outcome run = Export({"one", k79 + " two"});
  EXPECT_EQ(run.output, "one\r\n\r\n" + k79 + "\r\ntwo");
  // A lock that failed leaves nothing to unlock; the output must still be the same as with a
  // buffer.
  EXPECT_EQ(RecordingEngineOpcodeCount(kOpWorkBufferUnlock), 0u);
}

// Forces a short write with a file size limit of 5000 bytes. Each record holds 20000, so the limit
// is hit within the first one however the output is buffered, and a second open would show that
// the writer went on.
TEST_F(TextWriter, ShortWriteReturnsTwoAndClosesTheRecord) {
  for (bool generic : {false, true}) {
    SCOPED_TRACE(generic ? "generic" : "ascii");
    RecordingEngineReset();
    WriterMain = generic ? GenericDocumentExport : AsciiDocumentExport;
    std::string word = "word ";
    std::string text;
    while (text.size() < 20000) text += word;
    Script({text, text, text});
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Passing the limit raises SIGXFSZ, which ends the process by default. When it is ignored, the
    // write fails with an error that the writer can report.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tiny = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    tiny.rlim_cur = 5000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    // The limit covers just the export, and is lifted before the results are checked.
    Outcome run = ExportScripted(3);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(run.result, 2);
    EXPECT_EQ(RecordingEngineOpcodeCount(kOpRecordOpen), 1u) << "the export ends at the short write";
    EXPECT_EQ(RecordingEngineOpcodeCount(kOpRecordClose), 1u);
  }
}

}  // namespace
}  // namespace lore
