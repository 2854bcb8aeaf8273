// The import of the host's older 2.x flat files: a byte stream of text and
// single control bytes. A record starts at byte 16 (or 5), its first line is
// its reference line (a span of the field "2.x Reference"), and further
// control bytes set justification and indents, switch bold and underline,
// name a group for the record, embed query and program links and mark
// stretches to be skipped. Text bytes are kept as read, with no code-page
// translation; records are made without a level.
#pragma once

#include <cstdint>

namespace lore {

// The source is read through one window of this size.
constexpr uint16_t kLegacyWindowSize = 4096;

// The opening step of the shell: opens DocumentFile shared and read-only on
// CurrentContext->path, takes its size and loads the first window. 0, or 2
// when the source cannot be opened.
int16_t LegacySourceOpen();

// The import main. 0 on success and after a cancel; 3 when the file holds
// no byte 16 or 5 (its text is still imported into one record); 2 when an
// engine failure ended the import.
int16_t LegacyDocumentImport();

}  // namespace lore
