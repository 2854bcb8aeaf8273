/*
 * Routes a stream byte to a handler, which pulls the rest of its token from the same writer.
 * Defaults fill the table first; installed handlers then replace them. Every reader here advances
 * one shared stream, so bytes consumed are gone for the next.
 */
#include "export/token_table.h"

namespace lore {

TokenTable::TokenTable() { Reset(); }

void TokenTable::Reset() {
  for (size_t code = 0; code < kSize; ++code)
    entries_[code] = code < kFirstTokenCode ? TokenIgnore : TokenSkip;
}

void TokenTable::Install(uint8_t code, TokenHandler handler) {
  // A null handler is refused, so Dispatch can call any entry unchecked.
  if (code < kSize && handler) entries_[code] = handler;
}

int16_t TokenTable::Dispatch(uint8_t code, TokenWriter& writer) const {
  if (code >= kSize) return 0;
  return entries_[code](writer);
}

int16_t TokenIgnore(TokenWriter&) { return 0; }

int16_t TokenSkip(TokenWriter& writer) {
  uint8_t subCode = 0;
  uint8_t first = 0;
  if (writer.HostByteGet(subCode) != 0 || writer.HostByteGet(first) != 0) return 0;
  uint32_t length = first;
  if (first & kLongLengthFlag) {
    uint8_t second = 0;
    if (writer.HostByteGet(second) != 0) return 0;
    // High byte first: 0x81 then 0x2C gives 300.
    length = (static_cast<uint32_t>(first & 0x7F) << 8) | second;
  }
  // The record may end inside the data: the rest simply is not there.
  uint8_t dropped = 0;
  for (uint32_t i = 0; i < length; ++i)
    if (writer.HostByteGet(dropped) != 0) break;
  return 0;
}

int16_t SpanTokenHandle(TokenWriter& writer) {
  uint8_t subCode = 0;
  if (writer.HostByteGet(subCode) != 0) return 0;
  if (subCode == kSpanBegin) return writer.SpanBeginHandle();
  if (subCode == kSpanEnd) return writer.SpanEndHandle();
  return 0;
}

int16_t HostBytesGet(TokenWriter& writer, uint8_t* buffer, uint16_t n) {
  int16_t result = 0;
  // Goes on after the end, leaving those buffer bytes untouched; the end answer repeats, so the
  // last result suffices.
  for (uint16_t i = 0; i < n; ++i) {
    uint8_t byte = 0;
    result = writer.HostByteGet(byte);
    if (result == 0) buffer[i] = byte;
  }
  return result;
}

uint8_t HostStreamReader::StreamByteRead() {
  uint8_t byte = 0;
  // Callers cannot tell this 0 from a real zero byte.
  if (!writer_ || writer_->HostByteGet(byte) != 0) return 0;
  return byte;
}

}  // namespace lore
