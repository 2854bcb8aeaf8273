// The format groups 0xD0 to 0xD4 of WordPerfect: line and paragraph format,
// colour and font, box options and the table definition, embedded codes. The
// environment they run in is in wp_group_env.h.
#pragma once

#include "wordperfect/wp_group_env.h"

namespace lore {

// ---- Format groups 0xD0 to 0xD4 ---------------------------------------------

void WpFormatGroup(WpGroupEnv& env, WpGroupCall& call);       // 0xD0
void WpFontColourGroup(WpGroupEnv& env, WpGroupCall& call);   // 0xD1
void WpBoxOptionsGroup(WpGroupEnv& env, WpGroupCall& call);   // 0xD2 (tables: wp_group_tables.h)
void WpEmbeddedCodesGroup(WpGroupEnv& env, WpGroupCall& call);// 0xD4

}  // namespace lore
