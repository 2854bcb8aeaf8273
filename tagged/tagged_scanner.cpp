/*
 * Serves a file's bytes one at a time from a window that is loaded on demand. Skip and Seek move
 * just the cursor; Read and Peek first go through WindowCover, which reloads the window from the
 * cursor when the wanted byte lies outside it. The code readers are built on those two, so the
 * file's end reaches them as zero letters.
 */
#include "tagged/tagged_scanner.h"

#include "framework/buffered_file.h"

namespace lore {

void TaggedScanner::Attach(BufferedFile* file, uint32_t size) {
  file_ = file;
  size_ = file ? size : 0;
  position_ = 0;
  windowStart_ = 0;
  windowUsed_ = 0;
}

void TaggedScanner::Detach() { Attach(nullptr, 0); }

bool TaggedScanner::WindowCover(uint32_t ahead) {
  if (ahead >= kScannerWindowSize) return false;
  // The sum is taken in 64 bits so that a cursor near the top of the 32-bit range cannot wrap
  // round and pass the size check.
  const uint64_t last = static_cast<uint64_t>(position_) + ahead;
  if (last >= size_) return false;
  if (position_ >= windowStart_ && last < static_cast<uint64_t>(windowStart_) + windowUsed_)
    return true;
  // The window moves to begin at the cursor.
  windowStart_ = position_;
  const uint32_t left = size_ - position_;
  const uint16_t want = static_cast<uint16_t>(left < kScannerWindowSize ? left : kScannerWindowSize);
  // A short read leaves zeros where the file gave nothing: the file's size,
  // not the read, decides where the text ends.
  if (file_ == nullptr) return false;
  (void)FileReadAt(file_, windowStart_, window_, want);
  windowUsed_ = want;
  return last < static_cast<uint64_t>(windowStart_) + windowUsed_;
}

uint8_t TaggedScanner::Read() {
  if (!WindowCover(0)) return 0;
  const uint8_t b = window_[position_ - windowStart_];
  ++position_;
  return b;
}

uint8_t TaggedScanner::Peek(uint16_t ahead) {
  if (!WindowCover(ahead)) return 0;
  return window_[position_ + ahead - windowStart_];
}

// Clamps by the bytes left instead of testing position_ + n, which could wrap: at 8 of 10, Skip(5)
// moves 2.
void TaggedScanner::Skip(uint32_t n) {
  const uint32_t left = AtEnd() ? 0 : size_ - position_;
  position_ += n < left ? n : left;
}

void TaggedScanner::Seek(uint32_t position) { position_ = position < size_ ? position : size_; }

TagCode TaggedScanner::CodeRead() {
  TagCode code;
  uint8_t b = Read();
  if (b == '/') {
    code.endForm = true;
    b = Read();
  }
  code.first = LetterFold(b);
  code.second = LetterFold(Read());
  return code;
}

TagCode TaggedScanner::CodePeek(uint16_t ahead) {
  TagCode code;
  uint16_t at = ahead;
  uint8_t b = Peek(at++);
  if (b == '/') {
    code.endForm = true;
    b = Peek(at++);
  }
  code.first = LetterFold(b);
  code.second = LetterFold(Peek(at));
  return code;
}

}  // namespace lore
