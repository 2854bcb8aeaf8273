// The plain-text writers: the records of the selection as one text file.
// TextExportWriter walks the selection, reads each record's stream 80 bytes
// at a time and drops every format token; the text of notes, popups, jump
// destinations and bookmarks is left out. AsciiWriter word-wraps paragraphs
// at 80 columns with a blank line between paragraphs and between records;
// the generic writer (plaintext/generic.h) writes the text unwrapped.
#pragma once

#include <cstddef>
#include <cstdint>

#include "export/token_table.h"

namespace lore {

// Bytes of record text asked for per RecordRead.
constexpr uint16_t kRecordReadSize = 80;
// Bytes of the engine work buffer that serve as the output file's buffer.
constexpr uint16_t kTextOutputBufferSize = 4000;

class TextExportWriter : public TokenWriter {
 public:
  TextExportWriter(const TextExportWriter&) = delete;
  TextExportWriter& operator=(const TextExportWriter&) = delete;

  // The writer main: 0 when done or cancelled, 2 after a short write.
  int16_t DocumentExport();

  int16_t HostByteGet(uint8_t& out) override;
  int16_t SpanBeginHandle() override;
  int16_t SpanEndHandle() override;

  uint8_t suppressCount() const { return suppressCount_; }

 protected:
  TextExportWriter();
  ~TextExportWriter() = default;

  // One byte of the record's stream: a code below 32 goes to the token
  // table, any other byte is text.
  virtual void TextByteWrite(uint8_t byte) = 0;
  // Resets the per-record state beyond the suppression count.
  virtual void RecordStart() {}
  // Written between two records.
  virtual void RecordSeparatorWrite() = 0;
  // Written after the last record's text.
  virtual void LastRecordEnd() {}

  // Writes to the output; false (and the short write kept) when it falls
  // short. Nothing is written after a short write.
  bool Emit(const void* data, size_t n);
  // Moves the output one byte back, over the space that ended the line.
  bool OutputStepBack();
  bool Suppressed() const { return suppressCount_ != 0; }

  TokenTable tokens_;

 private:
  // Reads a span's definition id and moves the suppression count when the
  // id names a note, popup, jump destination, bookmark or group.
  int16_t SpanRead(bool begin);
  void OutputBufferAttach();
  void OutputBufferDetach();
  void RecordExport(uint32_t index, bool last);

  uint8_t readBuffer_[kRecordReadSize] = {};
  uint16_t readCursor_ = 0;
  uint16_t readCount_ = 0;
  bool recordEnded_ = false;

  uint8_t suppressCount_ = 0;
  bool shortWrite_ = false;
  bool bufferAttached_ = false;
  uint8_t* workBufferPointer_ = nullptr;
};

// Paragraphs wrapped at 80 columns, tabs as eight spaces, a blank line after
// every paragraph and line break, page breaks as form feed, CR, LF.
class AsciiWriter final : public TextExportWriter {
 public:
  static constexpr uint16_t kLineWidth = 80;

  AsciiWriter();

 private:
  void TextByteWrite(uint8_t byte) override;
  void RecordStart() override;
  void RecordSeparatorWrite() override;
  void LastRecordEnd() override;

  int16_t WordCharWrite(uint8_t byte);
  int16_t TabWrite();
  int16_t ParagraphEndWrite();
  int16_t PageBreakWrite();
  int16_t LineEndWrite(const char* lineEnd, size_t n);
  void WordFlush();
  void LineWrap();

  uint16_t lineColumn_ = 0;
  char wordBuffer_[kLineWidth + 1] = {};
  uint16_t wordLength_ = 0;
};

// The ascii deliverable's writer main.
int16_t AsciiDocumentExport();

}  // namespace lore
