// The Word for DOS import: header check, levels, style sheet and summary,
// and the text pass with its property runs, running heads and footnotes.
#pragma once

#include <cstdint>

#include "worddos/dos_reader.h"

namespace lore {

// The import main of the running call (CurrentContext): opens the source
// twice (text and pages), checks its header and runs the passes its pass
// bytes ask for. 0 done (also after a cancel), 2 the header cannot be read
// or the engine refused a record so that a pass stopped part way, 3 not a
// Word for DOS document, 4 one that cannot be converted.
int16_t DosDocumentImport();

// The steps, for a reader whose files are open. Each later step answers 1
// without doing anything while the header has not been accepted.
int16_t DosHeaderCheck(DosReader& r);
int16_t DosLevelsDefine(DosReader& r);
// Summary (full pass), default styles, the style sheet found beside the
// document, level styles and the footnote link style.
int16_t DosStylesDefine(DosReader& r);
void DosSummaryRead(DosReader& r);
int16_t DosTextPass(DosReader& r);

}  // namespace lore
