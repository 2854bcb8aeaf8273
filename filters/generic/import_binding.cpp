// Binds the import shell of this library to the plain-text import in its
// line form: the shell opens the source and primes its window, then every
// line becomes a record.
#include "framework/import_shell.h"
#include "plaintext/ascii_import.h"

namespace lore {

int16_t DocumentSourceOpen() { return PlainTextSourceOpen(); }

int16_t DocumentImport() { return GenericDocumentImport(); }

}  // namespace lore
