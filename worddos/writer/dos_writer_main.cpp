// The writer main: the walk over the selected records, the open record's
// stream, the set-up of every piece of the writer and the four control
// codes.
#include <cstring>
#include <memory>

#include "engine/requests.h"
#include "export/export_shell.h"
#include "framework/filter_context.h"
#include "framework/qrx_stream.h"
#include "worddos/writer/dos_writer.h"

namespace lore {

using namespace dos_writer;

namespace {

constexpr uint16_t kTempMode = kFileModeReadWrite | kFileModeCreate;
constexpr uint16_t kDeleteOnClose = 1;
constexpr char kTempTemplate[] = "KAVRO???.TMP";
constexpr uint16_t kRecordOpenPlain = 0;
constexpr uint16_t kRecordClosePlain = 0;
constexpr uint8_t kTabByte = 9;
constexpr uint8_t kParagraphEnd[] = {13, 10};
constexpr uint8_t kLineBreakByte = 11;
constexpr uint8_t kPageBreakByte = 12;
constexpr uint16_t kHeaderVersionOffset = 116;
constexpr uint8_t kHeaderVersion = 3;

}  // namespace

DosWriter::DosWriter() {
  textTemp = &textFile_;
  footnoteTemp = &footnoteFile_;
  footnotes = &footnoteTable_;
  FileNew(&textFile_);
  FileNew(&footnoteFile_);
  FileNew(&charTemp_);
  FileNew(&paraTemp_);
}

int16_t DosWriter::HostByteGet(uint8_t& out) {
  if (readIndex_ >= readCount_) {
    const uint32_t record = CurrentContext ? CurrentContext->recordHandle : 0;
    uint16_t count = kHostReadSize;
    readIndex_ = 0;
    if (record == 0 || RecordRead(record, readBuffer_, &count) != 0) count = 0;
    readCount_ = count < kHostReadSize ? count : kHostReadSize;
    if (readCount_ == 0) return 1;
  }
  out = readBuffer_[readIndex_++];
  return 0;
}

// The temporaries go beside the output, where the export can certainly
// write: the output's folder, or the current one for a bare name.
bool DosWriter::TempCreate(BufferedFile& file, uint8_t* buffer) {
  if (FileCreateTemp(&file, kTempMode, tempDirectory_, kTempTemplate, kDeleteOnClose) != 0)
    return false;
  return FileBufferSet(&file, buffer, kFileBufferSize) == 0;
}

// Every piece of state starts afresh: nothing of an earlier export, however
// it ended, reaches this one.
int16_t DosWriter::WriterSetUp() {
  FilterContext& context = *CurrentContext;
  tokens.Reset();
  tokens.Install(kCodeTab, [](TokenWriter& w) { return static_cast<DosWriter&>(w).TabWrite(); });
  tokens.Install(kCodeParagraphEnd,
                 [](TokenWriter& w) { return static_cast<DosWriter&>(w).ParagraphEndWrite(); });
  tokens.Install(kCodeLineBreak,
                 [](TokenWriter& w) { return static_cast<DosWriter&>(w).LineBreakWrite(); });
  tokens.Install(kCodeBodyEnd,
                 [](TokenWriter& w) { return static_cast<DosWriter&>(w).PageBreakWrite(); });
  tokens.Install(kTokenSpan, SpanTokenHandle);
  tokens.Install(kTokenCharFormat,
                 [](TokenWriter& w) { return static_cast<DosWriter&>(w).CharTokenHandle(); });
  tokens.Install(kTokenParaFormat,
                 [](TokenWriter& w) { return static_cast<DosWriter&>(w).ParaTokenHandle(); });
  tokens.Install(kTokenLink,
                 [](TokenWriter& w) { return static_cast<DosWriter&>(w).LinkTokenHandle(); });
  tokens.Install(kTokenObject, TokenSkip);  // objects are not exported
  readIndex_ = 0;
  readCount_ = 0;

  // The folder part of the output's path, with its '/'.
  tempDirectory_[0] = '\0';
  const char* slash = std::strrchr(context.path, '/');
  if (slash) {
    const size_t n = static_cast<size_t>(slash - context.path) + 1;
    if (n < sizeof tempDirectory_) {
      std::memcpy(tempDirectory_, context.path, n);
      tempDirectory_[n] = '\0';
    }
  }

  header_.fill(0);
  StoreU16le(&header_[dos_header::kIdent], kDosIdent);
  StoreU16le(&header_[dos_header::kDocType], kDosTypeDocument);
  StoreU16le(&header_[dos_header::kTool], kDosTool);
  header_[kHeaderVersionOffset] = kHeaderVersion;

  footnoteTable_ = FootnoteTable{};
  textPosition = kTextStart;
  pendingRuns = kPendingParaRun | kPendingCharRun;

  // Character runs: the first run takes font code 16 at 12 points.
  charPage_ = DosPageBuilder{};
  pendingChars_.fill(0);
  pendingChars_[chp::kFont] = chp::kDefaultFontByte;
  pendingChars_[chp::kSize] = chp::kDefaultSize;
  baseChars_.fill(0);
  baseChars_[chp::kSize] = chp::kDefaultSize;

  // Paragraph runs and style slots.
  paraPage_ = DosPageBuilder{};
  WriterParaDefaults();
  pendingParaLength_ = 0;
  slots_.fill(StyleSlot{});
  styleCount_ = 0;

  if (!TempCreate(textFile_, textBuffer_) || !TempCreate(footnoteFile_, footnoteBuffer_) ||
      !TempCreate(charTemp_, charBuffer_) || !TempCreate(paraTemp_, paraBuffer_))
    return kShortWriteStatus;
  return 0;
}

// Every temporary is closed, and so deleted, on every way out.
void DosWriter::WriterClose() {
  for (BufferedFile* file : {&textFile_, &footnoteFile_, &charTemp_, &paraTemp_})
    FileClose(file, 0);
}

void DosWriter::RecordExport(uint32_t index) {
  FilterContext& context = *CurrentContext;
  // A failed lookup must not leave the previous record's name to export
  // again: the index is skipped.
  std::memset(context.recordName, 0, sizeof context.recordName);
  if (RecordListNameGet(context.listHandle, index, context.recordName) != 0) return;
  context.recordHandle = 0;
  if (RecordOpen(context.lorebankHandle, context.recordName, kRecordOpenPlain, nullptr, nullptr,
                 &context.recordHandle) != 0) {
    if (context.recordHandle != 0) RecordClose(context.recordHandle, kRecordClosePlain);
    context.recordHandle = 0;
    return;
  }
  readIndex_ = 0;
  readCount_ = 0;

  uint8_t byte = 0;
  while (ConversionStatus == 0 && HostByteGet(byte) == 0) HostByteDispatch(byte);
  // Every record ends its last paragraph.
  if (ConversionStatus == 0) ParagraphEndWrite();
  RecordClose(context.recordHandle, kRecordClosePlain);
  context.recordHandle = 0;
  readIndex_ = 0;
  readCount_ = 0;
}

int16_t DosWriter::DocumentExport() {
  FilterContext* context = CurrentContext;
  if (!context || !DocumentFile) return 0;
  output_ = DocumentFile;
  ConversionStatus = 0;
  ExportReaderAttach(this);

  int16_t result = WriterSetUp();
  bool cancelled = false;
  // The final call's answer changes nothing: the records are all written.
  if (result == 0) result = RecordsWalk(true, cancelled);

  if (result == 0 && !cancelled) result = FileAssemble();
  WriterClose();
  if (ConversionStatus != 0 && result == 0) result = ConversionStatus;
  // A cancelled export builds no document: the empty file it created goes.
  if (cancelled && result == 0) ExportOutputDiscard();
  ExportReaderAttach(nullptr);
  output_ = nullptr;
  return result;
}

// ---- Control codes ------------------------------------------------------------

void DosWriter::ControlBytesWrite(const uint8_t* bytes, uint16_t n) {
  PendingRunsClose();
  FileWrite(textTemp, bytes, n);
  textPosition += n;
}

// A paragraph end starts the next paragraph and its characters from the
// writer's defaults.
void DosWriter::PropertiesReset() {
  WriterParaDefaults();
  pendingChars_.fill(0);
  pendingChars_[chp::kSize] = chp::kDefaultSize;
}

int16_t DosWriter::TabWrite() {
  ControlBytesWrite(&kTabByte, 1);
  return 0;
}

int16_t DosWriter::ParagraphEndWrite() {
  PendingRunsClose();
  pendingRuns = static_cast<uint8_t>(pendingRuns | kPendingParaRun);
  FileWrite(textTemp, kParagraphEnd, sizeof kParagraphEnd);
  textPosition += sizeof kParagraphEnd;
  PropertiesReset();
  return 0;
}

int16_t DosWriter::LineBreakWrite() {
  ControlBytesWrite(&kLineBreakByte, 1);
  return 0;
}

// A page break also ends the paragraph.
int16_t DosWriter::PageBreakWrite() {
  PendingRunsClose();
  pendingRuns = static_cast<uint8_t>(pendingRuns | kPendingParaRun);
  FileWrite(textTemp, &kPageBreakByte, 1);
  ++textPosition;
  PropertiesReset();
  return 0;
}

int16_t DosDocumentExport() {
  auto writer = std::make_unique<DosWriter>();
  return writer->DocumentExport();
}

}  // namespace lore
