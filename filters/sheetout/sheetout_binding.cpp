// Binds the plain export shell of this library (it exports whatever the
// flags say) to the style-sheet writer.
#include "export/export_shell.h"
#include "tagged/sheet_export.h"

namespace lore {

int16_t DocumentExport() { return SheetDocumentExport(); }

}  // namespace lore
