/*
 * Routes one code group to the family that handles it, chosen by the group's code byte alone;
 * subfunctions are left to the families. Nothing is returned: a body writes through the
 * environment and can move call.next, since it gets the call by reference.
 */
#include "wordperfect/wp_group_dispatch.h"

#include "wordperfect/wp_group_boxes.h"
#include "wordperfect/wp_group_format.h"
#include "wordperfect/wp_group_marks.h"
#include "wordperfect/wp_group_notes.h"
#include "wordperfect/wp_group_tables.h"

namespace lore {

namespace {

// Group codes.
constexpr uint8_t kGroupFormat = 0xD0;
constexpr uint8_t kGroupFontColour = 0xD1;
constexpr uint8_t kGroupBoxOptions = 0xD2;
constexpr uint8_t kGroupEmbedded = 0xD4;
constexpr uint8_t kGroupHeaderFooter = 0xD5;
constexpr uint8_t kGroupNote = 0xD6;
constexpr uint8_t kGroupMarkedText = 0xD7;
constexpr uint8_t kGroupDate = 0xD8;
constexpr uint8_t kGroupComment = 0xD9;
constexpr uint8_t kGroupBox = 0xDA;
constexpr uint8_t kGroupStyle = 0xDB;
constexpr uint8_t kGroupTable = 0xDC;
constexpr uint8_t kGroupTableEnd = 0xDD;

}  // namespace

void WpGroupBodyRun(WpGroupEnv& env, WpGroupCall& call) {
  // The closing length word, subfunction and code take four bytes, and the length counts them, so
  // a group without data has length 4. A smaller value cannot hold even that frame, and stopping
  // here keeps such a group from reaching a handler.
  if (call.length < kWpGroupFrame) return;
  switch (call.code) {
    case kGroupFormat: WpFormatGroup(env, call); break;
    case kGroupFontColour: WpFontColourGroup(env, call); break;
    case kGroupBoxOptions: WpBoxOptionsGroup(env, call); break;
    case kGroupEmbedded: WpEmbeddedCodesGroup(env, call); break;
    case kGroupHeaderFooter: WpHeaderFooterGroup(env, call); break;
    case kGroupNote: WpNoteGroup(env, call); break;
    case kGroupMarkedText: WpMarkedTextGroup(env, call); break;
    case kGroupDate: WpDateGroup(env, call); break;
    case kGroupComment: WpCommentGroup(env, call); break;
    case kGroupBox: WpBoxGroup(env, call); break;
    case kGroupStyle: WpStyleGroup(env, call); break;
    case kGroupTable: WpTableGroup(env, call); break;
    case kGroupTableEnd: WpTableEndGroup(env, call); break;
    default: break;  // 0xD3, 0xDE, 0xDF: nothing
  }
}

}  // namespace lore
