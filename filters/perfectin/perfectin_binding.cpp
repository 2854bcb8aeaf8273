// Binds the import shell of this library to the WordPerfect reader.
#include "framework/import_shell.h"
#include "wordperfect/wp_import.h"

namespace lore {

int16_t DocumentImport() { return WpDocumentImport(); }

}  // namespace lore
