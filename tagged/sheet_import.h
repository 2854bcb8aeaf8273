// The style-sheet import: a file in the syntax of a definition file, read
// on its own, whose level names, styles, fields and highlighters go into
// the lorebank with the overwriting builders, so that every style it names
// replaces the lorebank's style of that name.
#pragma once

#include <cstdint>

#include "engine/request_layout.h"

namespace lore {

// The whole style-sheet import of one pass: 0 once an accepted code was
// handled (also after a cancel), 3 when the file holds none, 2 when an
// engine request the reader needed failed. A text pass reads nothing and
// answers 0. In the full pass `levelStyles` is then called for every level.
int16_t SheetDocumentImport(LevelEnumProc levelStyles);

// The level style a level lacks, made through the overwriting builders.
int16_t SheetLevelStyleMissing(const char* levelName, uint32_t levelId);

}  // namespace lore
