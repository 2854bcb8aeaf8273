// Binds the export shell of this library to the Word for Windows writer.
#include "export/export_shell.h"
#include "wordwin/writer/wfw_writer.h"

namespace lore {

int16_t DocumentExport() { return WfwDocumentExport(); }

}  // namespace lore
