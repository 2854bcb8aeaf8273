#include "wordperfect/wp_fonts.h"

#include "platform/bytes.h"

namespace lore {

void WpFontTable::Set(size_t n, const char* name, uint8_t points) {
  if (n >= kWpFontSlots) return;
  size_t i = 0;
  for (; name[i] != 0 && i + 1 < kWpFontNameSize; ++i) names[n][i] = name[i];
  names[n][i] = 0;
  sizes[n] = points;
}

uint8_t WpFontPoints(uint16_t fiftieths) {
  uint16_t points = static_cast<uint16_t>(fiftieths / kWpFiftiethsPerPoint);
  if (points == 0 || points > 0xFF) return kWpDefaultPointSize;
  return static_cast<uint8_t>(points);
}

namespace {

// The name at `offset` in the pool, up to a NUL or "(" (which is not kept),
// the end of the pool or the name buffer; trailing blanks removed.
void PoolNameRead(WpInput& input, uint32_t poolPos, uint32_t poolLength, uint16_t offset,
                  std::array<char, kWpFontNameSize>& name) {
  name.fill(0);
  size_t n = 0;
  for (uint32_t at = offset; at < poolLength && n + 1 < kWpFontNameSize; ++at) {
    uint8_t b = 0;
    if (!input.ByteAt(static_cast<uint64_t>(poolPos) + at, b) || b == 0 || b == '(') break;
    // A control byte would forge a stream code inside the font's name.
    name[n++] = static_cast<char>(b < 0x20 ? ' ' : b);
  }
  while (n > 0 && name[n - 1] == ' ') name[--n] = 0;
}

}  // namespace

void WpFontListRead(WpInput& input, uint32_t listPos, uint32_t listLength, uint32_t poolPos,
                    uint32_t poolLength, WpFontTable& fonts) {
  fonts.Clear();
  uint8_t entry[kWpFontEntrySize];
  size_t n = 0;
  for (uint32_t done = 0; done < listLength && n < kWpFontListCap;) {
    size_t length = listLength - done < kWpFontEntrySize ? listLength - done : kWpFontEntrySize;
    ByteCursor c = input.CursorAt(static_cast<uint64_t>(listPos) + done, length, entry);
    done += static_cast<uint32_t>(length);
    if (!c.ok()) break;
    uint16_t first = 0, nameOffset = 0, size50 = 0;
    c.U16le(first);
    if (first == kWpFontEntryEmpty) continue;
    ByteCursor nameField = c.Window(kWpFontEntryNameOffset, 2);
    nameField.U16le(nameOffset);
    ByteCursor sizeField = c.Window(kWpFontEntrySize50ths, 2);
    sizeField.U16le(size50);
    if (nameField.ok() && poolLength != 0) PoolNameRead(input, poolPos, poolLength, nameOffset, fonts.names[n]);
    fonts.sizes[n] = WpFontPoints(size50);
    ++n;
  }
  fonts.count = n;
}

}  // namespace lore
