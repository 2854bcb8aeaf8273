/*
 * Splits the raw sheet bytes into offset-and-length entries that point into the model's own byte
 * vector, so an entry is usable only with the sheet it was parsed into. The parts are read
 * strictly in sequence, since each one's position follows from the lengths before it.
 */
#include "wordwin/ww_read_stylesheet.h"

#include <utility>

namespace lore {
namespace {

// Entries of one table: a length byte and, unless it is 255, that many
// bytes; each within the table.
std::vector<WfwStyleEntry> TableEntries(ByteCursor table, size_t base) {
  std::vector<WfwStyleEntry> entries;
  while (!table.AtEnd() && entries.size() < 256) {
    uint8_t length = 0;
    if (!table.U8(length)) break;
    WfwStyleEntry e;
    // The cursor is already past the length byte: for the first table base is 4 and the position
    // 1, giving offset 5.
    e.offset = static_cast<uint32_t>(base + table.pos());
    e.length = length;
    // An entry cut short is dropped and ends the table; those before it stay.
    if (length != kStyleEntryNone && !table.Skip(length)) break;
    entries.push_back(e);
  }
  return entries;
}

// The next table: its length word counts itself. False when it does not fit.
bool TableTake(ByteCursor& sheet, ByteCursor& table, size_t& base) {
  uint16_t length = 0;
  const size_t start = sheet.pos();
  if (!sheet.U16le(length) || length < 2) return false;
  base = start + 2;
  table = sheet.Take(length - 2u);
  return table.ok();
}

}  // namespace

ByteCursor WfwStyleSheet::Bytes(const WfwStyleEntry& e) const {
  if (e.length == kStyleEntryNone || !RangeFits(e.offset, e.length, bytes.size())) return ByteCursor();
  return ByteCursor(bytes.data() + e.offset, e.length);
}

bool WfwStyleSheetParse(std::vector<uint8_t> bytes, WfwStyleSheet& out) {
  out = WfwStyleSheet();
  out.bytes = std::move(bytes);
  // Taken after the move, so the cursor walks the bytes the model keeps.
  ByteCursor sheet(out.bytes.data(), out.bytes.size());
  if (!sheet.U16le(out.standardCount)) return false;
  ByteCursor table;
  size_t base = 0;
  if (!TableTake(sheet, table, base)) return true;
  out.names = TableEntries(table, base);
  if (!TableTake(sheet, table, base)) return true;
  out.chpx = TableEntries(table, base);
  if (!TableTake(sheet, table, base)) return true;
  out.papx = TableEntries(table, base);
  uint16_t count = 0;
  if (!sheet.U16le(count)) return true;
  if (count > 256) count = 256;
  for (uint16_t i = 0; i < count; ++i) {
    uint8_t next = 0, styleBase = 0;
    if (!sheet.U8(next) || !sheet.U8(styleBase)) break;
    out.bases.push_back(styleBase);
  }
  // Counts only the complete pairs read, so a truncated style table yields fewer styles than it
  // declares.
  out.styleCount = static_cast<uint16_t>(out.bases.size());
  return true;
}

}  // namespace lore
