// The style sheet of a Word for Windows document as a small model: the
// standard-style count, and per style index its name, its character
// property (CHPX), its paragraph property (PAPX) and its base style.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/bytes.h"

namespace lore {

// An entry length of 255 marks an index without that part.
constexpr uint8_t kStyleEntryNone = 255;

struct WfwStyleEntry {
  uint32_t offset = 0;             // of the bytes after the length byte, in the sheet
  uint8_t length = kStyleEntryNone;
};

struct WfwStyleSheet {
  uint16_t standardCount = 0;
  uint16_t styleCount = 0;  // the style table's count, bounded by what it holds
  std::vector<uint8_t> bytes;
  std::vector<WfwStyleEntry> names;
  std::vector<WfwStyleEntry> chpx;
  std::vector<WfwStyleEntry> papx;
  std::vector<uint8_t> bases;  // base style code per index

  // The index of a style code and back.
  uint8_t IndexOf(uint8_t stc) const { return static_cast<uint8_t>(stc + standardCount); }
  uint8_t StcOf(size_t index) const { return static_cast<uint8_t>(index - standardCount); }
  bool Has(size_t index) const { return index < styleCount; }
  // The bytes of an entry (empty for a missing one).
  ByteCursor Bytes(const WfwStyleEntry& e) const;
  WfwStyleEntry Name(size_t index) const { return index < names.size() ? names[index] : WfwStyleEntry(); }
  WfwStyleEntry Chpx(size_t index) const { return index < chpx.size() ? chpx[index] : WfwStyleEntry(); }
  WfwStyleEntry Papx(size_t index) const { return index < papx.size() ? papx[index] : WfwStyleEntry(); }
};

// Base style code of an index the style table does not reach.
constexpr uint8_t kStyleNoBase = 222;

// Reads the sheet's parts from its bytes: the standard-style count, then the
// name, character-property and paragraph-property tables (each starting with
// a length word that counts itself) and the style table (a count word, then
// two bytes per style, the second the base style). A table whose length
// does not fit ends the walk: it and the parts after it stay empty. False
// when not even the count word is there.
bool WfwStyleSheetParse(std::vector<uint8_t> bytes, WfwStyleSheet& out);

}  // namespace lore
