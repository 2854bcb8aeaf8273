// The dispatch of a group's body to its family: format groups, headers and
// notes, marks, boxes, tables.
#pragma once

#include "wordperfect/wp_group_env.h"

namespace lore {

// Runs the body of the group the call describes (codes 0xD0 to 0xDF; other
// codes and subfunctions nothing). A group whose length is below 4 has no
// body.
void WpGroupBodyRun(WpGroupEnv& env, WpGroupCall& call);

}  // namespace lore
