// The reading side of a record's QRX stream: the reader object through which
// the token decoders take their arguments, the number and length helpers, and
// a reader over a byte buffer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lore {

// Reader of a QRX stream. Past the end of the record every byte reads as 0,
// so a decoder that meets a truncated token fills the rest with zeros and
// never reads outside the record.
class StreamReader {
 public:
  virtual ~StreamReader() = default;

  // The next byte of the stream; 0 at its end.
  virtual uint8_t StreamByteRead() = 0;
  // n bytes into buffer, in order. The default takes them one at a time.
  virtual void StreamBytesRead(uint8_t* buffer, uint16_t n);
  // Reads an attached note or popup body of at most `capacity` bytes into
  // buffer and stores the bytes read into length.
  virtual void StreamBlockRead(uint8_t* buffer, uint16_t capacity, uint16_t& length) = 0;

  // Reads and drops n bytes.
  void StreamBytesDrop(uint32_t n);
};

// A reader that carries its bodies inline in the stream: StreamBlockRead
// reads nothing and stores 0. Bodies of notes and popups follow their token
// as ordinary stream content up to the code 11 that closes them.
class InlineBodyStreamReader : public StreamReader {
 public:
  void StreamBlockRead(uint8_t* buffer, uint16_t capacity, uint16_t& length) override;
};

// A reader over bytes in memory (a record's text already read, or a stream
// built by hand).
class BufferStreamReader final : public InlineBodyStreamReader {
 public:
  BufferStreamReader(const uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}

  uint8_t StreamByteRead() override;
  void StreamBytesRead(uint8_t* buffer, uint16_t n) override;

  size_t consumed() const { return pos_; }
  bool AtEnd() const { return pos_ >= size_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// A word: two bytes, low first.
uint16_t StreamWordRead(StreamReader& reader);
// A long: four bytes, low first.
uint32_t StreamLongRead(StreamReader& reader);
// n bytes, least significant first; missing high bytes are 0 and bytes
// beyond the fourth are read and dropped.
uint32_t StreamNumberRead(StreamReader& reader, uint32_t n);
// A token's data length: one byte, or two (high first) when bit 7 of the
// first is set, giving (first & 0x7F) * 256 + second.
uint16_t StreamLengthRead(StreamReader& reader);

// The data of one token as its length declares it: fields are taken while
// the declared bytes last and read as 0 after that (a short token), and
// Finish() drops whatever the decoder did not take (an overlong one), so the
// reader stays on the token boundary whatever the length says.
class TokenData {
 public:
  TokenData(StreamReader& reader, uint32_t length) : reader_(reader), left_(length) {}
  TokenData(const TokenData&) = delete;
  TokenData& operator=(const TokenData&) = delete;
  ~TokenData() { Finish(); }

  uint8_t Byte();
  uint16_t Word();
  uint32_t Long();
  uint32_t Number(uint32_t n);
  // Copies min(n, left) bytes into out (which holds at most `capacity`
  // bytes; whatever does not fit is dropped) and returns how many were
  // stored.
  uint16_t Bytes(uint8_t* out, uint32_t n, uint32_t capacity);
  // Drops the bytes of the token not yet taken.
  void Finish();

  uint32_t left() const { return left_; }
  // True while no field has run past the declared length.
  bool complete() const { return complete_; }

 private:
  StreamReader& reader_;
  uint32_t left_;
  bool complete_ = true;
};

}  // namespace lore
