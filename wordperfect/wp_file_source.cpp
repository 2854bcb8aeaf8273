#include "wordperfect/wp_file_source.h"

#include <cstdint>

namespace lore {

size_t WpFileSource::ReadAt(uint64_t pos, uint8_t* out, size_t n) {
  // The file layer seeks with a signed 32-bit offset: a position past it
  // would wrap, so it reads as the end of the file.
  if (pos >= size_ || pos > static_cast<uint64_t>(INT32_MAX) || file_.handle < 0) return 0;
  if (FileSeek(&file_, static_cast<int32_t>(pos), kSeekStart) != 0) return 0;
  size_t done = 0;
  while (done < n) {
    const size_t want = n - done < 0x8000 ? n - done : 0x8000;
    const int32_t got = FileRead(&file_, out + done, static_cast<uint16_t>(want));
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  return done;
}

}  // namespace lore
