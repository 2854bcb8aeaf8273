/*
 * Serves reads at any position from one window, refilled only when a position falls outside it. A
 * read longer than the window is pieced together from several refills.
 */
#include "wordperfect/wp_input.h"

#include <cstring>

namespace lore {

size_t WpMemorySource::ReadAt(uint64_t pos, uint8_t* out, size_t n) {
  if (pos >= size_) return 0;
  size_t count = static_cast<size_t>(size_ - pos) < n ? static_cast<size_t>(size_ - pos) : n;
  if (count) std::memcpy(out, data_ + pos, count);
  return count;
}

bool WpInput::Refill(uint64_t pos) {
  // Emptied first, so that a failed refill leaves no old bytes to be served.
  windowLength_ = 0;
  if (pos >= size_) return false;
  windowStart_ = pos;
  windowLength_ = source_.ReadAt(pos, window_, kWpInputWindow);
  return windowLength_ != 0;
}

bool WpInput::ReadAt(uint64_t pos, uint8_t* out, size_t n) {
  if (!RangeFits(pos, n, size_)) return false;
  while (n) {
    if (!(pos >= windowStart_ && pos - windowStart_ < windowLength_) && !Refill(pos)) return false;
    size_t at = static_cast<size_t>(pos - windowStart_);
    // Example: a read of 10 bytes that starts 4 before the window's end takes 4, then refills at
    // the new pos for the other 6.
    size_t take = windowLength_ - at < n ? windowLength_ - at : n;
    std::memcpy(out, window_ + at, take);
    out += take;
    pos += take;
    n -= take;
  }
  return true;
}

ByteCursor WpInput::CursorAt(uint64_t pos, size_t n, uint8_t* buffer) {
  if (!ReadAt(pos, buffer, n)) {
    ByteCursor failed(buffer, 0);
    failed.Skip(1);  // a cursor that has already failed
    return failed;
  }
  return ByteCursor(buffer, n);
}

}  // namespace lore
