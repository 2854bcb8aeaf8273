// Definitions of object classes and objects in the definition file, and the
// file beside the export that holds a stored object's data.
#pragma once

#include <cstdint>

namespace lore {

// The name template of object files beside the export.
constexpr char kObjectFileTemplate[] = "KAVRO???.???";

// "<CL:" and the class name, once per class: nothing when the class was
// defined before or its name cannot be read.
void ClassDefinitionWrite(uint32_t classId);

// "<OD:" object name, class name, and the object's data: the stored path
// with ",LI", or the name of a new file in the output's directory (",CP"
// when the lorebank marks the object so) into which the object is written
// through its class's handler. Nothing when the object's name cannot be
// read; a line without its data when the object cannot be opened. Returns 0.
int16_t ObjectDefinitionWrite(uint32_t objectId, uint32_t classId);

// The object and its class, each defined once (class first).
void ObjectDefinitionsEnsure(uint32_t objectId, uint32_t classId);

}  // namespace lore
