/*
 * Copies the information block into an image, decides whether the document is accepted and brings
 * a Word 1.x block to the newer offsets. Callers then read fields through Word and Long, which
 * give 0 for an offset outside the image.
 */
#include "wordwin/ww_read_fib.h"

#include <cstring>

#include "platform/bytes.h"

namespace lore {

uint16_t WfwFib::Word(size_t off) const {
  return off + 2 <= image.size() ? LoadU16le(image.data() + off) : 0;
}

uint32_t WfwFib::Long(size_t off) const {
  return off + 4 <= image.size() ? LoadU32le(image.data() + off) : 0;
}

// Sums in 64 bits, so huge lengths cannot wrap, and never returns less than the text start.
uint32_t WfwFib::MainEnd() const {
  const uint64_t start = TextStart();
  uint64_t end = start + MainLength();
  if (end > Long(fib::kTextEnd)) end = Long(fib::kTextEnd);
  if (end > fileSize) end = fileSize;
  return end < start ? static_cast<uint32_t>(start) : static_cast<uint32_t>(end);
}

int16_t WfwFibParse(const uint8_t* bytes, size_t size, uint32_t fileSize, WfwFib& out) {
  out = WfwFib();
  if (!bytes || size < kFibSize) return kFibUnreadable;
  std::memcpy(out.image.data(), bytes, kFibSize);
  out.fileSize = fileSize;
  const uint16_t ident = out.Word(fib::kIdent);
  out.oldLayout = ident == kFibIdentOld;
  if (!out.oldLayout && ident != kFibIdent) return kFibForeign;
  if ((out.image[fib::kFlags] & kFibFastSaved) != 0 || out.Word(fib::kGlossary) != 0 ||
      (!out.oldLayout && (out.image[fib::kFlags2] & kFibEncrypted) != 0))
    return kFibRefused;
  // The flag and glossary fields tested above lie below the moved range. Source and target
  // overlap, hence memmove.
  if (out.oldLayout)
    std::memmove(out.image.data() + fib::kOldMoveTo, out.image.data() + fib::kOldMoveFrom, fib::kOldMoveLength);
  // A first text position inside the information block would read the block
  // itself as text; one past the file's end has no text at all.
  const uint32_t start = out.TextStart();
  if (start < kFibSize || start > fileSize) return kFibUnreadable;
  return kFibOk;
}

}  // namespace lore
