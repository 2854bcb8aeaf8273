// The shared pieces of the Word writers through a second, minimal writer:
// its run closers and footnote reference only record what they are asked,
// its stream is a byte string. Nothing of a real writer is linked.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/buffered_file.h"
#include "framework/qrx_stream.h"
#include "wordwin/common/word_writer_common.h"

namespace lore {
namespace {

class MiniWriter final : public WordWriterCore {
 public:
  explicit MiniWriter(const std::string& dir) {
    FileNew(&text_);
    FileNew(&notes_);
    const std::string prefix = dir + "/";
    EXPECT_EQ(FileCreateTemp(&text_, kFileModeReadWrite | kFileModeCreate, prefix.c_str(),
                             "KAVRO???.TMP", 1), 0);
    EXPECT_EQ(FileCreateTemp(&notes_, kFileModeReadWrite | kFileModeCreate, prefix.c_str(),
                             "KAVRO???.TMP", 1), 0);
    textTemp = &text_;
    footnoteTemp = &notes_;
    footnotes = &table_;
    textPosition = 128;
    tokens.Install(kCodeParagraphEnd, [](TokenWriter& w) -> int16_t {
      static_cast<MiniWriter&>(w).events += "P";
      return 0;
    });
    tokens.Install(kTokenParaFormat, [](TokenWriter& w) -> int16_t {
      uint8_t subCode = 0;
      if (w.HostByteGet(subCode) != 0) return 0;
      if (subCode == kParaNote) return static_cast<MiniWriter&>(w).ParaNoteHandle();
      return TokenSkip(w);
    });
  }
  ~MiniWriter() {
    FileClose(&text_, 0);
    FileClose(&notes_, 0);
  }

