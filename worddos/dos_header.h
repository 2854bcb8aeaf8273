// The 128-byte header that opens every Word for DOS file, and the page
// numbers the reader takes from it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lore {

constexpr uint32_t kDosPageSize = 128;
constexpr size_t kDosHeaderSize = 128;

// Byte offsets inside the header (words and longs little-endian).
namespace dos_header {
constexpr size_t kIdent = 0;          // word 0xBE31
constexpr size_t kDocType = 2;        // word: 0 document, 1 glossary, 2 style sheet
constexpr size_t kTool = 4;           // word 0xAB00
constexpr size_t kTextEnd = 14;       // long: position after the last text byte
constexpr size_t kParaPage = 18;      // word: first paragraph property page
constexpr size_t kFootnotePage = 20;  // word: footnote table
constexpr size_t kBookmarkPage = 22;  // word: bookmark table (page after the footnotes)
constexpr size_t kSummaryPage = 28;   // word: summary block
constexpr size_t kStyleSheet = 30;    // 66 bytes: style sheet path, NUL-terminated
constexpr size_t kStyleSheetSize = 66;
constexpr size_t kPageCount = 96;     // word: Write's page count; 0 or a printer name in Word
constexpr size_t kFlags = 117;        // byte: bit 1 set, the document cannot be converted
constexpr size_t kBookmarkEnd = 120;  // word: the page after the bookmark table
}  // namespace dos_header

constexpr uint16_t kDosIdent = 0xBE31;
constexpr uint16_t kDosTool = 0xAB00;
constexpr uint16_t kDosTypeDocument = 0;
constexpr uint16_t kDosTypeStyleSheet = 2;
constexpr uint8_t kDosFlagNoConvert = 0x02;

// Results of the header check, the import's own results.
constexpr int16_t kDosHeaderOk = 0;
constexpr int16_t kDosHeaderUnreadable = 2;
constexpr int16_t kDosHeaderForeign = 3;
constexpr int16_t kDosHeaderCannotConvert = 4;

struct DosHeader {
  uint32_t textEnd = kDosPageSize;  // 128 <= textEnd <= file size
  uint16_t paraPage = 0;
  uint16_t footnotePage = 0;
  uint16_t bookmarkPage = 0;
  uint16_t summaryPage = 0;
  uint16_t bookmarkEnd = 0;
  char styleSheet[dos_header::kStyleSheetSize + 1] = {};  // always terminated
  // Derived: the character pages run from the page after the last text byte
  // up to the first paragraph page; the paragraph pages up to the footnote
  // table. A count is 0 when its pages are out of order or outside the file.
  uint16_t charPageFirst = 0;
  uint16_t charPageCount = 0;
  uint16_t paraPageCount = 0;
  uint32_t fileSize = 0;
};

// True when the bytes hold the three words every Word for DOS file (and
// every Windows Write file) begins with, with the given document type.
bool DosMagicMatches(const uint8_t* bytes, size_t count, uint16_t docType);

// Classifies the first bytes of a file of `fileSize` bytes: 0 a Word for DOS
// document (header filled), 2 fewer than 128 bytes, 3 not such a document
// (another magic, a glossary, a style sheet, a Windows Write file), 4 one
// marked as not convertible.
int16_t DosHeaderParse(const uint8_t* bytes, size_t count, uint32_t fileSize, DosHeader& header);

// The page number of a file position rounded up: the first page at or after it.
constexpr uint32_t DosPageCeil(uint32_t position) {
  return static_cast<uint32_t>((static_cast<uint64_t>(position) + kDosPageSize - 1) / kDosPageSize);
}

}  // namespace lore
