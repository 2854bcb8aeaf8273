/*
 * Picks the Latin-1 table by DOS code page: 437 has its own, and every other page shares the 850
 * one.
 */
#include "export/codepage_latin1.h"

#include "framework/codepage_dos.h"

namespace lore {
namespace {
constexpr uint16_t kCodePageUs = 437;
}  // namespace

const uint8_t* LatinCharsetTableFor(uint16_t codePage) {
  return CharsetTableFind(codePage == kCodePageUs ? "LATIN1_DOS437" : "LATIN1_DOS850");
}

const uint8_t* LatinCharsetTableLoad() { return LatinCharsetTableFor(DosCodePageGet()); }

}  // namespace lore
