// What a pass prepares before the document area is read: the heading levels,
// the styles the reader refers to, the prefix with its summary and styles,
// and the border defaults of the box kinds.
#pragma once

#include "wordperfect/wp_import.h"

namespace lore {

// Box kind borders: line widths (left, top, right, bottom), spacing on every
// side, shading grey.
struct WpBoxBorder {
  uint16_t widths[4];
  uint16_t spacing;
  uint8_t shading;
};
constexpr WpBoxBorder kWpBoxBorders[kWpBoxKinds] = {
    {{21, 21, 21, 21}, 0, 255},  // figure
    {{0, 63, 0, 63}, 24, 255},   // table box
    {{0, 63, 0, 63}, 24, 230},   // text box
    {{0, 0, 0, 0}, 0, 255},      // user box
    {{0, 0, 0, 0}, 12, 255},     // equation
};

// Fills the box defaults of a conversion from kWpBoxBorders.
void WpBoxDefaultsSet(WpConversion& c);

// Stores the summary texts and the title (full pass).
void WpSummaryApply(const WpSummary& summary);

}  // namespace lore
