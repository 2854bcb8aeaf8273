// Binds the import shell of this library to the 2.x flat-file import: the
// shell opens the source and primes its window, then the import runs.
#include "framework/import_shell.h"
#include "tagged/legacy_import.h"

namespace lore {

int16_t DocumentSourceOpen() { return LegacySourceOpen(); }

int16_t DocumentImport() { return LegacyDocumentImport(); }

}  // namespace lore
