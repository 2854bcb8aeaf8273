// Helpers of the stream tests: a writer that collects bytes and a tiny
// byte builder.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "framework/stream_writer.h"

namespace lore::test {

using Bytes = std::vector<uint8_t>;

// Collects the stream; attached bodies are recorded apart.
class CollectWriter final : public StreamWriter {
 public:
  void StreamByteWrite(uint8_t b) override { bytes.push_back(b); }
  void StreamBlockWrite(const uint8_t* data, uint16_t length, uint16_t a, uint16_t b,
                        uint16_t c) override {
    blocks.emplace_back(data, data + length);
    words.push_back({a, b, c});
  }
  Bytes bytes;
  std::vector<Bytes> blocks;
  std::vector<std::vector<uint16_t>> words;
};

// Concatenates pieces: byte values, strings (without NUL) and byte vectors.
class Build {
 public:
  Build& operator()(std::initializer_list<int> values) {
    for (int v : values) bytes_.push_back(static_cast<uint8_t>(v));
    return *this;
  }
  Build& Text(const std::string& s) {
    bytes_.insert(bytes_.end(), s.begin(), s.end());
    return *this;
  }
  Build& Repeat(uint8_t b, size_t n) {
    bytes_.insert(bytes_.end(), n, b);
    return *this;
  }
  Build& Word(uint16_t v) { return (*this)({v & 0xFF, v >> 8}); }
  Build& Long(uint32_t v) {
    return (*this)({static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                    static_cast<int>((v >> 16) & 0xFF), static_cast<int>(v >> 24)});
  }
  const Bytes& bytes() const { return bytes_; }
  operator Bytes() const { return bytes_; }

 private:
  Bytes bytes_;
};

}  // namespace lore::test
