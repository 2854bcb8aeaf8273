// The token table's defaults and the shared handlers, driven by a writer
// over a hand-built stream.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/token_table.h"

namespace lore {
namespace {

using Bytes = std::vector<uint8_t>;

// A writer over bytes in memory: text collects, spans are counted.
class MemoryWriter final : public TokenWriter {
 public:
  explicit MemoryWriter(Bytes stream) : stream_(std::move(stream)) {
    table.Install(kTokenSpan, SpanTokenHandle);
  }

  // Returns 0 with the next byte, or 1 at the end, where out keeps its old value and the position
  // stays put.
  int16_t HostByteGet(uint8_t& out) override {
    if (pos_ >= stream_.size()) return 1;
    out = stream_[pos_++];
    return 0;
  }
  // The code and the sub-code are already read when this runs, so the length and the id are left
  // to take. The stream 16, 0, 1, 5 logs "+5"; a byte left unread would go back into the dispatch
  // loop.
  int16_t SpanBeginHandle() override {
    uint8_t length = 0, id = 0;
    HostByteGet(length);
    HostByteGet(id);
    spans += "+" + std::to_string(id);
    return 0;
  }
  int16_t SpanEndHandle() override {
    uint8_t length = 0, id = 0;
    HostByteGet(length);
    HostByteGet(id);
    spans += "-" + std::to_string(id);
    return 0;
  }

  // The writers' dispatch: text to the text, codes to the table.
  std::string Run() {
    std::string text;
    uint8_t byte = 0;
    // Handlers read the same stream through HostByteGet, so the loop resumes after whatever the
    // last token took.
    while (HostByteGet(byte) == 0) {
      if (byte >= kFirstTextByte)
        text += static_cast<char>(byte);
      else
        table.Dispatch(byte, *this);
    }
    return text;
  }

  size_t pos() const { return pos_; }

  TokenTable table;
  std::string spans;

 private:
  Bytes stream_;
  size_t pos_ = 0;
};

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(TokenTable, DefaultsIgnoreCodesAndSkipTokens) {
  TokenTable table;
  for (uint8_t code = 0; code < TokenTable::kSize; ++code) {
    SCOPED_TRACE(int(code));
    EXPECT_EQ(table.Entry(code), code < 16 ? &TokenIgnore : &TokenSkip);
  }
  table.Install(8, SpanTokenHandle);
  EXPECT_EQ(table.Entry(8), &SpanTokenHandle);
  table.Reset();
  EXPECT_EQ(table.Entry(8), &TokenIgnore);
}

// Every token code but the span reaches TokenSkip in a default table, and
// its sub-code, length and data vanish with it; control codes vanish alone.
TEST(TokenTable, SkippedTokensTakeTheirDataWithThem) {
  for (uint8_t code = 0; code < 32; ++code) {
    if (code == kTokenSpan) continue;
    SCOPED_TRACE(int(code));
    // The token form carries sub-code 3, length 2 and two printable data bytes, so a handler that
    // stopped early would leave x or y in the text.
    Bytes stream = code < 16 ? Cat({{'a', code, 'b'}}) : Cat({{'a', code, 3, 2, 'x', 'y', 'b'}});
    MemoryWriter writer(stream);
    EXPECT_EQ(writer.Run(), "ab");
  }
}

TEST(TokenTable, LongLengthsAndTruncatedTokens) {
  struct Case {
    const char* name;
    Bytes stream;
    std::string text;
  };
  // A length whose first byte has the high bit set spans two bytes and keeps 15 bits: 0x81 0x00 is
  // 256 and 0xFF 0xFF is 32767. A span token with sub-code 2 takes nothing after the sub-code, so
  // the q is text.
  const Case cases[] = {
      {"two-byte length drops 256 bytes", Cat({{'a', 19, 0, 0x81, 0x00}, Bytes(256, 'x'), {'b'}}), "ab"},
      {"length 32767", Cat({{'a', 31, 7, 0xFF, 0xFF}, Bytes(32767, 'x'), {'b'}}), "ab"},
      {"record ends inside the data", Cat({{'a', 24, 0, 0xFF, 0xFF}, Bytes(10, 'x')}), "a"},
      {"record ends inside the length", {'a', 25, 0, 0x80}, "a"},
      {"record ends after the code", {'a', 17}, "a"},
      {"span token with sub-code 2", {'a', 16, 2, 'q'}, "aq"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryWriter writer(c.stream);
    EXPECT_EQ(writer.Run(), c.text);
    EXPECT_EQ(writer.spans, "");
  }
}

TEST(TokenTable, SpanTokenCallsTheWritersHandlers) {
  // Sub-code 0 opens a span and 1 closes it; each is followed by length 1 and id 5.
  MemoryWriter writer({16, 0, 1, 5, 'a', 16, 1, 1, 5, 'b'});
  EXPECT_EQ(writer.Run(), "ab");
  EXPECT_EQ(writer.spans, "+5-5");
}

TEST(TokenTable, HostBytesGet) {
  MemoryWriter writer({1, 2});
  // The nines show which slots were written: asking for four bytes with two left returns 1, yet
  // delivers those two and leaves the third slot alone.
  uint8_t buffer[4] = {9, 9, 9, 9};
  EXPECT_EQ(HostBytesGet(writer, buffer, 0), 0);
  EXPECT_EQ(HostBytesGet(writer, buffer, 4), 1);
  EXPECT_EQ(buffer[0], 1);
  EXPECT_EQ(buffer[1], 2);
  EXPECT_EQ(buffer[2], 9);

  MemoryWriter full({1, 2, 3});
  EXPECT_EQ(HostBytesGet(full, buffer, 3), 0);
}

TEST(TokenTable, HostStreamReaderReadsZeroPastTheEnd) {
  MemoryWriter writer({7});
  HostStreamReader reader;
  EXPECT_EQ(reader.StreamByteRead(), 0) << "no writer attached";
  reader.Attach(&writer);
  EXPECT_EQ(reader.StreamByteRead(), 7);
  EXPECT_EQ(reader.StreamByteRead(), 0);
  EXPECT_EQ(reader.StreamByteRead(), 0);
  // Starts at 99 to show that an empty block read stores 0 here.
  uint16_t length = 99;
  reader.StreamBlockRead(nullptr, 0, length);
  EXPECT_EQ(length, 0);
}

}  // namespace
}  // namespace lore
