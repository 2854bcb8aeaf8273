// The codes of the definition file (and of style sheets): level names,
// level, paragraph, character and link styles, the title and the document
// information, and the attribute lists the style definitions share.
//
// The style definitions build through a set of builders that the caller
// chooses: the tagged-text import defines new styles, a style-sheet import
// may overwrite the styles a lorebank has.
#pragma once

#include <cstdint>

#include "framework/builders_styles.h"
#include "tagged/code_table.h"

namespace lore {

struct DefinitionBuilders {
  int16_t (*paraStyle)(ParaStyleDef& def);
  int16_t (*levelStyle)(LevelStyleDef& def);
  int16_t (*charStyle)(CharStyleDef& def);
  int16_t (*linkStyle)(CharStyleDef& def);
  int16_t (*fieldStyle)(CharStyleDef& def);
  int16_t (*highlighterStyle)(CharStyleDef& def);
};

// The builders that create each style (and leave one that exists alone).
extern const DefinitionBuilders kStyleDefineBuilders;

// The builders the definition codes use.
const DefinitionBuilders& DefinitionBuildersActive();

// The builders the definition codes use from now on (the define builders
// until a caller chooses others).
void DefinitionBuildersUse(const DefinitionBuilders& builders);

// The paragraph attribute list of PA and LE after the style's name: every
// attribute is defined (no presence is recorded).
void ParaAttributesRead(StyleFormat& format, TagCode definition);
// The character attribute list of ST, FE and PD; the caller has consumed
// the ',' before the first item. Each attribute given is marked present.
void CharAttributesRead(CharFormat& format, TagCode definition);

// The codes a style sheet holds too: PA, LE, ST, LN and CM, and the
// fields and highlighters FE and PD.
void StyleDefinitionCodesRegister(CodeTable& table);
void FieldDefinitionCodesRegister(CodeTable& table);
// The codes of a document's definition file only: TT and the document
// information; the object classes, objects and title page CL, OD and TP.
void DocumentDefinitionCodesRegister(CodeTable& table);
void ObjectDefinitionCodesRegister(CodeTable& table);
// Users, groups and membership: UG, UR and MS.
void AccessDefinitionCodesRegister(CodeTable& table);

// The level style of a level, made when the lorebank has none: named by
// the level's id, based on the level itself, with the default formats.
int16_t LevelStyleMissingDefine(const char* levelName, uint32_t levelId);

}  // namespace lore
