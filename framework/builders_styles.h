// Style builders: paragraph styles (class 17), level styles (class 16),
// character, link, field and highlighter styles (classes 18 to 21), and the
// lookups and stream tokens that apply a style by name.
//
// Styles are created only in the full pass; in any other pass the define
// builders do nothing and succeed.
#pragma once

#include <cstdint>

#include "framework/builders_common.h"
#include "framework/format_records.h"

namespace lore {

// Room for a level style's resource name: a level id in decimal.
constexpr size_t kLevelResourceNameSize = 20;

// The default level's name and the name of its style resource.
constexpr char kNormalLevelName[] = "Normal Level";
constexpr char kDefaultLevelStyleName[] = "0";
// The paragraph style name that stands for "no paragraph style".
constexpr char kNormalParaStyleName[] = "Normal";

struct ParaStyleDef {
  StyleFormat format;  // character part, paragraph format (base level unused)
  char name[kBuilderNameSize] = {};
  uint32_t resourceId = 0;
};

struct LevelStyleDef {
  StyleFormat format;  // character part, paragraph format, base level id
  char levelName[kBuilderNameSize] = {};
  char resourceName[kLevelResourceNameSize] = {};
};

struct CharStyleDef {
  CharFormat format;  // with its presence mask
  uint32_t resourceHandle = 0;
  uint32_t resourceId = 0;
  char name[kBuilderNameSize] = {};
};

// Character and paragraph style lookups: 1 for a refused name (and for
// "Normal" in any case as a paragraph style), 0 in the text pass (id left
// alone), else 2 when the lorebank has no such style.
int16_t CharStyleIdGet(uint32_t* id, const char* styleName);
int16_t ParaStyleIdGet(uint32_t* id, const char* styleName);
// The style tokens, written to the running call's stream.
int16_t CharStyleApply(uint32_t id);
int16_t ParaStyleApply(uint32_t id);

// Resets a definition (null: a new one, null when memory is short; the
// caller deletes it) to the initial formats and empty names.
ParaStyleDef* ParaStyleDefNew(ParaStyleDef* def);
LevelStyleDef* LevelStyleDefNew(LevelStyleDef* def);
CharStyleDef* CharStyleDefInit(CharStyleDef* def);

int16_t ParaStyleNameSet(ParaStyleDef& def, const char* name);
int16_t LevelStyleNameSet(LevelStyleDef& def, const char* levelName);
int16_t CharStyleNameSet(CharStyleDef& def, const char* name);
// The level a level style is based on: "Normal Level" (any case) is id 0;
// 2 when the lorebank has no level of that name.
int16_t LevelStyleBaseSet(LevelStyleDef& def, const char* levelName);

// Creates the style resource and writes its record. The resource of a level
// style is named by its level's id in decimal ("0" for "Normal Level"); 2
// when the level does not exist. Engine failures: see builders_common.h.
int16_t ParaStyleDefine(ParaStyleDef& def);
int16_t LevelStyleDefine(LevelStyleDef& def);
int16_t CharStyleDefine(CharStyleDef& def);
int16_t LinkStyleDefine(CharStyleDef& def);
// Field and highlighter styles are named by the id of the field or
// highlighter definition of the style's name; its failing lookup returns
// the engine's code.
int16_t FieldStyleDefine(CharStyleDef& def);
int16_t HighlighterStyleDefine(CharStyleDef& def);
// Writes the 21-byte record of a character style to its open resource.
int16_t CharStyleRecordWrite(CharStyleDef& def);

}  // namespace lore
