// The scanner of tagged text: a 4096-byte window over the file being read,
// one byte at a time with a look-ahead bounded by the window, and the code
// letters that follow a '<'.
//
// The end of the file reads as NUL without any read past it. A look-ahead
// never reaches further than one window from the cursor; past that it sees
// NUL, so no peek can move the window off the bytes still to be read.
#pragma once

#include <cstdint>

namespace lore {

struct BufferedFile;

constexpr uint16_t kScannerWindowSize = 4096;

// Two code letters as read after '<' (and an optional '/'), upper-cased
// from a to z only. Only the letters A to Z make a code that can be
// dispatched; anything else is an unrecognised code.
struct TagCode {
  uint8_t first = 0;
  uint8_t second = 0;
  bool endForm = false;  // written with '/' before the letters

  constexpr bool IsLetters() const {
    return first >= 'A' && first <= 'Z' && second >= 'A' && second <= 'Z';
  }
  // The begin form of the two letters a, b (upper case).
  constexpr bool Is(char a, char b) const { return first == static_cast<uint8_t>(a) && second == static_cast<uint8_t>(b); }
};

// A code that stands for no code of the file: faults of the file as a whole.
constexpr TagCode kFileCode{'-', '-', false};

constexpr TagCode MakeCode(char a, char b) {
  return TagCode{static_cast<uint8_t>(a), static_cast<uint8_t>(b), false};
}

// Upper case of a to z; every other byte unchanged.
constexpr uint8_t LetterFold(uint8_t b) {
  return (b >= 'a' && b <= 'z') ? static_cast<uint8_t>(b - ('a' - 'A')) : b;
}

class TaggedScanner {
 public:
  // Reads `file` (already open) from its start; `size` is its length.
  void Attach(BufferedFile* file, uint32_t size);
  void Detach();

  bool AtEnd() const { return position_ >= size_; }
  // Offset of the next unread byte.
  uint32_t Position() const { return position_; }
  uint32_t Size() const { return size_; }

  // The next byte, consumed; NUL at the end of the file (nothing consumed).
  uint8_t Read();
  // The byte `ahead` places after the cursor (0: the next one), consumed
  // nothing; NUL past the end of the file or past one window's reach.
  uint8_t Peek(uint16_t ahead = 0);
  // Consumes n bytes (stopping at the end of the file).
  void Skip(uint32_t n);
  // Goes back (or on) to an offset read before; the window reloads when the
  // offset lies outside it.
  void Seek(uint32_t position);

  // The code letters at the cursor: an optional '/', then two bytes. Read
  // consumes them; Peek starts `ahead` bytes after the cursor and consumes
  // nothing.
  TagCode CodeRead();
  TagCode CodePeek(uint16_t ahead = 0);

 private:
  // Makes the bytes [position_, position_ + ahead] sit in the window when
  // the file has them; false when they lie beyond one window's reach.
  bool WindowCover(uint32_t ahead);

  BufferedFile* file_ = nullptr;
  uint32_t size_ = 0;
  uint32_t position_ = 0;     // next unread byte
  uint32_t windowStart_ = 0;  // file offset of window_[0]
  uint32_t windowUsed_ = 0;   // valid bytes in the window
  uint8_t window_[kScannerWindowSize] = {};
};

}  // namespace lore
