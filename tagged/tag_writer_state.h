// The state the tagged-text writers share while one export runs: where the
// records and the definitions go, whether a level name has been listed, the
// note end held back in the main file, and the set of ids already defined.
//
// The enumeration callbacks are called by the engine with no context of
// their own; they find the running writer through CurrentTagWriter, which
// points at the export's state for the duration of the call and is null
// otherwise (the callbacks then write nothing).
//
// A style sheet is written with the same pieces: a state whose main and
// definition file are both the output and which has no seen set, then
// LevelNamesWrite, LevelStylesWrite, FIELDWRITE through FieldEnum, and
// ParaStyleAttributesWrite and CharStyleDefinitionWrite for the styles it
// enumerates (tagged/tag_writer_callbacks.h, tagged/tag_writer_styles.h).
#pragma once

#include <cstddef>
#include <cstdint>

namespace lore {

struct BufferedFile;
class SeenIdSet;

// Room for a name read from the engine, with its terminator.
constexpr size_t kTagNameSize = 256;

// Names of resources read during one export, by id: fonts and styles are
// named by nearly every paragraph, and the lorebank does not change while
// it is exported.
struct ResourceNameCache {
  static constexpr size_t kEntries = 64;
  static constexpr size_t kNameSize = 128;
  struct Entry {
    uint32_t id = 0;
    bool used = false;
    char name[kNameSize] = {};
  };
  Entry entries[kEntries];
};

struct TagWriterState {
  // Records, header and footer (the tagged-text export's main file).
  BufferedFile* mainFile = nullptr;
  // Level names and styles, style, class and object definitions, fields and
  // the document information (the definition file; in a style sheet the
  // output itself).
  BufferedFile* definitionFile = nullptr;
  // Set once the level list has its first name.
  bool levelNamed = false;
  // "<LT>" that closed a body and is not written yet: the note's end may
  // still replace it with "</NT>".
  bool bodyEndPending = false;
  // Ids of classes, objects and styles defined so far; null when every
  // definition is written as it comes (a style sheet enumerates each once).
  SeenIdSet* seen = nullptr;
  // Null: every name is asked of the engine.
  ResourceNameCache* names = nullptr;
};

extern TagWriterState* CurrentTagWriter;

}  // namespace lore
