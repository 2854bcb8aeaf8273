// The file information block of a Word for Windows 2.0 or 1.x document: its
// image, the named offsets the reader uses, and the header check that decides
// whether the document is converted.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace lore {

constexpr size_t kFibSize = 326;

// Identification words.
constexpr uint16_t kFibIdent = 0xA5DB;     // Word for Windows 2.0
constexpr uint16_t kFibIdentOld = 0xA59B;  // Word for Windows 1.x

// Offsets into the image (after the older layout's move, below).
namespace fib {
constexpr size_t kIdent = 0x00;
constexpr size_t kFlags = 0x0A;          // bit 0x04: fast-saved
constexpr size_t kFlags2 = 0x0B;         // bit 0x01: encrypted (newer layout)
constexpr size_t kTextStart = 0x18;      // file position of the first text character
constexpr size_t kTextEnd = 0x1C;        // end of the text
constexpr size_t kMainLength = 0x34;
constexpr size_t kFootnoteLength = 0x38;
constexpr size_t kHeaderLength = 0x3C;
constexpr size_t kMacroLength = 0x40;
constexpr size_t kAnnotationLength = 0x44;
constexpr size_t kStyleSheet = 0x5E;
constexpr size_t kStyleSheetLength = 0x62;
constexpr size_t kFootnoteRefs = 0x64;
constexpr size_t kFootnoteRefsLength = 0x68;
constexpr size_t kFootnoteTexts = 0x6A;
constexpr size_t kFootnoteTextsLength = 0x6E;
constexpr size_t kAnnotationRefs = 0x70;
constexpr size_t kAnnotationRefsLength = 0x74;
constexpr size_t kAnnotationTexts = 0x76;
constexpr size_t kAnnotationTextsLength = 0x7A;
constexpr size_t kSections = 0x7C;
constexpr size_t kGlossary = 0x92;       // not 0: a glossary
constexpr size_t kCharBinTable = 0xA0;
constexpr size_t kCharBinTableLength = 0xA4;
constexpr size_t kParaBinTable = 0xA6;
constexpr size_t kParaBinTableLength = 0xAA;
constexpr size_t kHeaders = 0x9A;
constexpr size_t kFontTable = 0xB2;
constexpr size_t kFontTableLength = 0xB6;
constexpr size_t kFields = 0xB8;
constexpr size_t kFieldsLength = 0xBC;
constexpr size_t kBookmarkNames = 0xD6;
constexpr size_t kBookmarkNamesLength = 0xDA;
constexpr size_t kBookmarkStarts = 0xDC;
constexpr size_t kBookmarkStartsLength = 0xE0;
constexpr size_t kBookmarkEnds = 0xE2;
constexpr size_t kBookmarkEndsLength = 0xE6;
constexpr size_t kDop = 0x112;
constexpr size_t kStrings = 0x118;
constexpr size_t kStringsLength = 0x11C;
constexpr size_t kCharFirstPage = 0x13E;
constexpr size_t kParaFirstPage = 0x140;
constexpr size_t kCharPageCount = 0x142;
constexpr size_t kParaPageCount = 0x144;

// The older layout keeps these 58 bytes 12 bytes lower.
constexpr size_t kOldMoveFrom = 0x100;
constexpr size_t kOldMoveTo = 0x10C;
constexpr size_t kOldMoveLength = 58;
}  // namespace fib

static_assert(fib::kOldMoveTo + fib::kOldMoveLength == 0x146, "the moved block ends with the page counts");
static_assert(fib::kParaPageCount + 2 <= kFibSize, "every field inside the image");

constexpr uint8_t kFibFastSaved = 0x04;
constexpr uint8_t kFibEncrypted = 0x01;

// Results of the header check.
constexpr int16_t kFibOk = 0;
constexpr int16_t kFibUnreadable = 2;
constexpr int16_t kFibForeign = 3;
constexpr int16_t kFibRefused = 4;

struct WfwFib {
  std::array<uint8_t, kFibSize> image{};
  bool oldLayout = false;
  uint32_t fileSize = 0;

  uint16_t Word(size_t off) const;
  uint32_t Long(size_t off) const;
  uint32_t TextStart() const { return Long(fib::kTextStart); }
  uint32_t MainLength() const { return Long(fib::kMainLength); }
  // End of the main text in the file: min(start + main length, text end,
  // file size), every sum checked.
  uint32_t MainEnd() const;
};

// Checks the first bytes of a document (`size` of them, the file holding
// `fileSize`) and fills `out`: 0 accepted, 2 unreadable (shorter than the
// block, or a first text position inside the block or past the file's end),
// 3 not a Word for Windows document, 4 fast-saved, encrypted or a glossary.
int16_t WfwFibParse(const uint8_t* bytes, size_t size, uint32_t fileSize, WfwFib& out);

}  // namespace lore
