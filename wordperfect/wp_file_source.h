// The document file of a conversion as a source of the reader's input.
#pragma once

#include "framework/buffered_file.h"
#include "wordperfect/wp_input.h"

namespace lore {

// Reads an open BufferedFile by position. The file is used unbuffered: the
// reader's input window is its buffer.
class WpFileSource : public WpSource {
 public:
  explicit WpFileSource(BufferedFile& file) : file_(file), size_(FileSizeGet(&file)) {}
  uint64_t Size() const override { return size_; }
  size_t ReadAt(uint64_t pos, uint8_t* out, size_t n) override;

 private:
  BufferedFile& file_;
  uint64_t size_;
};

}  // namespace lore
