/*
 * Turns style definitions held in memory into lorebank resources, and resolves style names to ids
 * that are written as tokens to the current stream. A caller resets a definition, gives it a name
 * and formats, then calls a define function, which in the full pass creates the resource, writes
 * the format as one record and closes the handle. Character, link, field and highlighter styles
 * share CharStyleCreate and differ in class and resource name. Apart from the normal level, a
 * level, field or highlighter must exist before its style is defined, because its id supplies the
 * resource name.
 */
#include "framework/builders_styles.h"

#include <cstring>
#include <new>

#include "engine/requests.h"
#include "framework/stream_writer.h"

namespace lore {
namespace {

uint32_t Bank() { return BuilderContext().lorebankHandle; }

// Writes a finished record to an open resource and closes it: the first
// failure of the write or the close, as a builder code.
int16_t RecordWriteClose(uint32_t handle, const uint8_t* data, uint16_t size) {
  const int16_t written = ResourceWrite(handle, data, size);
  // The close runs even after a failed write, so the handle is not left open; the write's failure
  // is the one reported.
  const int16_t closed = ResourceClose(handle);
  return BuilderStatus(written != 0 ? written : closed);
}

// Creates a character-style resource of a class under a name, writes the
// style's record and closes it.
int16_t CharStyleCreate(CharStyleDef& def, const char* resourceName, uint16_t cls) {
  // CharStyleRecordWrite takes its target from the definition, so the handle lives there while the
  // record is written and is cleared again after the close.
  def.resourceHandle = 0;
  const int16_t created =
      ResourceCreate(Bank(), resourceName, cls, 0, &def.resourceId, &def.resourceHandle);
  if (created != 0) return BuilderLowByteStatus(created);
  const int16_t written = CharStyleRecordWrite(def);
  const int16_t closed = ResourceClose(def.resourceHandle);
  def.resourceHandle = 0;
  // The write's result is already a builder code; only the close still returns an engine code that
  // needs converting.
  return written != 0 ? written : BuilderStatus(closed);
}

// Field and highlighter styles: named by the definition's id in decimal.
int16_t DefinitionStyleCreate(CharStyleDef& def, int16_t kind, uint16_t cls) {
  if (!FullPassOn()) return kBuildOk;
  uint32_t definitionId = 0;
  // The lookup uses the style's own name and the kind, so a field and a highlighter are searched
  // for separately. A definition with id 37 gives a style resource named "37".
  const int16_t found = FieldFind(Bank(), def.name, kind, &definitionId);
  if (found != 0) return BuilderStatus(found);
  char resourceName[kLevelResourceNameSize];
  DecimalFormat(definitionId, resourceName, sizeof resourceName);
  return CharStyleCreate(def, resourceName, cls);
}

int16_t StyleIdGet(uint32_t* id, const char* styleName, uint16_t cls) {
  if (!id) return kBuildRefused;
  if (TextPassOn()) return kBuildOk;
  *id = ResourceIdLookup(styleName, cls);
  // An id of 0 means no such style, and the caller's id has been overwritten with that 0 by now.
  return *id == 0 ? kBuildNotFound : kBuildOk;
}

}  // namespace

int16_t CharStyleIdGet(uint32_t* id, const char* styleName) {
  if (BuilderNameRefused(styleName)) return kBuildRefused;
  return StyleIdGet(id, styleName, kClassCharStyle);
}

int16_t ParaStyleIdGet(uint32_t* id, const char* styleName) {
  if (BuilderNameRefused(styleName) || NameEqualsNoCase(styleName, kNormalParaStyleName))
    return kBuildRefused;
  return StyleIdGet(id, styleName, kClassParaStyle);
}

int16_t CharStyleApply(uint32_t id) {
  CharStyleIdWrite(CurrentStream(), id);
  return kBuildOk;
}

int16_t ParaStyleApply(uint32_t id) {
  ParaStyleIdWrite(CurrentStream(), id);
  return kBuildOk;
}

ParaStyleDef* ParaStyleDefNew(ParaStyleDef* def) {
  if (!def) def = new (std::nothrow) ParaStyleDef();
  if (!def) return nullptr;
  CharFormatInit(def->format.chr);
  ParaFormatInit(def->format.para);
  // The resourceId of a reused definition is left alone here; ParaStyleDefine zeroes it before it
  // creates the resource.
  def->name[0] = '\0';
  return def;
}

LevelStyleDef* LevelStyleDefNew(LevelStyleDef* def) {
  if (!def) def = new (std::nothrow) LevelStyleDef();
  if (!def) return nullptr;
  CharFormatInit(def->format.chr);
  ParaFormatInit(def->format.para);
  // Id 0 is the normal level, so a style without a LevelStyleBaseSet call is based on that.
  def->format.baseLevel = 0;
  def->levelName[0] = '\0';
  return def;
}

CharStyleDef* CharStyleDefInit(CharStyleDef* def) {
  if (!def) def = new (std::nothrow) CharStyleDef();
  if (!def) return nullptr;
  CharFormatInit(def->format);
  // A character style starts with nothing marked as present. Setters such as CharSizeSet add their
  // bits afterwards, so this must run before them.
  def->format.presence = 0;
  return def;
}

int16_t ParaStyleNameSet(ParaStyleDef& def, const char* name) {
  if (BuilderNameRefused(name)) return kBuildRefused;
  BuilderNameCopy(def.name, name);
  return kBuildOk;
}

int16_t LevelStyleNameSet(LevelStyleDef& def, const char* levelName) {
  if (BuilderNameRefused(levelName)) return kBuildRefused;
  BuilderNameCopy(def.levelName, levelName);
  return kBuildOk;
}

int16_t CharStyleNameSet(CharStyleDef& def, const char* name) {
  if (BuilderNameRefused(name)) return kBuildRefused;
  BuilderNameCopy(def.name, name);
  return kBuildOk;
}

int16_t LevelStyleBaseSet(LevelStyleDef& def, const char* levelName) {
  if (BuilderNameRefused(levelName)) return kBuildRefused;
  if (!FullPassOn()) return kBuildOk;
  if (NameEqualsNoCase(levelName, kNormalLevelName)) {
    def.format.baseLevel = 0;
    return kBuildOk;
  }
  // The id goes straight into the format, from where LevelStyleDefine stores it in the record.
  if (LevelFind(Bank(), levelName, &def.format.baseLevel) != 0) return kBuildNotFound;
  return kBuildOk;
}

int16_t ParaStyleDefine(ParaStyleDef& def) {
  if (!FullPassOn()) return kBuildOk;
  def.resourceId = 0;
  uint32_t handle = 0;
  const int16_t created = ResourceCreate(Bank(), def.name, kClassParaStyle, 0, &def.resourceId,
                                         &handle);
  if (created != 0) return BuilderLowByteStatus(created);
  ParaStyleRecord record{};
  FormatRecordStore(kClassParaStyle, def.format, record.data(), record.size());
  // The length comes from the class's record size and not from the array, unlike in the other two
  // record writers.
  return RecordWriteClose(handle, record.data(), FormatRecordSizeGet(kClassParaStyle));
}

int16_t LevelStyleDefine(LevelStyleDef& def) {
  if (!FullPassOn()) return kBuildOk;
  std::memset(def.resourceName, 0, sizeof def.resourceName);
  if (NameEqualsNoCase(def.levelName, kNormalLevelName)) {
    // The sizeof counts the terminator, so two bytes are copied: the digit and its NUL.
    std::memcpy(def.resourceName, kDefaultLevelStyleName, sizeof kDefaultLevelStyleName);
  } else {
    uint32_t levelId = 0;
    if (LevelFind(Bank(), def.levelName, &levelId) != 0) return kBuildNotFound;
    // A level with id 12 gets a style resource named "12".
    DecimalFormat(levelId, def.resourceName, sizeof def.resourceName);
  }
  uint32_t handle = 0;
  // No id is asked for, since LevelStyleDef has no field for one; the decimal name ties the style
  // to its level.
  const int16_t created =
      ResourceCreate(Bank(), def.resourceName, kClassLevelStyle, 0, nullptr, &handle);
  if (created != 0) return BuilderStatus(created);
  LevelStyleRecord record{};
  FormatRecordStore(kClassLevelStyle, def.format, record.data(), record.size());
  return RecordWriteClose(handle, record.data(), static_cast<uint16_t>(record.size()));
}

int16_t CharStyleRecordWrite(CharStyleDef& def) {
  if (!FullPassOn()) return kBuildOk;
  StyleFormat source;
  // FormatRecordStore takes a whole StyleFormat, so the character part is wrapped in a temporary
  // one.
  source.chr = def.format;
  CharStyleRecord record{};
  // Link, field and highlighter styles use this same record layout, although their resources were
  // created under their own classes.
  FormatRecordStore(kClassCharStyle, source, record.data(), record.size());
  return BuilderStatus(ResourceWrite(def.resourceHandle, record.data(),
                                     static_cast<uint16_t>(record.size())));
}

int16_t CharStyleDefine(CharStyleDef& def) {
  if (!FullPassOn()) return kBuildOk;
  return CharStyleCreate(def, def.name, kClassCharStyle);
}

int16_t LinkStyleDefine(CharStyleDef& def) {
  if (!FullPassOn()) return kBuildOk;
  return CharStyleCreate(def, def.name, kClassLinkStyle);
}

int16_t FieldStyleDefine(CharStyleDef& def) {
  return DefinitionStyleCreate(def, kKindField, kClassFieldStyle);
}

int16_t HighlighterStyleDefine(CharStyleDef& def) {
  return DefinitionStyleCreate(def, kKindHighlighter, kClassHighlighterStyle);
}

}  // namespace lore
