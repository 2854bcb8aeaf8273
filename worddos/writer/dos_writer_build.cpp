// The file build: the header's place, the main text, the footnote text, the
// character and paragraph pages and the footnote table, then the style
// sheet beside the document and the header over the document's start.
#include <cstring>

#include "framework/filter_context.h"
#include "worddos/writer/dos_writer.h"

namespace lore {

using namespace dos_writer;

namespace {

constexpr uint16_t kCopyPiece = 80;
// Usage 39, the footnote text, styled: where a reader finds each footnote's
// text.
constexpr uint8_t kFootnoteTextProperty = 0x4F;
constexpr size_t kPageAfterFootnotes[] = {22, 24, 26, 28, 118, 120, 122, 124};

uint32_t PagesOf(uint32_t bytes) { return (bytes + kDosPageSize - 1) / kDosPageSize; }

}  // namespace

void DosWriter::OutputPut(const void* data, size_t n) {
  if (n == 0) return;
  FileWrite(output_, data, static_cast<uint16_t>(n));
}

uint32_t DosWriter::OutputPosition() const { return FilePositionGet(output_); }

void DosWriter::HeaderWord(size_t offset, uint32_t value) {
  StoreU16le(&header_[offset], static_cast<uint16_t>(value));
}

void DosWriter::FileCopy(BufferedFile& from) {
  FileRewind(&from);
  uint8_t piece[kCopyPiece];
  for (;;) {
    const int32_t n = FileRead(&from, piece, kCopyPiece);
    if (n <= 0) break;
    OutputPut(piece, static_cast<size_t>(n));
  }
}

void DosWriter::ZeroPad() {
  static const uint8_t kZeros[kDosPageSize] = {};
  const uint32_t over = OutputPosition() % kDosPageSize;
  if (over != 0) OutputPut(kZeros, kDosPageSize - over);
}

// n + 1 twice, each note's reference and text positions (counted from the
// text's start), and the end of all text as the closing entry.
void DosWriter::FootnoteTableWrite(uint32_t mainEnd) {
  const uint8_t n = footnoteTable_.count;
  if (n == 0) return;
  uint8_t value[4];
  StoreU16le(value, static_cast<uint16_t>(n + 1));
  StoreU16le(value + 2, static_cast<uint16_t>(n + 1));
  OutputPut(value, 4);
  for (uint8_t i = 0; i < n; ++i) {
    StoreU32le(value, footnoteTable_.entries[i].referencePosition);
    OutputPut(value, 4);
    StoreU32le(value, footnoteTable_.entries[i].textPosition + mainEnd - kTextStart);
    OutputPut(value, 4);
  }
  StoreU32le(value, textPosition - kTextStart);
  OutputPut(value, 4);
  OutputPut(value, 4);
  ZeroPad();
}

int16_t DosWriter::FileAssemble() {
  // Every run boundary is set before anything is written, so that the size
  // of the document is known: one whose pages cannot be numbered in the
  // header's words is not written at all.
  const uint32_t mainEnd = textPosition;
  const uint32_t footnoteBytes = FilePositionGet(&footnoteFile_);
  FkpRunAdd(charPage_, nullptr, 0, false);
  if (footnoteTable_.count > 0) FkpRunAdd(paraPage_, &kFootnoteTextProperty, 1, true);
  textPosition = mainEnd + footnoteBytes;
  FkpRunAdd(charPage_, nullptr, 0, false);
  const uint32_t textEnd = textPosition;

  const uint64_t charPages = FilePositionGet(&charTemp_) / kDosPageSize + 1;
  const uint64_t paraPages = FilePositionGet(&paraTemp_) / kDosPageSize + 1;
  const uint32_t n = footnoteTable_.count;
  const uint64_t footnotePages = n == 0 ? 0 : PagesOf(4 + 8 * (n + 1));
  const uint64_t lastPage =
      static_cast<uint64_t>(PagesOf(textEnd)) + charPages + paraPages + footnotePages;
  if (textEnd < mainEnd || lastPage > kPagesMax) return kShortWriteStatus;

  static const uint8_t kZeros[kDosHeaderSize] = {};
  OutputPut(kZeros, kDosHeaderSize);
  FileCopy(textFile_);
  FileCopy(footnoteFile_);
  StoreU32le(&header_[dos_header::kTextEnd], textEnd);
  ZeroPad();
  PagesWrite(charPage_, charTemp_);
  HeaderWord(dos_header::kParaPage, OutputPosition() / kDosPageSize);
  PagesWrite(paraPage_, paraTemp_);
  HeaderWord(dos_header::kFootnotePage, OutputPosition() / kDosPageSize);
  FootnoteTableWrite(mainEnd);
  for (size_t offset : kPageAfterFootnotes) HeaderWord(offset, OutputPosition() / kDosPageSize);

  const int16_t sheet = StyleSheetWrite();
  FileWriteAt(output_, 0, header_.data(), kDosHeaderSize);
  if (ConversionStatus != 0) return ConversionStatus;
  return sheet;
}

}  // namespace lore
