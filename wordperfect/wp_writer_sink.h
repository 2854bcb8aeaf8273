// The byte sink of the WordPerfect writer: little-endian writes into a
// buffered file with a sticky short-write flag, patches of positions known
// only later, and the framing of the variable-length groups.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/buffered_file.h"
#include "wordperfect/wp_code_sizes.h"

namespace lore {

class WpSink {
 public:
  void Attach(BufferedFile* file) {
    file_ = file;
    failed_ = file == nullptr;
  }
  BufferedFile* file() const { return file_; }

  // Every write after the first failure is dropped; failed() reports it.
  void Bytes(const void* data, size_t n);
  void Byte(uint8_t b) { Bytes(&b, 1); }
  void Word(uint16_t w);
  void Long(uint32_t l);
  // Writes a word or a long over earlier output and returns to the end.
  void WordAt(uint32_t position, uint16_t w);
  void LongAt(uint32_t position, uint32_t l);

  uint32_t Position() const { return file_ ? FilePositionGet(file_) : 0; }
  bool failed() const { return failed_; }
  void Fail() { failed_ = true; }

 private:
  void At(uint32_t position, const uint8_t* data, uint16_t n);
  BufferedFile* file_ = nullptr;
  bool failed_ = true;
};

// Longest group: its length word counts at most 0xFFFF bytes.
constexpr uint32_t kWpGroupLengthMax = 0xFFFF;
// The length word of a group: after the code and the subfunction.
constexpr uint32_t kWpGroupLengthOffset = 2;

// Writes a whole group: code, subfunction, length n + 4, the n data bytes,
// the length again, subfunction, code (n + 8 bytes).
void WpGroupWrite(WpSink& sink, uint8_t code, uint8_t sub, const uint8_t* data, uint16_t n);

// A group whose body is written piece by piece (a header, a footer, a
// note): opened with its fixed leading bytes, closed with the length word at
// both ends. Room() tells whether n more bytes still fit its length word.
class WpOpenGroup {
 public:
  void Open(WpSink& sink, const uint8_t* opening, size_t n);
  void Close(WpSink& sink);
  bool open() const { return open_; }
  bool Room(const WpSink& sink, size_t n) const;

 private:
  uint32_t start_ = 0;  // position of the code byte
  uint8_t code_ = 0;
  uint8_t sub_ = 0;
  bool open_ = false;
};

}  // namespace lore
