// The file build: the document assembled from the temporaries, the tables
// after the property pages, and the file information block written last
// over the document's start.
#include <cstring>

#include "engine/requests.h"
#include "framework/filter_context.h"
#include "wordwin/writer/wfw_writer.h"

namespace lore {

using namespace wfw;

namespace {

constexpr uint16_t kCopyPiece = 80;
constexpr uint32_t kPictureAlign = 4;
constexpr uint8_t kLastParagraphEnd[] = {13, 10};
constexpr uint32_t kLastParagraphEndSize = sizeof kLastParagraphEnd;
constexpr uint8_t kSectionDescriptor[] = {0x0C, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
constexpr uint16_t kSectionTableSize = 14;
constexpr uint16_t kFootnoteFlag = 1;
// Document properties and associated strings, as every document has them.
constexpr size_t kDopSize = 52;
constexpr size_t kDopFlags = 2;
constexpr uint8_t kDopFlagsValue = 0x02;
constexpr size_t kDopMeasure = 10;
constexpr uint16_t kDopMeasureValue = 0x02D0;
constexpr size_t kAssocSize = 19;
constexpr uint8_t kAssocCount = 0x13;
// A bin table's length is a word: n + 1 positions of 4 bytes and n page
// numbers of 2.
constexpr uint32_t kBinTableMax = 0xFFFF;
constexpr char kRomanFont[] = "Roman";
constexpr const char* kReservedFontNames[kReservedFontSlots] = {"Times New Roman", "Symbol",
                                                                "Helvetica"};

}  // namespace

void WfwWriter::OutputPut(const void* data, size_t n) {
  if (n == 0) return;
  FileWrite(output_, data, static_cast<uint16_t>(n));
}

uint32_t WfwWriter::OutputPosition() const { return FilePositionGet(output_); }

void WfwWriter::FibLong(size_t offset, uint32_t value) { StoreU32le(&fib_[offset], value); }

void WfwWriter::FibWord(size_t offset, uint32_t value) {
  StoreU16le(&fib_[offset], static_cast<uint16_t>(value > 0xFFFF ? 0xFFFF : value));
}

void WfwWriter::FileCopy(BufferedFile& from) {
  FileRewind(&from);
  uint8_t piece[kCopyPiece];
  for (;;) {
    const int32_t n = FileRead(&from, piece, kCopyPiece);
    if (n <= 0) break;
    OutputPut(piece, static_cast<size_t>(n));
    if (&from == &footnoteFile_) textPosition += static_cast<uint32_t>(n);
  }
}

void WfwWriter::ZeroPad(uint32_t multiple) {
  static const uint8_t kZeros[kFkpSize] = {};
  const uint32_t over = OutputPosition() % multiple;
  if (over != 0) OutputPut(kZeros, multiple - over);
}

void WfwWriter::FootnoteTablesWrite(uint32_t textEnd, uint32_t ccpText, uint32_t ccpFtn) {
  const uint8_t n = footnoteTable_.count;
  uint8_t value[4];
  if (n == 0) {
    FibLong(fib::kFndRef, OutputPosition());
    FibLong(fib::kFndTxt, OutputPosition());
    return;
  }
  // References: each note's reference character, the end, a flag word each.
  const uint32_t refStart = OutputPosition();
  for (uint8_t i = 0; i < n; ++i) {
    StoreU32le(value, footnoteTable_.entries[i].referencePosition);
    OutputPut(value, 4);
  }
  StoreU32le(value, textEnd - kTextStart);
  OutputPut(value, 4);
  for (uint8_t i = 0; i < n; ++i) {
    StoreU16le(value, kFootnoteFlag);
    OutputPut(value, 2);
  }
  FibLong(fib::kFndRef, refStart);
  FibWord(fib::kCbFndRef, OutputPosition() - refStart);

  // Texts: each note's start, the end of the last note, then the end of
  // the footnote text with the document's closing paragraph end.
  const uint32_t textStart = OutputPosition();
  for (uint8_t i = 0; i < n; ++i) {
    StoreU32le(value, footnoteTable_.entries[i].textPosition);
    OutputPut(value, 4);
  }
  StoreU32le(value, ccpFtn);
  OutputPut(value, 4);
  StoreU32le(value, textEnd - kTextStart - ccpText);
  OutputPut(value, 4);
  FibLong(fib::kFndTxt, textStart);
  FibWord(fib::kCbFndTxt, OutputPosition() - textStart);
}

// Each page's first position, the end of the text, then each page's number.
// A table too long for its length word is written with one entry, from
// which readers rebuild the page list out of the FIB's page counts.
void WfwWriter::BinTableWrite(BufferedFile& pages, uint32_t pageCount, uint32_t firstPage,
                              uint32_t textEnd, size_t fcField, size_t cbField) {
  const uint32_t start = OutputPosition();
  uint8_t value[4];
  const bool complete = pageCount > 0 && 6u * pageCount + 4u <= kBinTableMax;
  if (complete) {
    for (uint32_t i = 0; i < pageCount; ++i) {
      uint8_t first[4] = {};
      FileReadAt(&pages, i * static_cast<uint32_t>(kFkpSize), first, 4);
      OutputPut(first, 4);
    }
    FileSeek(output_, 0, kSeekEnd);
  } else {
    StoreU32le(value, kTextStart);
    OutputPut(value, 4);
  }
  StoreU32le(value, textEnd);
  OutputPut(value, 4);
  const uint32_t entries = complete ? pageCount : 1;
  for (uint32_t i = 0; i < entries; ++i) {
    StoreU16le(value, static_cast<uint16_t>(firstPage + i));
    OutputPut(value, 2);
  }
  FibLong(fcField, start);
  FibWord(cbField, OutputPosition() - start);
}

void WfwWriter::FontTableWrite() {
  const uint32_t start = OutputPosition();
  const uint8_t zero[2] = {0, 0};
  OutputPut(zero, 2);
  for (uint16_t slot = 0; slot < fontCount_; ++slot) {
    char name[kLinkNameSize] = {};
    if (fontReserved_[slot] ||
        ResourceNameGet(CurrentContext->lorebankHandle, fontSlots_[slot], name, nullptr) != 0) {
      const char* fallback = slot < kReservedFontSlots ? kReservedFontNames[slot] : kRomanFont;
      std::strncpy(name, fallback, sizeof name - 1);
    }
    name[kNameCharsMax] = '\0';
    const size_t n = std::strlen(name);
    const uint8_t head[3] = {static_cast<uint8_t>(n + 3), 0, 0};
    OutputPut(head, sizeof head);
    OutputPut(name, n + 1);
  }
  const uint32_t length = OutputPosition() - start;
  uint8_t lengthWord[2];
  StoreU16le(lengthWord, static_cast<uint16_t>(length));
  FileWriteAt(output_, start, lengthWord, 2);
  FileSeek(output_, 0, kSeekEnd);
  FibLong(fib::kFontsBefore, start);
  FibLong(fib::kFonts, start);
  FibWord(fib::kCbFonts, length);
}

void WfwWriter::FileBuild() {
  if (FileBufferSet(output_, outputBuffer_, kFileBufferSize) != 0) {
    ConversionStatus = kShortWriteStatus;
    return;
  }
  static const uint8_t kHeaderArea[kTextStart] = {};
  OutputPut(kHeaderArea, sizeof kHeaderArea);

  // The main text, then the footnote text in the same stream.
  FileCopy(textFile_);
  const uint32_t ccpText = OutputPosition() - kTextStart;
  FibLong(fib::kCcpText, ccpText);
  // The footnote text starts runs of its own, in the first style.
  const uint8_t firstStylePapx[kPapxHead] = {};
  FkpRunAdd(charPage_, nullptr, 0, false);
  FkpRunAdd(paraPage_, firstStylePapx, kPapxHead, true);
  FileCopy(footnoteFile_);
  FkpRunAdd(charPage_, nullptr, 0, false);
  OutputPut(kLastParagraphEnd, sizeof kLastParagraphEnd);
  textPosition += kLastParagraphEndSize;
  const uint32_t textEnd = OutputPosition();
  const uint32_t ccpFtn = textEnd - kTextStart - ccpText - kLastParagraphEndSize;
  FibLong(fib::kCcpFtn, ccpFtn);
  FibLong(fib::kFcMac, textEnd);

  ZeroPad(kPictureAlign);
  const uint32_t pictureBase = OutputPosition();
  FileCopy(pictureTemp_);
  ZeroPad(kFkpSize);
  const uint32_t pageBase = OutputPosition();
  const uint32_t firstCharPage = pageBase / kFkpSize;
  FibWord(fib::kPnChpFirst, firstCharPage);

  const uint32_t charPages = PagesCopy(charPage_, charTemp_);
  const uint32_t firstParaPage = OutputPosition() / kFkpSize;
  FibWord(fib::kPnPapFirst, firstParaPage);
  FibWord(fib::kCpnBteChp, firstParaPage - firstCharPage);

  // Each picture's character run learns where its picture lies.
  for (int i = pictureCount_ - 1; i >= 0; --i) {
    uint8_t position[4];
    StoreU32le(position, pictureBase + pictures_[i].offset);
    FileWriteAt(output_, pageBase + pictures_[i].fixup, position, 4);
  }
  FileSeek(output_, 0, kSeekEnd);

  const uint32_t paraPages = PagesCopy(paraPage_, paraTemp_);
  FibWord(fib::kCpnBtePap, OutputPosition() / kFkpSize - firstParaPage);

  const uint32_t styleStart = OutputPosition();
  StyleSheetWrite();
  FibLong(fib::kStshf, styleStart);
  FibLong(fib::kStshfOrig, styleStart);
  FibWord(fib::kCbStshf, OutputPosition() - styleStart);
  FibWord(fib::kCbStshfOrig, OutputPosition() - styleStart);

  FootnoteTablesWrite(textEnd, ccpText, ccpFtn);

  const uint32_t sectionStart = OutputPosition();
  uint8_t value[4] = {};
  OutputPut(value, 4);
  StoreU32le(value, textEnd - kTextStart);
  OutputPut(value, 4);
  OutputPut(kSectionDescriptor, sizeof kSectionDescriptor);
  FibLong(fib::kAndRef, sectionStart);
  FibLong(fib::kAndTxt, sectionStart);
  FibLong(fib::kSed, sectionStart);
  FibWord(fib::kCbSed, kSectionTableSize);

  const uint32_t charBinStart = OutputPosition();
  for (size_t at = fib::kBteChpFirst; at < fib::kBteChp; at += fib::kFieldStep)
    FibLong(at, charBinStart);
  BinTableWrite(charTemp_, charPages, firstCharPage, textEnd, fib::kBteChp, fib::kCbBteChp);
  BinTableWrite(paraTemp_, paraPages, firstParaPage, textEnd, fib::kBtePap, fib::kCbBtePap);

  FontTableWrite();

  uint8_t dop[kDopSize] = {};
  dop[kDopFlags] = kDopFlagsValue;
  StoreU16le(dop + kDopMeasure, kDopMeasureValue);
  const uint32_t dopStart = OutputPosition();
  OutputPut(dop, sizeof dop);
  for (size_t at = fib::kDopFirst; at <= fib::kDop; at += fib::kFieldStep) FibLong(at, dopStart);
  FibWord(fib::kCbDop, kDopSize);

  uint8_t assoc[kAssocSize] = {kAssocCount};
  const uint32_t assocStart = OutputPosition();
  OutputPut(assoc, sizeof assoc);
  FibLong(fib::kAssoc, assocStart);
  FibWord(fib::kCbAssoc, kAssocSize);

  const uint32_t end = OutputPosition();
  for (size_t at = fib::kEndFirst; at <= fib::kEndLast; at += fib::kFieldStep) FibLong(at, end);
  FibLong(fib::kCbMac, end);

  FileWriteAt(output_, 0, fib_.data(), kFibSize);
  // The buffer is the writer's: its bytes go out before the shell closes
  // the file.
  if (FileSeek(output_, 0, kSeekCurrent) != 0 || FileBufferSet(output_, nullptr, 0) != 0)
    ConversionStatus = kShortWriteStatus;
}

}  // namespace lore
