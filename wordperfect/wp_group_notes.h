// Text that a group carries for elsewhere: headers and footers (0xD5), kept
// as "Header" and "Footer" resources, and footnotes and endnotes (0xD6),
// which become popups anchored where the note's number stood.
#pragma once

#include "wordperfect/wp_group_env.h"

namespace lore {

// Resource class of headers and footers.
constexpr uint16_t kClassHeaderFooter = 5;

// Popup size of a note, twips.
constexpr uint16_t kNotePopupWidth = 5760;
constexpr uint16_t kNotePopupHeight = 2880;
// A note whose converted text passes this many buffered bytes goes on in a
// new popup.
constexpr uint16_t kNoteSplitAt = 3900;

void WpHeaderFooterGroup(WpGroupEnv& env, WpGroupCall& call);  // 0xD5
void WpNoteGroup(WpGroupEnv& env, WpGroupCall& call);          // 0xD6

}  // namespace lore
