// The writer main of the tagged-text export: the main file with the
// definition file's name, the header and footer and every selected record
// with its level, groups and text as tagged codes; the definition file with
// the level names and styles, every style, class and object the records
// use, the title page, fields, highlighters, title and document information.
#pragma once

#include <cstdint>

namespace lore {

// The extension of the definition file beside the main file.
constexpr char kDefinitionExtension[] = "DEF";
// Bytes of the main file's buffer.
constexpr uint16_t kMainFileBufferSize = 4096;

// 0 when done or cancelled; 2 after a short write or when a record cannot
// be closed; -101 when the definition file exists or cannot be created
// (nothing is written then).
int16_t TaggedDocumentExport();

// The title page, fields, highlighters, title and document information into
// the definition file. Returns 0.
int16_t DocumentInfoWrite();

}  // namespace lore
