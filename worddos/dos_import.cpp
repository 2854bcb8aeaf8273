// The import main: the document opened twice, the header checked, the
// passes run in the order levels, full, text.
#include "worddos/dos_import.h"

#include "framework/buffered_file.h"
#include "framework/filter_context.h"
#include "framework/messages.h"
#include "framework/output_buffer.h"

namespace lore {
namespace {

constexpr uint16_t kTextBufferSize = 4096;
// Page reads a pass may make per page of the file, beyond a fixed allowance.
constexpr uint64_t kPageReadsPerPage = 16;
constexpr uint64_t kPageReadAllowance = 4096;

void PassRun(DosReader& r) {
  r.PassReset();
  DosStylesDefine(r);
  DosTextPass(r);
}

}  // namespace

void DosReader::PassReset() {
  styles.Reset();
  currentChar = DosCharProps{};
  currentCharStyle = 0;
  currentParaStyle = kUsageStandard;
  mainTextEnd = header.textEnd;
  recordOpen = false;
  headKind = kHeadNone;
  headSink.cut = false;
  savedStream = nullptr;
  inFootnote = false;
  suppressed = false;
  paragraphCounter = 0;
  convertEnd = header.textEnd;
  stopStatus = 0;
  engineFailed = false;
  recordUnclosed = false;
  unclosedRecord = 0;
  pageReadsLeft = kPageReadsPerPage * DosPageCeil(header.fileSize) + kPageReadAllowance;
  CharFormatInit(scratch);
  scratch.presence = 0;
  ParaFormatInit(para);
  ParaFormatInit(border);
}

int16_t DosHeaderCheck(DosReader& r) {
  r.headerValid = false;
  uint8_t bytes[kDosHeaderSize] = {};
  if (FileReadAt(r.text, 0, bytes, sizeof bytes) != static_cast<int32_t>(sizeof bytes)) return kDosHeaderUnreadable;
  const int16_t status = DosHeaderParse(bytes, sizeof bytes, FileSizeGet(r.text), r.header);
  if (status != kDosHeaderOk) return status;
  r.headerValid = true;
  return 0;
}

int16_t DosDocumentImport() {
  FilterContext* ctx = CurrentContext;
  if (!ctx) return 1;
  ConversionStatus = 0;
  uint8_t textBuffer[kTextBufferSize];
  BufferedFile text;
  BufferedFile pages;
  FileNew(&text);
  FileNew(&pages);
  // A failed open shows as a header that cannot be read.
  FileOpen(&text, kFileModeShared, ctx->path);
  FileBufferSet(&text, textBuffer, kTextBufferSize);
  const bool textWanted = ctx->textPass || ctx->fullPass;
  if (textWanted) FileOpen(&pages, kFileModeShared, ctx->path);
  BufferedFile* const savedFile = DocumentFile;
  DocumentFile = &text;

  DosReader reader;
  reader.text = &text;
  reader.pages = &pages;
  int16_t result = DosHeaderCheck(reader);
  if (result == 0) {
    reader.PassReset();
    if (ctx->levelPass) DosLevelsDefine(reader);
    bool engineFailed = false;
    int16_t stop = 0;
    for (const bool full : {true, false}) {
      if (!(full ? ctx->fullPass : ctx->textPass)) continue;
      PassRun(reader);
      engineFailed = engineFailed || reader.engineFailed;
      if (stop == 0) stop = reader.stopStatus;
    }
    if (stop != 0) MessageReportFormat("Error # %i.", static_cast<int>(stop));
    // A pass the engine cut short is a failed conversion; a cancel is not.
    if (engineFailed) result = 2;
  }

  DocumentFile = savedFile;
  FileClose(&pages, 0);
  FileClose(&text, 0);
  return result;
}

}  // namespace lore