  void Feed(const std::string& stream) {
    stream_ = stream;
    at_ = 0;
  }
  // Dispatches the whole stream as a writer main does.
  void Run() {
    uint8_t b = 0;
    while (HostByteGet(b) == 0) HostByteDispatch(b);
  }
  int16_t HostByteGet(uint8_t& out) override {
    if (at_ >= stream_.size()) return 1;
    out = static_cast<uint8_t>(stream_[at_++]);
    return 0;
  }
  std::string Contents(BufferedFile& f) {
    FileSeek(&f, 0, kSeekCurrent);
    std::ifstream in(f.path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string MainText() { return Contents(text_); }
  std::string NoteText() { return Contents(notes_); }
  std::string Rest() const { return stream_.substr(at_); }

  std::string events;
  FootnoteTable table_;

 private:
  void ParaRunClose() override { events += "p"; pendingRuns &= static_cast<uint8_t>(~kPendingParaRun); }
  void CharRunClose() override { events += "c"; pendingRuns &= static_cast<uint8_t>(~kPendingCharRun); }
  void FootnoteReferenceRunAdd() override { events += "r"; }
  uint8_t FootnoteReferenceChar() const override { return 0x05; }
  void RecordExport(uint32_t) override {}

  BufferedFile text_;
  BufferedFile notes_;
  std::string stream_;
  size_t at_ = 0;
};

std::string Note() { return std::string("\x15\x0A\x04\x00\x00\x00\x00", 7); }
std::string Popup() {
  // A popup link: style id, width, height.
  return std::string("\x16\x04\x08", 3) + std::string(8, '\0');
}

class WordWriterCommon : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/wordwriter_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { EXPECT_EQ(rmdir(dir_.c_str()), 0) << "temporaries left behind"; }
  std::string dir_;
};

TEST(WordWriterHelpers, LongPutAndAbsoluteValue) {
  uint8_t bytes[4] = {};
  LongPut(bytes, 0x180);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), (std::vector<uint8_t>{0x80, 0x01, 0, 0}));
  EXPECT_EQ(AbsoluteValue(-5), 5);
  EXPECT_EQ(AbsoluteValue(7), 7);
  EXPECT_EQ(AbsoluteValue(INT16_MIN), INT16_MIN);
}

// Pending runs close before the byte they start at: the paragraph run and
// then the character run, or the character run alone, once.
TEST_F(WordWriterCommon, TextBytesCloseThePendingRunsFirst) {
  MiniWriter w(dir_);
  w.pendingRuns = kPendingParaRun | kPendingCharRun;
  w.Feed("ab");
  w.Run();
  w.pendingRuns |= kPendingCharRun;
  w.Feed(std::string("c\x09", 2));
  w.Run();
  EXPECT_EQ(w.events, "pccP");
  EXPECT_EQ(w.MainText(), "abc");
  EXPECT_EQ(w.textPosition, 131u);
}

struct NoteCase {
  const char* what;
  std::string stream;    // after the note token
  std::string noteText;  // the footnote text written
  std::string rest;      // what the main dispatch reads on
};

// The body of a note runs to the code that closes it; notes and popups
// inside it are copied with it, whatever nests.
TEST_F(WordWriterCommon, NoteBodiesBecomeFootnoteText) {
  const std::vector<NoteCase> cases = {
      {"plain", "one\x0B" "after", "one\r\n", "after"},
      {"tab, paragraph end and line break", "a\x08" "b\x09" "c\x0A" "d\x0B", "a\tb\r\nc\r\nd\r\n", ""},
      {"Latin-1 bytes pass unchanged", "\xE9t\xE9\x0B", "\xE9t\xE9\r\n", ""},
      {"a popup inside the note", "x" + Popup() + "in\x0By\x0Bz", "xiny\r\n", "z"},
      {"a note inside a popup's body", "x" + Note() + "in\x0By\x0Bz", "xiny\r\n", "z"},
      {"other tokens are skipped whole", std::string("a\x14\x01\x01\x0B" "b\x0B", 7), "ab\r\n", ""},
      {"a token of an unknown paragraph sub-code", std::string("a\x15\x63\x02\x0B\x0B" "b\x0B", 8),
       "ab\r\n", ""},
      {"the record ends inside the body", "cut", "cut\r\n", ""},
      {"the record ends inside a token", std::string("cut\x16\x04\x08\x00", 7), "cut\r\n", ""},
  };
  for (const NoteCase& c : cases) {
    MiniWriter w(dir_);
    w.Feed(c.stream);
    LinkRecord scratch;
    EXPECT_EQ(w.FootnoteWrite(scratch), 0) << c.what;
    EXPECT_EQ(w.NoteText(), c.noteText) << c.what;
    EXPECT_EQ(w.Rest(), c.rest) << c.what;
    EXPECT_EQ(w.MainText(), "\x05") << c.what;
    EXPECT_EQ(w.table_.count, 1) << c.what;
  }
}

// The reference run and character: the pending runs close first, the
// reference starts its own run, and the next text byte starts another.
TEST_F(WordWriterCommon, NoteTokenWritesTheReferenceAndRecordsBothPositions) {
  MiniWriter w(dir_);
  w.pendingRuns = kPendingParaRun | kPendingCharRun;
  w.Feed("ab" + Note() + "first\x0B" "cd" + Note() + "second\x0B");
  w.Run();
  EXPECT_EQ(w.events, "pcrcr");
  EXPECT_EQ(w.MainText(), "ab\x05" "cd\x05");
  EXPECT_EQ(w.NoteText(), "first\r\nsecond\r\n");
  ASSERT_EQ(w.table_.count, 2);
  EXPECT_EQ(w.table_.entries[0].referencePosition, 2u);
  EXPECT_EQ(w.table_.entries[0].textPosition, 0u);
  EXPECT_EQ(w.table_.entries[1].referencePosition, 5u);
  EXPECT_EQ(w.table_.entries[1].textPosition, 7u);
  EXPECT_EQ(w.textPosition, 128u + 6u);
}

// The 256th note finds the table full: nothing is written or read, and its
// body stays in the stream as text.
TEST_F(WordWriterCommon, AFullTableLeavesTheBodyInTheStream) {
  MiniWriter w(dir_);
  w.table_.count = kFootnotesMax;
  w.Feed("body\x0B");
  LinkRecord scratch;
  EXPECT_EQ(w.FootnoteWrite(scratch), kFootnoteTableFull);
  EXPECT_EQ(w.Rest(), "body\x0B");
  EXPECT_EQ(w.MainText(), "");
  EXPECT_EQ(w.events, "");
}

}  // namespace
}  // namespace lore
