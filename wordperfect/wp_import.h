// The WordPerfect 5.0/5.1 import: header check, passes, prefix and body.
#pragma once

#include <cstdint>

#include "wordperfect/wp_reader.h"

namespace lore {

// The import main of the running call (CurrentContext): opens the source
// document, checks its header and runs the passes its pass bytes ask for.
// 0 done (also after a cancel or an unknown code ended a pass), 2 the header
// cannot be read or the engine refused a record so that the conversion
// stopped part way, 3 not a WordPerfect 5.0/5.1 document, 4 a protected one.
int16_t WpDocumentImport();

// The steps, for a reader whose input is open.
int16_t WpHeaderCheck(WpReader& r);
int16_t WpLevelsDefine(WpReader& r);
int16_t WpPassSetUp(WpReader& r);
int16_t WpBodyPass(WpReader& r);

// Before the open record ends: an open redline span ends (the next record
// begins it again) and an open heading bracket closes, so that a record holds
// its spans and brackets whole.
void WpRecordTailWrite(WpReader& r);

}  // namespace lore
