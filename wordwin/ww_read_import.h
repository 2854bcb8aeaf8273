// The Word for Windows 2.0 and 1.x import.
#pragma once

#include <cstdint>

#include "wordwin/ww_read_state.h"

namespace lore {

// The import main of the running call (CurrentContext): opens the source,
// checks its information block and runs the passes its pass bytes ask for.
// 0 done (also after a cancel), 2 the source cannot be read or an engine
// failure ended a pass, 3 not a Word for Windows document, 4 fast-saved,
// encrypted or a glossary.
int16_t WfwDocumentImport();

// Reads and checks the information block of the open input.
int16_t WfwHeaderRead(WfwReader& r);

}  // namespace lore
