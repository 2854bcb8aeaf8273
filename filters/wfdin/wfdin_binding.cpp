// Binds the import shell of this library to the Word for DOS reader.
#include "framework/import_shell.h"
#include "worddos/dos_import.h"

namespace lore {

int16_t DocumentImport() { return DosDocumentImport(); }

}  // namespace lore
