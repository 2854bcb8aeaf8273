// Positioned reads of a WordPerfect document through one fixed window, so
// that memory does not grow with the file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/bytes.h"

namespace lore {

// Where the document's bytes come from: the buffered file of a conversion,
// or memory in the tests.
class WpSource {
 public:
  virtual ~WpSource() = default;
  virtual uint64_t Size() const = 0;
  // Copies up to n bytes from pos; returns how many were copied (0 past the end
  // or on a read error).
  virtual size_t ReadAt(uint64_t pos, uint8_t* out, size_t n) = 0;
};

class WpMemorySource : public WpSource {
 public:
  WpMemorySource(const uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}
  uint64_t Size() const override { return size_; }
  size_t ReadAt(uint64_t pos, uint8_t* out, size_t n) override;

 private:
  const uint8_t* data_;
  size_t size_;
};

// A read window of kWpInputWindow bytes over a source. Every read names its
// position; reads past the end of the file fail instead of yielding zeros.
constexpr size_t kWpInputWindow = 4096;

class WpInput {
 public:
  explicit WpInput(WpSource& source) : source_(source), size_(source.Size()) {}

  uint64_t size() const { return size_; }
  // One byte at pos; false past the end of the file.
  bool ByteAt(uint64_t pos, uint8_t& v) {
    if (pos >= windowStart_ && pos - windowStart_ < windowLength_) {
      v = window_[pos - windowStart_];
      return true;
    }
    return Refill(pos) && ByteAt(pos, v);
  }
  // The bytes of the window from pos on (refilled to start at pos when pos
  // lies outside it): their count, 0 past the end of the file.
  size_t SpanAt(uint64_t pos, const uint8_t*& data) {
    if (!(pos >= windowStart_ && pos - windowStart_ < windowLength_) && !Refill(pos)) return 0;
    const size_t at = static_cast<size_t>(pos - windowStart_);
    data = window_ + at;
    return windowLength_ - at;
  }
  // n bytes at pos into out; false (out partly filled) when they do not all
  // lie inside the file.
  bool ReadAt(uint64_t pos, uint8_t* out, size_t n);
  // Reads n bytes at pos into `buffer` (of at least n bytes) and returns a
  // cursor over them; a failed cursor when they do not all lie in the file.
  ByteCursor CursorAt(uint64_t pos, size_t n, uint8_t* buffer);

 private:
  bool Refill(uint64_t pos);

  WpSource& source_;
  uint64_t size_;
  uint64_t windowStart_ = 0;
  size_t windowLength_ = 0;
  uint8_t window_[kWpInputWindow];
};

}  // namespace lore
