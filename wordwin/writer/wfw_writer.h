// The Word for Windows 2.0 writer: the records of the selection become one
// document. Text, footnote text, property pages, styles and pictures
// collect in temporary files beside the output; the file build assembles
// them and writes the file information block over the document's start.
#pragma once

#include <array>
#include <cstdint>

#include "framework/buffered_file.h"
#include "framework/format_records.h"
#include "wordwin/common/word_writer_common.h"
#include "wordwin/writer/wfw_writer_layout.h"

namespace lore {

// One formatted property page being filled.
struct FkpPage {
  std::array<uint8_t, wfw::kFkpSize> bytes{};
  uint16_t freeSpace = wfw::kFkpFreeSpace;
  uint16_t floor = wfw::kFkpFirstFloor;  // the lowest property placed so far
};

constexpr size_t kFontSlotCount = 256;
constexpr size_t kFontSlotsMax = 255;
constexpr size_t kReservedFontSlots = 3;  // Times New Roman, Symbol, Helvetica
constexpr size_t kStyleSlotCount = 256;
constexpr uint16_t kStylesMax = 255;
constexpr uint8_t kPicturesMax = 255;
// Names are cut to this many characters, so every length byte holds them.
constexpr size_t kNameCharsMax = 127;

class WfwWriter final : public WordWriterCore {
 public:
  WfwWriter();

  // The writer main: 0 when done or cancelled, 2 after a short write.
  int16_t DocumentExport();

  int16_t SpanBeginHandle() override;
  int16_t SpanEndHandle() override;

  // The nearest of the 16 Word colours (1 to 16, the lower on a tie).
  static uint8_t ColorNearest(uint8_t red, uint8_t green, uint8_t blue);
  // A border side as Word stores it: width code and line type from the
  // width, the colour, the spacing in points.
  static uint16_t BorderWord(int16_t width, const ColorValue& color, uint16_t spacing);

 private:
  // ---- main and file build (wfw_writer_main.cpp, wfw_writer_build.cpp) ----
  int16_t WriterInit();
  void WriterClose();
  void RecordExport(uint32_t index) override;
  void FileBuild();
  void FileCopy(BufferedFile& from);
  void ZeroPad(uint32_t multiple);
  void OutputPut(const void* data, size_t n);
  uint32_t OutputPosition() const;
  void FibLong(size_t offset, uint32_t value);
  void FibWord(size_t offset, uint32_t value);
  void FootnoteTablesWrite(uint32_t textEnd, uint32_t ccpText, uint32_t ccpFtn);
  void BinTableWrite(BufferedFile& pages, uint32_t pageCount, uint32_t firstPage, uint32_t textEnd,
                     size_t fcField, size_t cbField);
  void FontTableWrite();

  // ---- property pages and character runs (wfw_writer_chars.cpp) ----
  // The Word font number of a font resource; 0 keeps `current`.
  uint16_t FontSlotGet(uint32_t fontId, uint16_t current);
  void FkpRunAdd(FkpPage& page, const uint8_t* property, uint16_t length, bool paragraph);
  void FkpPageFinish(FkpPage& page, BufferedFile& file);
  static void FkpPageReset(FkpPage& page);
  uint32_t PagesCopy(FkpPage& page, BufferedFile& file);
  void CharRunClose() override;
  void FootnoteReferenceRunAdd() override;
  uint8_t FootnoteReferenceChar() const override;
  int16_t CharFormatHandle();
  void CharStyleApply(uint32_t styleId);
  int16_t PositionFromOffset(int16_t offset) const;

  // ---- paragraphs and styles (wfw_writer_paras.cpp, wfw_writer_styles.cpp) ----
  void ParaRunClose() override;
  void ParaStyleSet(uint8_t stc);
  void PapxSprmSet(const uint8_t* sprm, size_t length);
  int16_t ParaFormatHandle();
  int16_t TabHandle();
  int16_t ParaEndHandle();
  int16_t LineBreakHandle();
  int16_t PageBreakHandle();
  void ControlBytesWrite(const uint8_t* bytes, uint16_t n);
  void RecordStyleApply(uint32_t levelId);
  uint8_t StyleLookup(uint32_t resourceId) const;
  uint8_t WriterStyleDefine(uint32_t resourceId, const char* name);
  void StyleEntryAdd(const char* name, uint8_t nameLength, const uint8_t* chpx, uint8_t chpxLength,
                     const uint8_t* sprms, uint8_t sprmsLength);
  void StylesInit();
  void StyleSheetWrite();

  // ---- objects, pictures and links (wfw_writer_pictures.cpp) ----
  int16_t LinkTokenHandle();
  int16_t ObjectTokenHandle();
  void ObjectRefHandle();
  void PictureCharWrite();
  void MetafileWrite(uint32_t objectId, const BorderFormat& border);
  void PlaceholderPictureWrite(const BorderFormat& border);
  void PictureRecordWrite(const uint8_t* header, uint32_t resourceHandle, const uint8_t* data,
                          size_t dataLength);

  // Files: the output is FILTEREXPORT's; the others are temporaries.
  BufferedFile* output_ = nullptr;
  BufferedFile textFile_;
  BufferedFile footnoteFile_;
  BufferedFile charTemp_;
  BufferedFile paraTemp_;
  BufferedFile styleTemp_;
  BufferedFile pictureTemp_;
  FootnoteTable footnoteTable_;

  // The open record's stream.

  std::array<uint8_t, wfw::kFibSize> fib_{};

  // Character runs.
  wfw::Chp currentChp_{};
  wfw::Chp styleChp_{};
  wfw::Chp savedChp_{};
  bool inCharStyle_ = false;
  FkpPage charPage_;
  uint32_t charPageCount_ = 0;
  uint32_t pictureFixup_ = 0;
  std::array<uint32_t, kFontSlotCount> fontSlots_{};
  std::array<bool, kFontSlotCount> fontReserved_{};
  uint16_t fontCount_ = 0;

  // Paragraph runs and styles.
  std::array<uint8_t, wfw::kPapxMax> papx_{};
  uint8_t papxLength_ = 0;
  uint8_t currentStc_ = 0;
  FkpPage paraPage_;
  uint32_t paraPageCount_ = 0;
  std::array<uint32_t, kStyleSlotCount> styleIds_{};
  std::array<wfw::Chp, kStyleSlotCount> styleChps_{};
  uint16_t styleCount_ = 0;
  uint32_t styleSheetBytes_ = 0;

  // Pictures.
  struct PictureEntry {
    uint32_t offset = 0;
    uint32_t fixup = 0;
  };
  std::array<PictureEntry, kPicturesMax> pictures_{};
  uint8_t pictureCount_ = 0;

  // I/O buffers of the temporaries and the output.
  static constexpr uint16_t kFileBufferSize = 4096;
  uint8_t textBuffer_[kFileBufferSize] = {};
  uint8_t footnoteBuffer_[kFileBufferSize] = {};
  uint8_t charBuffer_[kFileBufferSize] = {};
  uint8_t paraBuffer_[kFileBufferSize] = {};
  uint8_t styleBuffer_[kFileBufferSize] = {};
  uint8_t pictureBuffer_[kFileBufferSize] = {};
  uint8_t outputBuffer_[kFileBufferSize] = {};
};

// The wfwout deliverable's writer main.
int16_t WfwDocumentExport();

}  // namespace lore
