// Binds the import shell of a lexisin library to the Lexis/Nexis reader.
// The same source makes both libraries; LEXIS_KEEP_LAYOUT chooses the
// build: 0 reflows printed lines into paragraphs, 1 keeps the line layout.
#include "framework/import_shell.h"
#include "plaintext/lexis_import.h"

#ifndef LEXIS_KEEP_LAYOUT
#error "LEXIS_KEEP_LAYOUT names the build"
#endif

namespace lore {

namespace {
constexpr bool kKeepLayout = LEXIS_KEEP_LAYOUT != 0;
}  // namespace

int16_t DocumentImport() { return LexisDocumentImport(kKeepLayout); }

}  // namespace lore
