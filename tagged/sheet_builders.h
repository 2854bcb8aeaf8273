// The style builders of a style-sheet import: each defines its style as the
// define builders do, and when the lorebank has a resource of that name and
// class already, writes the new style record over that resource instead of
// failing on it. Outside the full pass they do nothing and succeed.
#pragma once

#include <cstdint>

#include "framework/builders_styles.h"
#include "tagged/definition_codes.h"

namespace lore {

// 0 on success or outside the full pass; 1 when the resource exists but
// cannot be found by its name, 2 when a level style's level does not
// exist; otherwise the status of the failing engine request (a field or
// highlighter that does not exist: the lookup's status). A failure leaves
// the style as the lorebank had it.
int16_t ParaStyleOverwrite(ParaStyleDef& def);
int16_t LevelStyleOverwrite(LevelStyleDef& def);
int16_t CharStyleOverwrite(CharStyleDef& def);
int16_t LinkStyleOverwrite(CharStyleDef& def);
int16_t FieldStyleOverwrite(CharStyleDef& def);
int16_t HighlighterStyleOverwrite(CharStyleDef& def);

// The six overwriting builders, for DefinitionBuildersUse.
extern const DefinitionBuilders kStyleOverwriteBuilders;

}  // namespace lore
