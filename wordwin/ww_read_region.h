// Reading a structure of the document into memory: a range checked against
// the file, read once and walked with the bounded cursor.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/buffered_file.h"

namespace lore {

// Reads [pos, pos + length) of `file` (whose size is `fileSize`) into out.
// A range that leaves the file is cut at its end; false when nothing of it
// lies inside the file or the read fails.
bool WfwRegionRead(BufferedFile* file, uint32_t fileSize, uint32_t pos, uint32_t length,
                   std::vector<uint8_t>& out);

}  // namespace lore
