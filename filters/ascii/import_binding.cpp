// Binds the import shell of this library to the plain-text import: the
// shell opens the source and primes its window, then the paragraph import
// runs.
#include "framework/import_shell.h"
#include "plaintext/ascii_import.h"

namespace lore {

int16_t DocumentSourceOpen() { return PlainTextSourceOpen(); }

int16_t DocumentImport() { return AsciiDocumentImport(); }

}  // namespace lore
