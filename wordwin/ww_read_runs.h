// Processing at a property boundary: character runs, and paragraph runs.
#pragma once

#include <cstdint>

#include "wordwin/ww_read_state.h"
#include "wordwin/ww_read_streams.h"

namespace lore {

// The character run beginning at the stream's boundary: its tokens, then
// the stream moves on. 0 (no text to skip).
uint32_t WfwChpxRunProcess(WfwReader& r, WfwPageStream& s);

// The paragraph run beginning at the stream's boundary; the text bytes the
// loop skips.
uint32_t WfwPapxRunProcess(WfwReader& r, WfwPageStream& s);

// Writes the tokens that take the stream from the character state `from` to
// `to`: a value equal to the paragraph's is withdrawn (the style shows it),
// any other is given.
void WfwCharStateWrite(const WfwReader& r, const WfwCharState& from, const WfwCharState& to);

// The character state of a run: the paragraph's, with the CHPX's flags
// toggled and its given values taken.
WfwCharState WfwRunState(const WfwReader& r, const uint8_t* chpx, size_t length);

}  // namespace lore
