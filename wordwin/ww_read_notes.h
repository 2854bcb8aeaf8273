// Footnotes and annotations as popups at their references, fields as jump
// links, numbers and symbols, bookmarks as bookmarks and jump destinations.
#pragma once

#include <cstdint>

#include "wordwin/ww_read_state.h"
#include "wordwin/ww_read_streams.h"

namespace lore {

// The note `index` (from 0) whose reference is at refPos: its text as a
// popup body. The main-text bytes to skip (1 for an automatic number).
uint32_t WfwNoteConvert(WfwReader& r, WfwPageStream& chpx, bool annotation, uint32_t index, uint32_t refPos);

// The field character whose entry is `index` of the field table, at pos;
// the main-text bytes to skip.
uint32_t WfwFieldProcess(WfwReader& r, uint32_t index, uint32_t pos);

// The bookmark `index` starting here.
void WfwBookmarkProcess(WfwReader& r, uint32_t index);

// Closes a note reference's link still open (before its record ends).
void WfwLinkClose(WfwReader& r);

}  // namespace lore
