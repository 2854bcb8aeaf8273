#include "export/export_shell.h"

#include <cstring>

#include "engine/engine.h"
#include "engine/requests.h"
#include "export/token_table.h"
#include "framework/buffered_file.h"
#include "framework/output_buffer.h"

namespace lore {

namespace {

// The output file is created: read and write, deny all, and refused when a
// file of that name exists already.
constexpr uint16_t kOutputOpenMode = kFileModeReadWrite | kFileModeCreate;

// The reader of the running export call, on FILTEREXPORT's stack.
HostStreamReader* CurrentHostReader = nullptr;
// Set by ExportOutputDiscard during the running call.
bool OutputDiscarded = false;

// Clears the shell globals when FILTEREXPORT returns, on every path.
struct ShellGlobalsReset {
  ~ShellGlobalsReset() {
    CurrentContext = nullptr;
    CurrentOutputBuffer = nullptr;
    DocumentFile = nullptr;
    CurrentHostReader = nullptr;
    OutputDiscarded = false;
  }
};

}  // namespace

__attribute__((weak)) bool ExportFlagsAccept(uint16_t) { return true; }

void ExportReaderAttach(TokenWriter* writer) {
  if (CurrentHostReader) CurrentHostReader->Attach(writer);
}

void ExportOutputDiscard() {
  if (CurrentHostReader) OutputDiscarded = true;
}

}  // namespace lore

extern "C" int16_t FILTEREXPORT(uint32_t lorebankHandle, uint32_t listHandle,
                                uint32_t firstRecord, uint32_t recordCount,
                                const char* outputPath, uint16_t flags,
                                const char* profilePath, lore::ProgressProc progressProc,
                                lore::MessageProc messageProc, uint32_t callbackData) {
  using namespace lore;
  ShellGlobalsReset resetOnReturn;
  if (!ExportFlagsAccept(flags)) {
    EngineUnload();
    return kExportNotWanted;
  }

  // Every field the export leaves unset reads 0.
  FilterContext context{};
  // A path that the context cannot hold is refused before anything is
  // created.
  if (!outputPath || !*outputPath || !ContextTextCopy(outputPath, context.path) ||
      !ContextTextCopy(profilePath, ProfilePath))
    return kExportOutputRefused;

  BufferedFile file;
  FileNew(&file);
  HostStreamReader reader;
  if (FileOpen(&file, kOutputOpenMode, outputPath) != 0) {
    FileClose(&file, 0);
    return kExportOutputRefused;
  }

  DocumentFile = &file;
  CurrentContext = &context;
  CurrentHostReader = &reader;
  context.lorebankHandle = lorebankHandle;
  context.listHandle = listHandle;
  context.firstRecord = firstRecord;
  context.recordCount = recordCount;
  context.messageProc = messageProc;
  context.progressProc = progressProc;
  context.callbackData = callbackData;
  context.reader = &reader;
  OutputDiscarded = false;
  // No pass bytes: messages of the writers are never delivered.
  context.levelPass = 0;
  context.fullPass = 0;
  context.linkKind = 0;
  context.auxFlag = 0;
  context.nestDepth = 0;

  int16_t status = WorkBufferAlloc(&context.workBuffer);
  if (status != 0) {
    EngineUnload();
    // The file was created by this call and holds nothing: it goes, so that
    // a retry is not refused for an existing output.
    char createdPath[kFilePathSize];
    std::memcpy(createdPath, file.path, sizeof createdPath);
    FileClose(&file, 0);
    FileDelete(createdPath);
    return status;
  }

  OutputBuffer output;
  OutputBufferInit(output);
  CurrentOutputBuffer = &output;
  context.textOn = 0;

  int16_t result = DocumentExport();

  reader.Attach(nullptr);
  WorkBufferFree(context.workBuffer);
  EngineUnload();
  if (OutputDiscarded || result == kExportOutputRefused) {
    // A writer that built no document, or one refused for a file beside the
    // output: the empty output goes too.
    char createdPath[kFilePathSize];
    std::memcpy(createdPath, file.path, sizeof createdPath);
    FileClose(&file, 0);
    FileDelete(createdPath);
    return result;
  }
  // The last buffered bytes of the output reach the disk here.
  if (FileClose(&file, 0) == kShortWriteStatus && result == 0) result = kShortWriteStatus;
  return result;
}
