// The 32-entry dispatch of a writer: every stream byte below 32 goes to the
// handler of its code. Codes 0 to 15 default to TokenIgnore, tokens 16 to 31
// to TokenSkip; a writer installs its own handlers over some of them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "export/stream_reader.h"
#include "framework/qrx_stream.h"

namespace lore {

// What every export writer supplies: the bytes of the open record's stream
// and the two span handlers that SpanTokenHandle calls.
class TokenWriter {
 public:
  // 0 with the next byte of the open record's stream; 1 at its end, without
  // a byte. Once it has answered 1 it keeps answering 1 for that record.
  virtual int16_t HostByteGet(uint8_t& out) = 0;
  // Called for token 16/0 and 16/1; they read the span's definition id.
  virtual int16_t SpanBeginHandle() { return 0; }
  virtual int16_t SpanEndHandle() { return 0; }

 protected:
  ~TokenWriter() = default;
};

// A handler reads the rest of its token itself; its answer is ignored by
// the dispatch.
using TokenHandler = int16_t (*)(TokenWriter& writer);

class TokenTable {
 public:
  static constexpr size_t kSize = 32;

  // Filled with the defaults.
  TokenTable();

  void Reset();
  void Install(uint8_t code, TokenHandler handler);
  TokenHandler Entry(uint8_t code) const { return entries_[code % kSize]; }
  // Calls the handler of a byte below 32 (a larger byte does nothing).
  int16_t Dispatch(uint8_t code, TokenWriter& writer) const;

 private:
  std::array<TokenHandler, kSize> entries_;
};

// Default of codes 0 to 15: reads nothing.
int16_t TokenIgnore(TokenWriter& writer);
// Default of codes 16 to 31: reads the sub-code and the length (one or two
// bytes) and drops that many data bytes.
int16_t TokenSkip(TokenWriter& writer);
// Shared handler of token 16: sub-code 0 calls SpanBeginHandle, 1
// SpanEndHandle, any other nothing.
int16_t SpanTokenHandle(TokenWriter& writer);

// n calls of HostByteGet into consecutive bytes of buffer; the answer of the
// last call (1 when the record ended during the read), 0 when n is 0.
int16_t HostBytesGet(TokenWriter& writer, uint8_t* buffer, uint16_t n);

// The StreamReader of the export shell: each byte is one HostByteGet of the
// writer attached to it, 0 at the end of the record (or while no writer is
// attached); bodies travel inline.
class HostStreamReader final : public InlineBodyStreamReader {
 public:
  void Attach(TokenWriter* writer) { writer_ = writer; }
  TokenWriter* attached() const { return writer_; }

  uint8_t StreamByteRead() override;

 private:
  TokenWriter* writer_ = nullptr;
};

}  // namespace lore
