// The enumeration callbacks of the tagged-text writers, which the engine
// calls once per level, group or definition before the enumeration request
// returns, and the enumerations that drive them. NAMELEVELS, LEVELSTYLES and
// FIELDWRITE write to the running writer's definition file, GROUPS to its
// main file; with no writer running they write nothing. Each returns 0.
#pragma once

#include <cstdint>

namespace lore {

// "<LN:" and every named level (all but level 0), quoted and separated by
// ',', then ">" CR LF; nothing at all when no level but level 0 exists.
void LevelNamesWrite();
// One "<LE:" line per level, level 0 included.
void LevelStylesWrite();
// The "<FE:" lines of the field types 1 to 5 in that order, then the
// "<PD:" lines of the highlighters.
int16_t FieldDefinitionsWrite();
// The same with a step after each field type (1 to 5): when `afterType`
// answers true the enumeration stops there, before the next type and the
// highlighters, and 1 is returned.
int16_t FieldDefinitionsWrite(bool (*afterType)(uint16_t type));

}  // namespace lore

extern "C" {

// A level of the "<LN:" list: written when its id is not 0; the list is
// begun before its first name and each later name follows a ','.
__attribute__((visibility("default"))) int16_t NAMELEVELS(char* levelName, uint32_t levelId,
                                                            int16_t unused, intptr_t userData);
// "<LE:" level name, base level name, the level style's attributes, ">".
__attribute__((visibility("default"))) int16_t LEVELSTYLES(char* levelName, uint32_t levelId,
                                                             int16_t unused, intptr_t userData);
// "<GR:" group name ">" in the main file.
__attribute__((visibility("default"))) int16_t GROUPS(char* groupName, uint32_t groupId,
                                                        intptr_t userData);
// "<FE:" (fields; user data is the field type) or "<PD:" (highlighters)
// with the definition's style.
__attribute__((visibility("default"))) int16_t FIELDWRITE(char* name, uint16_t kind,
                                                            uint32_t definitionId, int16_t unused,
                                                            intptr_t userData);

}  // extern "C"
