#include "wordwin/ww_read_region.h"

#include "platform/bytes.h"

namespace lore {

bool WfwRegionRead(BufferedFile* file, uint32_t fileSize, uint32_t pos, uint32_t length,
                   std::vector<uint8_t>& out) {
  out.clear();
  if (!file || pos >= fileSize || length == 0) return false;
  if (!RangeFits(pos, length, fileSize)) length = fileSize - pos;
  out.resize(length);
  uint32_t done = 0;
  while (done < length) {
    const uint32_t left = length - done;
    const uint16_t chunk = static_cast<uint16_t>(left > 0x8000u ? 0x8000u : left);
    if (FileReadAt(file, pos + done, out.data() + done, chunk) != chunk) {
      out.clear();
      return false;
    }
    done += chunk;
  }
  return true;
}

}  // namespace lore
