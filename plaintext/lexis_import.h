// The Lexis/Nexis download import: a print or mail download (the PRINT,
// MAIL-IT, SHEPARD'S and Auto-Cite layouts) becomes a tree of records at
// the levels "Search", "Document", "Segment", "SubSegment" and "Table",
// with body paragraphs as records of their own and footnote blocks as
// popups. The later "N of M DOCUMENTS" downloads are not this format.
#pragma once

#include <cstdint>

namespace lore {

// The import main of the lexisin filters. keepLayout false reflows the
// printed lines into paragraphs; true keeps every line break and the
// printout's spacing and sets body text in Courier New 9 pt. 0 done (also
// after a cancel, and after a parse error once records were made), 2 when
// the source cannot be read or the lorebank refused a record, 3 when the
// source is not a download of these layouts.
int16_t LexisDocumentImport(bool keepLayout);

}  // namespace lore
