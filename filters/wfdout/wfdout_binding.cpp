// Binds the export shell of this library to the Word for DOS writer.
#include "export/export_shell.h"
#include "worddos/writer/dos_writer.h"

namespace lore {

int16_t DocumentExport() { return DosDocumentExport(); }

}  // namespace lore
