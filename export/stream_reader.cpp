/*
 * Supplies the byte-level reading that the token decoders build on. The free functions assemble
 * words, longs, numbers and lengths from single bytes of a StreamReader, while TokenData does the
 * same within a budget of declared bytes. Either way a shortage gives zeros instead of an error;
 * TokenData also records it in complete_.
 */
#include "export/stream_reader.h"

#include <cstring>

#include "framework/qrx_stream.h"

namespace lore {

namespace {

constexpr uint32_t kNumberBytesKept = 4;

}  // namespace

void StreamReader::StreamBytesRead(uint8_t* buffer, uint16_t n) {
  for (uint16_t i = 0; i < n; ++i) buffer[i] = StreamByteRead();
}

void StreamReader::StreamBytesDrop(uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) StreamByteRead();
}

void InlineBodyStreamReader::StreamBlockRead(uint8_t*, uint16_t, uint16_t& length) {
  length = 0;
}

uint8_t BufferStreamReader::StreamByteRead() {
  if (pos_ >= size_) return 0;
  return data_[pos_++];
}

// Gives the same bytes as repeated StreamByteRead calls, zeros past the end included, but pos_
// stops at size_.
void BufferStreamReader::StreamBytesRead(uint8_t* buffer, uint16_t n) {
  size_t available = pos_ < size_ ? size_ - pos_ : 0;
  size_t take = n < available ? n : available;
  if (take) std::memcpy(buffer, data_ + pos_, take);
  if (take < n) std::memset(buffer + take, 0, n - take);
  pos_ += take;
}

uint16_t StreamWordRead(StreamReader& reader) {
  uint16_t low = reader.StreamByteRead();
  uint16_t high = reader.StreamByteRead();
  return static_cast<uint16_t>(low | (high << 8));
}

uint32_t StreamLongRead(StreamReader& reader) {
  uint32_t value = 0;
  for (uint32_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(reader.StreamByteRead()) << (8 * i);
  return value;
}

uint32_t StreamNumberRead(StreamReader& reader, uint32_t n) {
  uint32_t value = 0;
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t byte = reader.StreamByteRead();
    // Bytes past the fourth are still consumed; shifting them would move a 32-bit value by 32 or
    // more, which is undefined.
    if (i < kNumberBytesKept) value |= byte << (8 * i);
  }
  return value;
}

uint16_t StreamLengthRead(StreamReader& reader) {
  uint8_t first = reader.StreamByteRead();
  if (!(first & kLongLengthFlag)) return first;
  uint8_t second = reader.StreamByteRead();
  // Here the high byte comes first, unlike in words: 0x81 0x2C gives 1 * 256 + 44 = 300.
  return static_cast<uint16_t>(((first & 0x7F) << 8) | second);
}

uint8_t TokenData::Byte() {
  if (left_ == 0) {
    complete_ = false;
    return 0;
  }
  --left_;
  return reader_.StreamByteRead();
}

uint16_t TokenData::Word() {
  uint16_t low = Byte();
  uint16_t high = Byte();
  return static_cast<uint16_t>(low | (high << 8));
}

uint32_t TokenData::Long() { return Number(4); }

uint32_t TokenData::Number(uint32_t n) {
  uint32_t value = 0;
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t byte = Byte();
    if (i < kNumberBytesKept) value |= byte << (8 * i);
  }
  return value;
}

uint16_t TokenData::Bytes(uint8_t* out, uint32_t n, uint32_t capacity) {
  if (n > left_) {
    complete_ = false;
    n = left_;
  }
  // With 10 bytes asked for, 6 left and room for 4, all 6 are consumed, 4 are stored and complete_
  // turns false.
  uint32_t stored = n < capacity ? n : capacity;
  for (uint32_t i = 0; i < n; ++i) {
    uint8_t byte = reader_.StreamByteRead();
    if (i < stored) out[i] = byte;
  }
  left_ -= n;
  return static_cast<uint16_t>(stored);
}

void TokenData::Finish() {
  reader_.StreamBytesDrop(left_);
  left_ = 0;
}

}  // namespace lore
