#include "wordperfect/wp_import.h"

#include "framework/buffered_file.h"
#include "framework/filter_context.h"
#include "framework/output_buffer.h"
#include "engine/requests.h"
#include "wordperfect/wp_file_source.h"
#include "wordperfect/wp_pass_setup.h"

namespace lore {

int16_t WpHeaderCheck(WpReader& r) {
  r.headerValid = 0;
  uint8_t bytes[kWpHeaderSize] = {};
  const size_t got = r.input.ReadAt(0, bytes, sizeof bytes) ? sizeof bytes : 0;
  WpHeader header;
  int16_t status = WpHeaderParse(bytes, got, r.input.size(), header);
  if (status != kWpHeaderOk) return status;
  r.header = header;
  // A document area that begins inside the prefix cannot be read.
  WpPrefix probe;
  status = WpPrefixRead(r.input, r.header, probe);
  if (status != 0) return status;
  r.headerValid = 1;
  return 0;
}

int16_t WpBodyPass(WpReader& r) {
  if (!r.headerValid) return 1;
  FilterContext* ctx = CurrentContext;
  r.stepsLeft = kWpStepsPerByte * r.fileSize() + kWpStepAllowance;
  r.position = r.header.bodyStart;
  WpRecordStart(r);
  const WpPrefix& prefix = r.conv.prefix;
  if (r.conv.stopCode == 0 && prefix.initialCodesLength != 0)
    WpRangeRun(r, prefix.initialCodesPos, prefix.initialCodesPos + prefix.initialCodesLength);
  if (r.conv.stopCode == 0) {
    const uint64_t size = r.fileSize();
    WpRangeRun(r, r.header.bodyStart, size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(size));
  }
  if (ctx && ctx->textOn) {
    WpRecordTailWrite(r);
    OutputFlush();
    if (RecordClose(ctx->recordHandle, 0) != 0) {
      r.conv.engineFailed = true;
      r.conv.recordUnclosed = true;
      r.conv.unclosedRecord = ctx->recordHandle;
    }
    ctx->textOn = 0;
  }
  // A record the engine would not close is asked once more, so that the
  // conversion leaves nothing open when the engine can close it at all.
  if (r.conv.recordUnclosed) {
    RecordClose(r.conv.unclosedRecord, 0);
    r.conv.recordUnclosed = false;
  }
  return 0;
}

int16_t WpDocumentImport() {
  FilterContext* ctx = CurrentContext;
  if (!ctx) return 1;
  BufferedFile file;
  FileNew(&file);
  // A failed open shows as a header that cannot be read.
  FileOpen(&file, kFileModeShared, ctx->path);
  BufferedFile* const savedFile = DocumentFile;
  WpReader* const savedReader = CurrentReader;
  DocumentFile = &file;
  WpFileSource source(file);
  WpInput input(source);
  WpReader reader(input);
  CurrentReader = &reader;

  int16_t result = WpHeaderCheck(reader);
  if (result == 0) {
    if (ctx->levelPass) WpLevelsDefine(reader);
    bool engineFailed = false;
    // The full pass first, then the text pass, when both are asked for.
    for (const bool full : {true, false}) {
      if (!(full ? ctx->fullPass : ctx->textPass)) continue;
      WpPassSetUp(reader);
      WpBodyPass(reader);
      engineFailed = engineFailed || reader.conv.engineFailed;
    }
    // A pass that the engine cut short leaves a partial conversion.
    if (engineFailed) result = 2;
  }

  CurrentReader = savedReader;
  DocumentFile = savedFile;
  FileClose(&file, 0);
  return result;
}

}  // namespace lore
