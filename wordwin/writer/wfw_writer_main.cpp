// The writer main: the walk over the selected records, the open record's
// stream and the set-up of every piece of the writer.
#include <cstring>
#include <memory>

#include "engine/requests.h"
#include "export/export_shell.h"
#include "framework/filter_context.h"
#include "framework/qrx_stream.h"
#include "wordwin/writer/wfw_writer.h"

namespace lore {

namespace {

constexpr uint16_t kClassFont = 3;

// The order must match kReservedFontNames in the file build, which names a reserved slot by its
// index.
constexpr const char* kReservedFonts[kReservedFontSlots] = {"Times New Roman", "Symbol",
                                                            "Helvetica"};

}  // namespace

// The pointers lead to the writer's own members, so a writer must not be copied or moved. FileNew
// prepares all six files because WriterClose closes them even if WriterInit stopped before
// creating some.
WfwWriter::WfwWriter() {
  textTemp = &textFile_;
  footnoteTemp = &footnoteFile_;
  footnotes = &footnoteTable_;
  FileNew(&textFile_);
  FileNew(&footnoteFile_);
  FileNew(&charTemp_);
  FileNew(&paraTemp_);
  FileNew(&styleTemp_);
  FileNew(&pictureTemp_);
}

// Sets up the writer before the first record. A temporary that cannot be created ends it with
// kShortWriteStatus; what was opened by then is left to WriterClose.
int16_t WfwWriter::WriterInit() {
  FilterContext& context = *CurrentContext;
  tokens.Reset();
  HostReadReset();

  fontSlots_.fill(0);
  fontReserved_.fill(false);
  for (size_t slot = 0; slot < kReservedFontSlots; ++slot) {
    uint32_t id = 0;
    if (ResourceFind(context.lorebankHandle, kReservedFonts[slot], kClassFont, &id) != 0 ||
        id == 0) {
      id = 0;
      // The slot stays taken though the lorebank lacks the font: FontSlotGet passes over it, and
      // FontTableWrite uses the built-in name.
      fontReserved_[slot] = true;
    }
    fontSlots_[slot] = id;
  }
  fontCount_ = kReservedFontSlots;

  // The casts hold because these handlers go into this writer's own token table, after the reset
  // above.
  tokens.Install(kCodeTab, [](TokenWriter& w) { return static_cast<WfwWriter&>(w).TabHandle(); });
  tokens.Install(kCodeParagraphEnd,
                 [](TokenWriter& w) { return static_cast<WfwWriter&>(w).ParaEndHandle(); });
  tokens.Install(kCodeLineBreak,
                 [](TokenWriter& w) { return static_cast<WfwWriter&>(w).LineBreakHandle(); });
  tokens.Install(kCodeBodyEnd,
                 [](TokenWriter& w) { return static_cast<WfwWriter&>(w).PageBreakHandle(); });
  tokens.Install(kTokenSpan, SpanTokenHandle);
  tokens.Install(kTokenCharFormat,
                 [](TokenWriter& w) { return static_cast<WfwWriter&>(w).CharFormatHandle(); });
  tokens.Install(kTokenParaFormat,
                 [](TokenWriter& w) { return static_cast<WfwWriter&>(w).ParaFormatHandle(); });
  tokens.Install(kTokenLink,
                 [](TokenWriter& w) { return static_cast<WfwWriter&>(w).LinkTokenHandle(); });
  tokens.Install(kTokenObject,
                 [](TokenWriter& w) { return static_cast<WfwWriter&>(w).ObjectTokenHandle(); });

  TempDirectorySet(context.path);
  if (!TempCreate(textFile_, "KAVRO???.TMP", textBuffer_, kFileBufferSize) ||
      !TempCreate(footnoteFile_, "KAVRO???.TMP", footnoteBuffer_, kFileBufferSize))
    return kShortWriteStatus;

  // Fields that neither this block nor FileBuild sets stay 0 in the file.
  fib_.fill(0);
  StoreU16le(&fib_[wfw::fib::kMagic], wfw::kFibMagic);
  StoreU16le(&fib_[wfw::fib::kVersion], wfw::kFibVersion);
  StoreU16le(&fib_[wfw::fib::kProduct], wfw::kFibProduct);
  StoreU16le(&fib_[wfw::fib::kLanguage], wfw::kFibLanguage);
  StoreU32le(&fib_[wfw::fib::kFcMin], wfw::kTextStart);

  footnoteTable_.count = 0;
  // Counts file positions, not characters: the first text byte lies at 0x180, after the header
  // area, so the property pages can be copied to the output unchanged.
  textPosition = wfw::kTextStart;
  pendingRuns = 0;

  // Character pages.
  if (!TempCreate(charTemp_, "KAVRO???.TMP", charBuffer_, kFileBufferSize))
    return kShortWriteStatus;
  FkpPageReset(charPage_);
  // Makes the first text due a run of its own, starting at kTextStart.
  pendingRuns = static_cast<uint8_t>(pendingRuns | kPendingCharRun);
  charPageCount_ = 0;
  currentChp_.fill(0);
  styleChp_.fill(0);
  savedChp_.fill(0);
  inCharStyle_ = false;

  // Paragraph pages.
  if (!TempCreate(paraTemp_, "KAVRO???.TMP", paraBuffer_, kFileBufferSize))
    return kShortWriteStatus;
  FkpPageReset(paraPage_);
  paraPageCount_ = 0;
  pendingRuns = static_cast<uint8_t>((pendingRuns | kPendingParaRun) & ~kPendingPapx);
  papxLength_ = 0;
  currentStc_ = 0;

  if (!TempCreate(styleTemp_, "KAVRO???.TMP", styleBuffer_, kFileBufferSize) ||
      !TempCreate(pictureTemp_, "KAVRO???.PIC", pictureBuffer_, kFileBufferSize))
    return kShortWriteStatus;
  StylesInit();
  return 0;
}

// Every temporary is closed, and so deleted, on every way out.
void WfwWriter::WriterClose() {
  for (BufferedFile* file :
       {&textFile_, &footnoteFile_, &charTemp_, &paraTemp_, &styleTemp_, &pictureTemp_})
    FileClose(file, 0);
}

void WfwWriter::RecordExport(uint32_t index) {
  FilterContext& context = *CurrentContext;
  // A failed lookup or open skips the index.
  if (!RecordOpenAt(index)) return;

  uint32_t levelId = 0;
  // A failed lookup counts as level 0, so RecordStyleApply still runs for the record.
  if (RecordLevelGet(context.lorebankHandle, context.recordName, &levelId) != 0) levelId = 0;
  RecordStyleApply(levelId);

  uint8_t byte = 0;
  while (ConversionStatus == 0 && HostByteGet(byte) == 0) HostByteDispatch(byte);
  // Ends the record's last paragraph, so the next record does not run on in it; skipped once the
  // conversion has failed.
  if (ConversionStatus == 0) ParaEndHandle();
  RecordDone();
}

// Runs set-up, the record walk and the file build in turn, each only if the step before succeeded.
// Clean-up follows on every path past the first check. The output file is borrowed and not closed
// here.
int16_t WfwWriter::DocumentExport() {
  FilterContext* context = CurrentContext;
  if (!context || !DocumentFile) return 0;
  output_ = DocumentFile;
  ConversionStatus = 0;
  ExportReaderAttach(this);

  int16_t result = WriterInit();
  bool cancelled = false;
  if (result == 0) result = RecordsWalk(false, cancelled);

  if (result == 0 && !cancelled) {
    FileBuild();
    if (ConversionStatus != 0) result = ConversionStatus;
  }
  // Must follow FileBuild, which still reads the temporaries.
  WriterClose();
  // A status set during the walk is reported even if the walk itself returned 0.
  if (ConversionStatus != 0 && result == 0) result = ConversionStatus;
  // A cancelled export builds no document: the empty file it created goes.
  if (cancelled && result == 0) ExportOutputDiscard();
  ExportReaderAttach(nullptr);
  output_ = nullptr;
  return result;
}

// The writer holds its file buffers and property pages as members, so it is created on the heap
// and not on the stack.
int16_t WfwDocumentExport() {
  auto writer = std::make_unique<WfwWriter>();
  return writer->DocumentExport();
}

}  // namespace lore
