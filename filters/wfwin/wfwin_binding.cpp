// Binds the import shell of this library to the Word for Windows reader.
#include "framework/import_shell.h"
#include "wordwin/ww_read_import.h"

namespace lore {

int16_t DocumentImport() { return WfwDocumentImport(); }

}  // namespace lore
