// Bounded little-endian byte access: the one cursor every binary reader uses,
// overflow-proof range checks and the little-endian stores of the writers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace lore {

// True when [off, off + len) lies inside a buffer of `size` bytes. Written so
// that no sum can overflow.
constexpr bool RangeFits(uint64_t off, uint64_t len, uint64_t size) {
  return off <= size && len <= size - off;
}

// Multiplies a count by an element size; false on overflow.
inline bool CheckedMul(uint64_t a, uint64_t b, uint64_t& out) {
  if (a != 0 && b > UINT64_MAX / a) return false;
  out = a * b;
  return true;
}

inline uint16_t LoadU16le(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t LoadU32le(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void StoreU16le(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void StoreU32le(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

// A read cursor over a window of bytes. Reads never pass the window's end;
// the first failed read makes the cursor fail for good, so a truncated
// structure is noticed once, at the end, instead of decoding as zeros.
class ByteCursor {
 public:
  ByteCursor() = default;
  ByteCursor(const uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}

  bool ok() const { return ok_; }
  size_t pos() const { return pos_; }
  size_t size() const { return size_; }
  size_t remaining() const { return ok_ ? size_ - pos_ : 0; }
  bool AtEnd() const { return remaining() == 0; }
  const uint8_t* data() const { return data_; }

  bool U8(uint8_t& v) {
    if (!Need(1)) return false;
    v = data_[pos_++];
    return true;
  }
  bool U16le(uint16_t& v) {
    if (!Need(2)) return false;
    v = LoadU16le(data_ + pos_);
    pos_ += 2;
    return true;
  }
  bool U32le(uint32_t& v) {
    if (!Need(4)) return false;
    v = LoadU32le(data_ + pos_);
    pos_ += 4;
    return true;
  }
  bool U16be(uint16_t& v) {
    if (!Need(2)) return false;
    v = static_cast<uint16_t>((data_[pos_] << 8) | data_[pos_ + 1]);
    pos_ += 2;
    return true;
  }
  bool Bytes(void* out, size_t n) {
    if (!Need(n)) return false;
    if (n) std::memcpy(out, data_ + pos_, n);
    pos_ += n;
    return true;
  }
  bool Skip(size_t n) {
    if (!Need(n)) return false;
    pos_ += n;
    return true;
  }
  // Moves to an absolute position inside the window.
  bool Seek(size_t p) {
    if (!ok_ || p > size_) return Fail();
    pos_ = p;
    return true;
  }
  // A child cursor over the next n bytes; this cursor moves past them.
  ByteCursor Take(size_t n) {
    if (!Need(n)) return Failed();
    ByteCursor child(data_ + pos_, n);
    pos_ += n;
    return child;
  }
  // A child cursor over [off, off + len) of this window; this cursor stays.
  ByteCursor Window(size_t off, size_t len) const {
    if (!ok_ || !RangeFits(off, len, size_)) return Failed();
    return ByteCursor(data_ + off, len);
  }
  bool Peek(uint8_t& v) const {
    if (!ok_ || pos_ >= size_) return false;
    v = data_[pos_];
    return true;
  }

 private:
  static ByteCursor Failed() {
    ByteCursor c;
    c.ok_ = false;
    return c;
  }
  bool Need(size_t n) {
    if (!ok_ || n > size_ - pos_) return Fail();
    return true;
  }
  bool Fail() {
    ok_ = false;
    return false;
  }

  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace lore
