// Binds the export shell of this library to the tagged-text writer. The
// export runs only when bit 0 of the flags asks for the output file.
#include "export/export_shell.h"
#include "tagged/tag_writer_export.h"

namespace lore {

namespace {
constexpr uint16_t kFlagWriteOutput = 0x01;
}  // namespace

bool ExportFlagsAccept(uint16_t flags) { return (flags & kFlagWriteOutput) != 0; }

int16_t DocumentExport() { return TaggedDocumentExport(); }

}  // namespace lore
