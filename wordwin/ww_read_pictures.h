// Pictures: a Windows bitmap or metafile record of the document stored as
// an object of the lorebank and referenced from the record.
#pragma once

#include <cstdint>

#include "wordwin/ww_read_state.h"

namespace lore {

// The picture whose record is at `position` (its low 24 bits).
void WfwPictureRead(WfwReader& r, uint32_t position);

}  // namespace lore
