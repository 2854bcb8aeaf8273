// Pieces of the buffered file layer shared between its own source files.
#pragma once

#include <cstdint>

#include "framework/buffered_file.h"

namespace lore {

// Creates file->path exclusively with the mode's access and sharing (0600
// when the file is deleted on close). 0, or 1 with the errno in *error.
int16_t FileCreateNamed(BufferedFile* file, uint16_t mode, int* error);

}  // namespace lore
