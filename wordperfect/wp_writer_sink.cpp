/*
 * Appends bytes to a buffered file and frames WordPerfect groups around them. Appends end in Bytes
 * and patches in At, and both set the one failure flag that silences later output. WpOpenGroup
 * measures its length from file positions, so everything written between Open and Close counts as
 * its body.
 */
#include "wordperfect/wp_writer_sink.h"

#include "platform/bytes.h"

namespace lore {

void WpSink::Bytes(const void* data, size_t n) {
  if (failed_ || n == 0) return;
  const auto* p = static_cast<const uint8_t*>(data);
  while (n > 0) {
    // A piece's count is 16 bits wide, so 70000 bytes go out as 65535 and then 4465.
    const uint16_t piece = n > UINT16_MAX ? UINT16_MAX : static_cast<uint16_t>(n);
    if (FileWrite(file_, p, piece) != piece) {
      failed_ = true;
      return;
    }
    p += piece;
    n -= piece;
  }
}

void WpSink::Word(uint16_t w) {
  uint8_t b[2];
  StoreU16le(b, w);
  Bytes(b, sizeof b);
}

void WpSink::Long(uint32_t l) {
  uint8_t b[4];
  StoreU32le(b, l);
  Bytes(b, sizeof b);
}

void WpSink::At(uint32_t position, const uint8_t* data, uint16_t n) {
  if (failed_) return;
  // Without the seek, the next append would overwrite the bytes behind the patch.
  if (FileWriteAt(file_, position, data, n) != n || FileSeek(file_, 0, kSeekEnd) != 0)
    failed_ = true;
}

void WpSink::WordAt(uint32_t position, uint16_t w) {
  uint8_t b[2];
  StoreU16le(b, w);
  At(position, b, sizeof b);
}

void WpSink::LongAt(uint32_t position, uint32_t l) {
  uint8_t b[4];
  StoreU32le(b, l);
  At(position, b, sizeof b);
}

void WpGroupWrite(WpSink& sink, uint8_t code, uint8_t sub, const uint8_t* data, uint16_t n) {
  // Counts what follows the length word: 117 data bytes give 121. n must not exceed 65531, or the
  // sum overflows its word.
  const uint16_t length = static_cast<uint16_t>(n + kWpGroupMinLength);
  sink.Byte(code);
  sink.Byte(sub);
  sink.Word(length);
  sink.Bytes(data, n);
  sink.Word(length);
  sink.Byte(sub);
  sink.Byte(code);
}

void WpOpenGroup::Open(WpSink& sink, const uint8_t* opening, size_t n) {
  start_ = sink.Position();
  code_ = opening[0];
  sub_ = opening[1];
  open_ = true;
  sink.Bytes(opening, n);
}

bool WpOpenGroup::Room(const WpSink& sink, size_t n) const {
  if (!open_) return true;
  const uint64_t end = static_cast<uint64_t>(sink.Position()) + n;
  return end - start_ <= kWpGroupLengthMax;
}

void WpOpenGroup::Close(WpSink& sink) {
  if (!open_) return;
  open_ = false;
  // The four leading bytes stand in for the four closing ones, so a 20-byte opening and 100 more
  // bytes give 120, the same count WpGroupWrite makes.
  const uint32_t length = sink.Position() - start_;
  const uint16_t word = length > kWpGroupLengthMax ? static_cast<uint16_t>(kWpGroupLengthMax)
                                                   : static_cast<uint16_t>(length);
  sink.WordAt(start_ + kWpGroupLengthOffset, word);
  sink.Word(word);
  sink.Byte(sub_);
  sink.Byte(code_);
}

}  // namespace lore
