// The style-sheet export: a lorebank's level names, level styles, fields,
// highlighters, paragraph, character and link styles as one file in the
// syntax of a definition file, which the style-sheet import reads back.
// No record is written: the selection is not read.
#pragma once

#include <cstdint>

namespace lore {

// 0 when done or cancelled, 2 after a short write.
int16_t SheetDocumentExport();

}  // namespace lore

extern "C" {

// One style of a ResourceEnum: "<PA:" lines for class 17, "<ST:" lines of
// kind "CS" for class 18 and "LK" for class 19; nothing for another class
// or with no export running. Returns 0.
__attribute__((visibility("default"))) int16_t RESOURCEWRITE(char* name, uint16_t resourceClass,
                                                               uint32_t resourceId, int16_t unused,
                                                               intptr_t userData);

}  // extern "C"
