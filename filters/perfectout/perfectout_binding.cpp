// Binds the export shell of this library to the WordPerfect 5.1 writer.
#include "export/export_shell.h"
#include "wordperfect/wp_writer.h"

namespace lore {

int16_t DocumentExport() { return WpDocumentExport(); }

}  // namespace lore
