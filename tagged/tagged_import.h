// The tagged-text import: the source opened by the shell, the definition
// include with the reading of the definition file, the walk over the main
// file's records, and the reader's own rule for flushing the output buffer.
#pragma once

#include <cstdint>

#include "engine/request_layout.h"
#include "tagged/code_table.h"

namespace lore {

// Opens the running call's source (shared, read only) and points the
// reader at it; sets the reader's flush rule. 0, or 2 when the source
// cannot be opened.
int16_t TaggedSourceOpen();

// The output buffer's flush while this reader runs: header and footer text
// stays in the buffer (a flush marks it too long); text of a note or popup
// that fills the buffer is an error and dropped; otherwise the bytes go to
// the open record.
void TaggedOutputFlush();

// Reads the definition file at `path` (in the running call's passes) with
// the codes of `codes`; in the full pass `levelStyles` is then called for
// every level. Faults name the definition file and count its own lines;
// the position in the main file is kept.
void DefinitionFileRead(const char* path, const CodeTable& codes, LevelEnumProc levelStyles);

// The include code at the very start of the main file (or the main file's
// name with ".DEF") names the definition file, which is read unless this is
// a text pass. Afterwards the reader is back at the start of the main file.
void DefinitionIncludeProcess(const CodeTable& codes, LevelEnumProc levelStyles);

// The whole tagged-text import of one pass: 0, 2 when an engine request
// failed, 3 when the main file has no record, header or footer code. A
// cancel ends the pass with 0.
int16_t TaggedDocumentImport(LevelEnumProc levelStyles);

}  // namespace lore
