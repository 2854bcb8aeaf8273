// What the Word for Windows reader defines before the text: the heading
// levels, the fonts, the styles, the title and summary, the revision date
// and the link styles.
#pragma once

#include <cstdint>

#include "framework/builders_styles.h"
#include "wordwin/ww_read_state.h"

namespace lore {

// The levels "Heading 1" to "Heading 8" at most, one per standard style
// beyond the first, each following the one before. 1 without an accepted
// information block.
int16_t WfwLevelsDefine(WfwReader& r);

// Fonts, style sheet, and in the full pass the summary, revision date and
// link styles. 1 without an accepted information block.
int16_t WfwStylesRead(WfwReader& r);

// The font table: fills fontIds (in the full pass) and fontCount.
void WfwFontsRead(WfwReader& r);

// The title, summary strings, revision date and link styles (full pass).
void WfwDocumentInfoRead(WfwReader& r);

// The revision date text of a DOP date word ("Wednesday March 5, 1992"),
// or "" when a field is out of range.
std::string WfwRevisionDateText(uint32_t date);

// The style of code stc built into out (from its base, its CHPX and its
// PAPX) and kept for later requests.
void WfwStyleDefine(WfwReader& r, ParaStyleDef& out, uint8_t stc);

// The built-in name of a standard style into the name buffer; with a
// definition also its built-in properties. False for the codes 1 to 221,
// which have none ("Not a Standard Style").
bool WfwStyleNameBuiltin(WfwReader& r, uint8_t stc);
void WfwStyleBuiltinDefine(WfwReader& r, ParaStyleDef& def, uint8_t stc);

}  // namespace lore
