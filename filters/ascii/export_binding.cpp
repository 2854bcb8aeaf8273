// Binds the export shell of this library to the plain-text writer that
// wraps paragraphs at 80 columns.
#include "export/export_shell.h"
#include "plaintext/ascii_export.h"

namespace lore {

int16_t DocumentExport() { return AsciiDocumentExport(); }

}  // namespace lore
