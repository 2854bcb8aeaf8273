#include "plaintext/ascii_export.h"

#include <cstring>

#include "engine/requests.h"
#include "export/export_shell.h"
#include "framework/buffered_file.h"
#include "framework/filter_context.h"

namespace lore {

namespace {

constexpr uint16_t kRecordClosePlain = 0;
constexpr uint16_t kRecordOpenPlain = 0;
// Span ids are 1 to 4 bytes; a longer one names nothing.
constexpr uint32_t kSpanIdMaxBytes = 4;
// Definition kinds above this one (note, popup, jump destination, bookmark,
// and a group's -1 read unsigned) leave their text out.
constexpr uint16_t kLastWrittenKind = 3;
constexpr uint8_t kSuppressMax = 255;
constexpr int16_t kHandlerSuppressed = 1;

constexpr char kCrLf[] = "\r\n";
constexpr char kBlankLine[] = "\r\n\r\n";
constexpr char kPageBreak[] = "\f\r\n";

}  // namespace

// ---- TextExportWriter ------------------------------------------------------

TextExportWriter::TextExportWriter() {
  // Sub-code 0 opens a span; every other sub-code closes one.
  tokens_.Install(kTokenSpan, [](TokenWriter& writer) -> int16_t {
    uint8_t subCode = 0;
    if (writer.HostByteGet(subCode) != 0) return 0;
    return subCode == kSpanBegin ? writer.SpanBeginHandle() : writer.SpanEndHandle();
  });
}

int16_t TextExportWriter::HostByteGet(uint8_t& out) {
  if (recordEnded_) return 1;
  if (readCursor_ >= readCount_) {
    uint16_t count = kRecordReadSize;
    readCursor_ = 0;
    // A failed read ends the text: its count still holds the size asked for.
    int16_t status = RecordRead(CurrentContext->recordHandle, readBuffer_, &count);
    readCount_ = status == 0 ? (count < kRecordReadSize ? count : kRecordReadSize) : 0;
    if (readCount_ == 0) {
      recordEnded_ = true;
      return 1;
    }
  }
  out = readBuffer_[readCursor_++];
  return 0;
}

int16_t TextExportWriter::SpanBeginHandle() { return SpanRead(true); }
int16_t TextExportWriter::SpanEndHandle() { return SpanRead(false); }

int16_t TextExportWriter::SpanRead(bool begin) {
  uint8_t first = 0;
  if (HostByteGet(first) != 0) return 0;
  uint32_t length = first;
  if (first & kLongLengthFlag) {
    uint8_t second = 0;
    if (HostByteGet(second) != 0) return 0;
    length = (static_cast<uint32_t>(first & 0x7F) << 8) | second;
  }
  uint32_t id = 0;
  for (uint32_t i = 0; i < length; ++i) {
    uint8_t byte = 0;
    if (HostByteGet(byte) != 0) return 0;
    if (i < kSpanIdMaxBytes) id |= static_cast<uint32_t>(byte) << (8 * i);
  }
  if (length > kSpanIdMaxBytes) return 0;

  int16_t kind = 0;
  if (FieldInfoGet(CurrentContext->lorebankHandle, id, nullptr, &kind) != 0) return 0;
  if (static_cast<uint16_t>(kind) <= kLastWrittenKind) return 0;
  // The count stays within 0..255: an unbalanced end does not wrap round
  // and hide the rest of the record.
  if (begin) {
    if (suppressCount_ < kSuppressMax) ++suppressCount_;
  } else if (suppressCount_ > 0) {
    --suppressCount_;
  }
  return 0;
}

bool TextExportWriter::Emit(const void* data, size_t n) {
  if (shortWrite_) return false;
  if (n == 0) return true;
  if (!DocumentFile || n > UINT16_MAX ||
      FileWrite(DocumentFile, data, static_cast<uint16_t>(n)) < 0) {
    shortWrite_ = true;
    return false;
  }
  return true;
}

bool TextExportWriter::OutputStepBack() {
  if (shortWrite_) return false;
  if (!DocumentFile || FileSeek(DocumentFile, -1, kSeekCurrent) != 0) {
    shortWrite_ = true;
    return false;
  }
  return true;
}

void TextExportWriter::OutputBufferAttach() {
  if (!workBufferPointer_ || !DocumentFile) return;
  if (FileBufferSet(DocumentFile, workBufferPointer_, kTextOutputBufferSize) == 0)
    bufferAttached_ = true;
}

// The work buffer goes back to the engine before the shell closes the
// file: its last bytes are written now, and the file is left unbuffered.
void TextExportWriter::OutputBufferDetach() {
  if (!bufferAttached_) return;
  bufferAttached_ = false;
  if (FileSeek(DocumentFile, 0, kSeekCurrent) != 0) shortWrite_ = true;
  FileBufferSet(DocumentFile, nullptr, 0);
  FileSeek(DocumentFile, 0, kSeekEnd);
}

void TextExportWriter::RecordExport(uint32_t index, bool last) {
  FilterContext& context = *CurrentContext;
  // A failed name lookup leaves the previous record's name in the buffer:
  // that index is skipped rather than the previous record written twice.
  if (RecordListNameGet(context.listHandle, index, context.recordName) != 0) return;
  if (RecordOpen(context.lorebankHandle, context.recordName, kRecordOpenPlain, nullptr,
                 nullptr, &context.recordHandle) != 0) {
    // A Result word other than 0 refuses the record, but the engine may
    // have opened it all the same: what was opened is closed.
    if (context.recordHandle != 0) RecordClose(context.recordHandle, kRecordClosePlain);
    context.recordHandle = 0;
    return;
  }

  suppressCount_ = 0;
  readCursor_ = 0;
  readCount_ = 0;
  recordEnded_ = false;
  RecordStart();
  uint8_t byte = 0;
  while (!shortWrite_ && HostByteGet(byte) == 0) TextByteWrite(byte);

  if (!shortWrite_) {
    // A span left open ends with its record: the separator is written.
    suppressCount_ = 0;
    if (last)
      LastRecordEnd();
    else
      RecordSeparatorWrite();
  }
  RecordClose(context.recordHandle, kRecordClosePlain);
  context.recordHandle = 0;
}

int16_t TextExportWriter::DocumentExport() {
  FilterContext* context = CurrentContext;
  if (!context) return 0;
  ExportReaderAttach(this);

  void* locked = nullptr;
  workBufferPointer_ = nullptr;
  if (WorkBufferLock(context->workBuffer, &locked) == 0)
    workBufferPointer_ = static_cast<uint8_t*>(locked);
  OutputBufferAttach();

  const uint64_t first = context->firstRecord;
  const uint64_t count = context->recordCount;
  for (uint64_t done = 0; done < count && !shortWrite_; ++done) {
    const uint64_t index = first + done;
    if (index > UINT32_MAX) break;
    if (context->progressProc) {
      int16_t percent = static_cast<int16_t>(done * 100 / count);
      // A non-zero answer cancels: the export ends with 0.
      if (context->progressProc(context->callbackData, percent, static_cast<uint32_t>(done)) != 0)
        break;
    }
    RecordExport(static_cast<uint32_t>(index), done + 1 == count);
  }

  OutputBufferDetach();
  if (workBufferPointer_) WorkBufferUnlock(context->workBuffer);
  workBufferPointer_ = nullptr;
  ExportReaderAttach(nullptr);
  return shortWrite_ ? kShortWriteStatus : 0;
}

// ---- AsciiWriter -----------------------------------------------------------

AsciiWriter::AsciiWriter() {
  tokens_.Install(kCodeTab, [](TokenWriter& w) { return static_cast<AsciiWriter&>(w).TabWrite(); });
  tokens_.Install(kCodeParagraphEnd,
                  [](TokenWriter& w) { return static_cast<AsciiWriter&>(w).ParagraphEndWrite(); });
  // A line break inside a paragraph also becomes a blank line.
  tokens_.Install(kCodeLineBreak,
                  [](TokenWriter& w) { return static_cast<AsciiWriter&>(w).ParagraphEndWrite(); });
  tokens_.Install(kCodeBodyEnd,
                  [](TokenWriter& w) { return static_cast<AsciiWriter&>(w).PageBreakWrite(); });
}

void AsciiWriter::RecordStart() {
  lineColumn_ = 0;
  wordLength_ = 0;
}

void AsciiWriter::TextByteWrite(uint8_t byte) {
  if (byte < kFirstTextByte)
    tokens_.Dispatch(byte, *this);
  else
    WordCharWrite(byte);
  LineWrap();
}

void AsciiWriter::LineWrap() {
  if (lineColumn_ < kLineWidth) return;
  if (wordLength_ == lineColumn_) {
    // One unbroken word fills the line: it is broken before its last byte.
    Emit(wordBuffer_, static_cast<size_t>(wordLength_ - 1));
    Emit(kCrLf, 2);
    wordBuffer_[0] = wordBuffer_[wordLength_ - 1];
    wordLength_ = 1;
    lineColumn_ = 1;
    return;
  }
  // The line's last written byte is the space after its last complete word:
  // the line end takes its place and the pending word begins the next line.
  if (OutputStepBack()) Emit(kCrLf, 2);
  lineColumn_ = wordLength_;
}

int16_t AsciiWriter::WordCharWrite(uint8_t byte) {
  if (Suppressed()) return kHandlerSuppressed;
  if (byte == ' ') {
    WordFlush();
    Emit(" ", 1);
  } else if (wordLength_ < kLineWidth) {
    wordBuffer_[wordLength_++] = static_cast<char>(byte);
  }
  ++lineColumn_;
  return 0;
}

void AsciiWriter::WordFlush() {
  Emit(wordBuffer_, wordLength_);
  wordLength_ = 0;
}

int16_t AsciiWriter::TabWrite() {
  if (Suppressed()) return kHandlerSuppressed;
  for (int i = 0; i < 8; ++i) TextByteWrite(' ');
  return 0;
}

int16_t AsciiWriter::ParagraphEndWrite() { return LineEndWrite(kBlankLine, sizeof kBlankLine - 1); }

int16_t AsciiWriter::PageBreakWrite() { return LineEndWrite(kPageBreak, sizeof kPageBreak - 1); }

// The pending word, then the line end; the next line starts empty.
int16_t AsciiWriter::LineEndWrite(const char* lineEnd, size_t n) {
  if (Suppressed()) return kHandlerSuppressed;
  WordFlush();
  Emit(lineEnd, n);
  lineColumn_ = 0;
  return 0;
}

void AsciiWriter::RecordSeparatorWrite() { ParagraphEndWrite(); }

// The last record ends with its pending word and no line end.
void AsciiWriter::LastRecordEnd() { WordFlush(); }

int16_t AsciiDocumentExport() {
  AsciiWriter writer;
  return writer.DocumentExport();
}

}  // namespace lore
