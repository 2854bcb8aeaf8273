// Binds the import shell of this library to the tagged-text reader, and
// exports the level enumeration callback that gives every level its style.
#include "framework/import_shell.h"
#include "tagged/definition_codes.h"
#include "tagged/tagged_import.h"

extern "C" __attribute__((visibility("default"))) int16_t DEFINEALLLEVELSTYLES(
    char* levelName, uint32_t levelId, int16_t, intptr_t) {
  return lore::LevelStyleMissingDefine(levelName, levelId);
}

namespace lore {

int16_t DocumentSourceOpen() { return TaggedSourceOpen(); }

int16_t DocumentImport() {
  DefinitionBuildersUse(kStyleDefineBuilders);
  return TaggedDocumentImport(DEFINEALLLEVELSTYLES);
}

}  // namespace lore
