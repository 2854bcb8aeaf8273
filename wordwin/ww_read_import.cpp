/*
 * Runs a whole import: opens the source, validates its header, defines levels if asked, then
 * converts the text once for each requested pass. The reader state is shared by the passes and
 * reset before each one. DocumentFile points at the local file only while the import runs.
 */
#include "wordwin/ww_read_import.h"

#include <memory>

#include "framework/buffered_file.h"
#include "framework/filter_context.h"
#include "framework/import_shell.h"
#include "wordwin/ww_read_styles.h"
#include "wordwin/ww_read_text.h"

namespace lore {

int16_t WfwHeaderRead(WfwReader& r) {
  r.headerValid = false;
  uint8_t bytes[kFibSize] = {};
  const uint32_t size = FileSizeGet(r.input);
  // A partial read counts as no bytes at all, so WfwFibParse reports a file shorter than the block
  // as unreadable.
  const size_t got = FileReadAt(r.input, 0, bytes, sizeof bytes) == static_cast<int32_t>(sizeof bytes) ? sizeof bytes : 0;
  const int16_t status = WfwFibParse(bytes, got, size, r.fib);
  if (status != kFibOk) return status;
  r.documentEnd = r.fib.Long(fib::kTextEnd);
  r.headerValid = true;
  return 0;
}

int16_t WfwDocumentImport() {
  FilterContext* ctx = CurrentContext;
  if (!ctx) return kImportRefused;
  BufferedFile file;
  FileNew(&file);
  if (FileOpen(&file, kFileModeShared, ctx->path) != 0) return kImportReadFailure;
  uint8_t buffer[kWfwInputBufferSize];
  FileBufferSet(&file, buffer, sizeof buffer);
  BufferedFile* const savedFile = DocumentFile;
  DocumentFile = &file;
  auto reader = std::make_unique<WfwReader>();
  WfwReader& r = *reader;
  r.input = &file;

  int16_t result = WfwHeaderRead(r);
  if (result == 0) {
    if (ctx->levelPass) WfwLevelsDefine(r);
    bool engineFailed = false;
    // The full pass first, then the text pass, when both are asked for.
    for (const bool full : {true, false}) {
      if (!(full ? ctx->fullPass : ctx->textPass)) continue;
      r.PassReset();
      ctx->paraPending = 0;
      // A second handle on the same source, reopened for each pass, lets tables be read without
      // moving the text position of r.input.
      FileNew(&r.pageFile);
      FileOpen(&r.pageFile, kFileModeShared, ctx->path);
      WfwStylesRead(r);
      WfwTextConvert(r);
      FileClose(&r.pageFile, 0);
      engineFailed = engineFailed || r.engineFailed;
    }
    if (engineFailed) result = kImportReadFailure;
  }

  // Restored before the close, because the file and its buffer are locals that end with this call.
  DocumentFile = savedFile;
  FileClose(&file, 0);
  return result;
}

}  // namespace lore
