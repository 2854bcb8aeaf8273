// Table codes for the tests: definition, row, cell and end.
#pragma once

#include "tests/wpgroups/group_test_env.h"

namespace lore::test {

// Builds the table groups byte by byte, so a test can state columns, rows and cells without
// knowing the offsets. A definition comes first, then each row code is followed by its cells and
// their text, and an end code closes the table. Code 0xDC or 0xDD can be chosen for rows and the
// end.
struct ColumnSpec {
  uint16_t width = 1200;
  uint16_t attributes = 0;
  uint8_t alignment = 0;  // 2 centre, 3 right, 4 decimal
};

inline Bytes TableDefine(const std::vector<ColumnSpec>& cols, uint16_t headerRows = 0,
                         uint8_t shading = 0, int columnCountAgain = -1) {
  const size_t n = cols.size();
  // The three column arrays fill the tail exactly: for 3 columns the size is 78, with widths at
  // 63, attributes at 69 and alignments at 75 to 77.
  Bytes d = Zeros(10 * n + 48);
  auto put = [&](size_t at, uint16_t v) {
    d[at] = static_cast<uint8_t>(v);
    d[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  put(2, static_cast<uint16_t>(n));
  d[5 * n + 25] = shading;
  // A negative argument repeats the true count; another value makes the two counts disagree.
  put(5 * n + 26, static_cast<uint16_t>(columnCountAgain < 0 ? n : columnCountAgain));
  put(5 * n + 40, headerRows);
  for (size_t i = 0; i < n; ++i) {
    put(5 * n + 48 + 2 * i, cols[i].width);
    put(5 * n + 48 + 2 * n + 2 * i, cols[i].attributes);
    d[5 * n + 48 + 4 * n + i] = cols[i].alignment;
  }
  return Group(0xD2, 11, d);
}

// A row code: no height unless given, a border word when given.
inline Bytes Row(uint8_t code = 0xDC, int height = -1, int border = -1) {
  Bytes d = Zeros(10);
  d[4] = height < 0 ? 0x02 : 0;
  d[5] = static_cast<uint8_t>(height < 0 ? 0 : height);
  d[6] = static_cast<uint8_t>(height < 0 ? 0 : height >> 8);
  if (border >= 0) {
    d[7] = 0x80;
    d[8] = static_cast<uint8_t>(border);
    d[9] = static_cast<uint8_t>(border >> 8);
  }
  return Group(code, code == 0xDC ? 1 : 1, d);
}

inline Bytes Cell(int attributes = -1) {
  Bytes d = Zeros(10);
  // Without attributes the flag byte stays 0 and the word at 8 is not announced.
  if (attributes >= 0) {
    d[0] = 0x02;
    d[8] = static_cast<uint8_t>(attributes);
    d[9] = static_cast<uint8_t>(attributes >> 8);
  }
  return Group(0xDC, 0, d);
}

inline Bytes TableEnd(uint8_t code = 0xDC) { return Group(code, 2, Zeros(2)); }

}  // namespace lore::test
