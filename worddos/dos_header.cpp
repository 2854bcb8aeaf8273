/*
 * Checks the first bytes of a file and turns them into the page layout the reader works from. The
 * parse resets its result, then refuses short, foreign and non-convertible files in that order
 * before it fills any field. The text end is settled first, because the first character page is
 * computed from it.
 */
#include "worddos/dos_header.h"

#include <cstring>

#include "platform/bytes.h"

namespace lore {
namespace {

uint16_t Word(const uint8_t* b, size_t off) { return LoadU16le(b + off); }

// Pages [first, end) are in order and inside the file: their count, else 0.
uint16_t PageSpan(uint32_t first, uint32_t end, uint32_t fileSize) {
  // The product is taken in 64 bits so that it cannot wrap. Pages 10 to 12 of a 1536-byte file
  // give 2, since 12 x 128 = 1536 still fits.
  if (end < first || static_cast<uint64_t>(end) * kDosPageSize > fileSize) return 0;
  const uint32_t count = end - first;
  return static_cast<uint16_t>(count > UINT16_MAX ? UINT16_MAX : count);
}

}  // namespace

bool DosMagicMatches(const uint8_t* bytes, size_t count, uint16_t docType) {
  if (!bytes || count < dos_header::kTool + 2) return false;
  return Word(bytes, dos_header::kIdent) == kDosIdent && Word(bytes, dos_header::kTool) == kDosTool &&
         Word(bytes, dos_header::kDocType) == docType;
}

int16_t DosHeaderParse(const uint8_t* bytes, size_t count, uint32_t fileSize, DosHeader& header) {
  header = DosHeader{};
  if (!bytes || count < kDosHeaderSize || fileSize < kDosHeaderSize) return kDosHeaderUnreadable;
  if (!DosMagicMatches(bytes, count, kDosTypeDocument)) return kDosHeaderForeign;
  // Windows Write keeps its page count where Word keeps 0 or a printer name;
  // a printer name read as a count is far beyond any file's pages.
  const uint16_t writePages = Word(bytes, dos_header::kPageCount);
  if (writePages != 0 && writePages == DosPageCeil(fileSize)) return kDosHeaderForeign;
  if (bytes[dos_header::kFlags] & kDosFlagNoConvert) return kDosHeaderCannotConvert;

  uint32_t textEnd = LoadU32le(bytes + dos_header::kTextEnd);
  // An end inside the header page or past the file is replaced by the file size.
  if (textEnd < kDosPageSize || textEnd > fileSize) textEnd = fileSize;
  header.textEnd = textEnd;
  header.paraPage = Word(bytes, dos_header::kParaPage);
  header.footnotePage = Word(bytes, dos_header::kFootnotePage);
  header.bookmarkPage = Word(bytes, dos_header::kBookmarkPage);
  header.summaryPage = Word(bytes, dos_header::kSummaryPage);
  header.bookmarkEnd = Word(bytes, dos_header::kBookmarkEnd);
  std::memcpy(header.styleSheet, bytes + dos_header::kStyleSheet, dos_header::kStyleSheetSize);
  header.styleSheet[dos_header::kStyleSheetSize] = '\0';
  header.fileSize = fileSize;

  // A text end of 300 gives page 3, which starts at byte 384. PageSpan gets the value before it is
  // capped, so a first page above 65535 lies past paraPage and counts 0.
  const uint32_t charFirst = DosPageCeil(textEnd);
  header.charPageFirst = static_cast<uint16_t>(charFirst > UINT16_MAX ? UINT16_MAX : charFirst);
  header.charPageCount = PageSpan(charFirst, header.paraPage, fileSize);
  header.paraPageCount = PageSpan(header.paraPage, header.footnotePage, fileSize);
  return kDosHeaderOk;
}

}  // namespace lore
