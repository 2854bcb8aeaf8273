// Style property decoding and the paragraph sprms shared with the
// paragraph runs.
#pragma once

#include <cstdint>

#include "framework/builders_styles.h"
#include "platform/bytes.h"
#include "wordwin/ww_read_state.h"

namespace lore {

// Builds the style stc at base-chain depth `depth`.
void WfwStyleDefineAt(WfwReader& r, ParaStyleDef& out, uint8_t stc, int depth);

// Applies the sprms of a style's PAPX (the cursor at the first sprm).
void WfwStyleSprmsApply(WfwReader& r, ParaStyleDef& out, uint8_t stc, ByteCursor& c);

// A paragraph sprm of a style that sets a ParaFormat value: true when it is one.
bool WfwParaSprmApply(ParaFormat& p, uint8_t sprm, ByteCursor operand);

// Sprm 15's operand: the tabs removed, then the tabs added with their types.
void WfwTabsChange(ParaFormat& p, ByteCursor operand);

}  // namespace lore
