// Binds the export shell of this library to the plain-text writer that
// writes each record's text unwrapped.
#include "export/export_shell.h"
#include "plaintext/generic.h"

namespace lore {

int16_t DocumentExport() { return GenericDocumentExport(); }

}  // namespace lore
