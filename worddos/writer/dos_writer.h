// The Word for DOS 5.5 writer: the records of the selection become one
// document. Main text, footnote text and the character and paragraph
// property pages collect in temporary files beside the output; the file
// build joins them behind the 128-byte header, which is written last, and
// writes the style sheet that names the paragraphs' style codes beside the
// document.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "framework/buffered_file.h"
#include "framework/format_records.h"
#include "worddos/dos_header.h"
#include "worddos/dos_props.h"
#include "wordwin/common/word_writer_common.h"

namespace lore {

namespace dos_writer {
constexpr uint32_t kTextStart = 128;  // the header comes first
constexpr uint16_t kPageFree = 117;   // an empty page: 123 bytes less the first run
// A paragraph's style code: usage 30 is the standard paragraph; the slots
// of the sheet's styles take 31 to 38, then 40 to 87.
constexpr uint8_t kUsageStandard = 30;
constexpr uint8_t kUsageFirst = 31;
constexpr uint8_t kUsageSecondFirst = 40;
constexpr uint16_t kFirstSlots = 8;
constexpr uint16_t kCodedSlots = 56;
constexpr uint16_t kSlotsMax = 220;
// The header's page words: a document of more pages cannot be numbered.
constexpr uint32_t kPagesMax = 0xFFFF;
}  // namespace dos_writer

// One 128-byte property page being filled.
struct DosPageBuilder {
  std::array<uint8_t, kDosPageSize> bytes{};
  uint8_t Runs() const { return bytes[prop_page::kCount]; }
};

class DosWriter final : public WordWriterCore {
 public:
  DosWriter();

  // The writer main: 0 when done or cancelled, 2 after a short write or when
  // the document or its style sheet cannot be completed.
  int16_t DocumentExport();

  int16_t SpanBeginHandle() override;
  int16_t SpanEndHandle() override;

  // The nearest of the writer's eight colours (0 to 7, the lower on a tie).
  static uint8_t NearestColorIndex(int16_t red, int16_t green, int16_t blue);
  // The font code Word for DOS gives a font family.
  static uint8_t FamilyFontCode(uint8_t family);

 private:
  // ---- main and file build (dos_writer_main.cpp, dos_writer_build.cpp) ----
  int16_t WriterSetUp();
  void WriterClose();
  void RecordExport(uint32_t index) override;
  int16_t TabWrite();
  int16_t ParagraphEndWrite();
  int16_t LineBreakWrite();
  int16_t PageBreakWrite();
  void ControlBytesWrite(const uint8_t* bytes, uint16_t n);
  void PropertiesReset();
  int16_t FileAssemble();
  void FileCopy(BufferedFile& from);
  void ZeroPad();
  void OutputPut(const void* data, size_t n);
  uint32_t OutputPosition() const;
  void FootnoteTableWrite(uint32_t mainEnd);
  void HeaderWord(size_t offset, uint32_t value);

  // ---- property pages and character runs (dos_writer_chars.cpp) ----
  void FkpRunAdd(DosPageBuilder& page, const uint8_t* property, uint16_t length, bool paragraph);
  void PageFinish(DosPageBuilder& page);
  void PagesWrite(DosPageBuilder& page, BufferedFile& temp);
  void CharRunClose() override;
  void FootnoteReferenceRunAdd() override;
  uint8_t FootnoteReferenceChar() const override;
  int16_t CharTokenHandle();

  // ---- paragraph runs and style slots (dos_writer_paras.cpp) ----
  void ParaRunClose() override;
  int16_t ParaStyleSet(uint8_t code);
  uint8_t StyleSlotGet(uint32_t id);
  int16_t ParaTokenHandle();
  void ParaTabsStore(const ParaFormat& format);
  void ParaBorderStore(const BorderFormat& border);
  void ParaLengthRaise(uint8_t length);
  void WriterParaDefaults();

  // ---- style sheet and links (dos_writer_style_sheet.cpp) ----
  int16_t StyleSheetWrite();
  int16_t LinkTokenHandle();

  // Files: the output is FILTEREXPORT's; the others are temporaries.
  BufferedFile* output_ = nullptr;
  BufferedFile textFile_;
  BufferedFile footnoteFile_;
  BufferedFile charTemp_;
  BufferedFile paraTemp_;
  FootnoteTable footnoteTable_;
  std::array<uint8_t, kDosHeaderSize> header_{};

  // Character runs: the pending record and the one a token without a value
  // falls back to, as stored bytes.
  std::array<uint8_t, kChpSize> pendingChars_{};
  std::array<uint8_t, kChpSize> baseChars_{};
  DosPageBuilder charPage_;

  // Paragraph runs and the style slots in order of first use.
  std::array<uint8_t, kPapSize> pendingPara_{};
  uint8_t pendingParaLength_ = 0;
  DosPageBuilder paraPage_;
  struct StyleSlot {
    uint32_t id = 0;
    uint8_t code = 0;
  };
  std::array<StyleSlot, dos_writer::kSlotsMax> slots_{};
  uint16_t styleCount_ = 0;

  // I/O buffers of the temporaries.
  static constexpr uint16_t kFileBufferSize = 4096;
  uint8_t textBuffer_[kFileBufferSize] = {};
  uint8_t footnoteBuffer_[kFileBufferSize] = {};
  uint8_t charBuffer_[kFileBufferSize] = {};
  uint8_t paraBuffer_[kFileBufferSize] = {};
};

// The wfdout deliverable's writer main.
int16_t DosDocumentExport();

}  // namespace lore
