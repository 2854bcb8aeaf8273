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

constexpr char kTempTemplate[] = "KAVRO???.TMP";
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
  HostReadReset();

  TempDirectorySet(context.path);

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

  if (!TempCreate(textFile_, kTempTemplate, textBuffer_, kFileBufferSize) ||
      !TempCreate(footnoteFile_, kTempTemplate, footnoteBuffer_, kFileBufferSize) ||
      !TempCreate(charTemp_, kTempTemplate, charBuffer_, kFileBufferSize) ||
      !TempCreate(paraTemp_, kTempTemplate, paraBuffer_, kFileBufferSize))
    return kShortWriteStatus;
  return 0;
}

// Every temporary is closed, and so deleted, on every way out.
void DosWriter::WriterClose() {
  for (BufferedFile* file : {&textFile_, &footnoteFile_, &charTemp_, &paraTemp_})
    FileClose(file, 0);
}

void DosWriter::RecordExport(uint32_t index) {
  // A failed lookup or open skips the index.
  if (!RecordOpenAt(index)) return;

  uint8_t byte = 0;
  while (ConversionStatus == 0 && HostByteGet(byte) == 0) HostByteDispatch(byte);
  // Every record ends its last paragraph.
  if (ConversionStatus == 0) ParagraphEndWrite();
  RecordDone();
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
