// FILTEREXPORT, the entry point through which the host exports the records
// it selected into one foreign document, and the writer main that each
// export filter supplies.
#pragma once

#include <cstdint>

#include "framework/filter_context.h"

namespace lore {

class TokenWriter;

// The result when the output file exists already or cannot be created.
constexpr int16_t kExportOutputRefused = -101;

// The writer main of the filter, defined once per export deliverable in its
// binding: walks the selection (CurrentContext->firstRecord, recordCount),
// writes DocumentFile, and returns 0 (done or cancelled) or the writer's own
// failure (2 for a short write).
int16_t DocumentExport();

// Whether the call's flags ask for an export. The shell's own answer is
// yes whatever the flags; a deliverable that runs only on some flags
// defines its own (the tagged-text export wants bit 0). When it answers no,
// FILTEREXPORT releases the engine library and returns kExportNotWanted
// before it creates any file or sends any request.
bool ExportFlagsAccept(uint16_t flags);
constexpr int16_t kExportNotWanted = 1;

// Gives the running export's stream reader (CurrentContext->reader) the
// writer whose HostByteGet feeds it; null detaches it. Outside an export call
// it does nothing.
void ExportReaderAttach(TokenWriter* writer);

// Asks the running export to remove its output file once it is closed: a
// writer that builds no document (a cancelled export) leaves no empty file
// for a reader to open. Outside an export call it does nothing.
void ExportOutputDiscard();

}  // namespace lore

extern "C" {

// Creates the output file exclusively, builds the call's filter context,
// allocates the engine work buffer and runs DocumentExport. -101 when the
// output file exists or cannot be created (nothing else is touched), the
// engine's status when the work buffer cannot be had, else the writer's
// result, or 2 when the output's last bytes could not be written. A writer
// main that answers -101 (a file it needs beside the output exists) has the
// output this call created removed again.
__attribute__((visibility("default"))) int16_t FILTEREXPORT(
    uint32_t lorebankHandle, uint32_t listHandle, uint32_t firstRecord, uint32_t recordCount,
    const char* outputPath, uint16_t flags, const char* profilePath,
    lore::ProgressProc progressProc, lore::MessageProc messageProc, uint32_t callbackData);

}  // extern "C"
