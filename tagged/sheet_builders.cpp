/*
 * Writes each style of a sheet into the resource that bears its name, creating that resource or
 * reopening the existing one. Paragraph and level styles are packed into a byte record here, while
 * the four character-based kinds pass their open handle to the record writer inside the
 * definition. Level, field and highlighter styles are first turned into a resource name, the
 * decimal id of their owner, so that owner must already be in the lorebank. Every opened resource
 * is closed again before the builder returns, even when the write failed.
 */
#include "tagged/sheet_builders.h"

#include "engine/requests.h"
#include "framework/builders_common.h"
#include "framework/format_records.h"

namespace lore {

// The entries match the members by position. The last four builders share one signature, so
// swapping two of them would still compile and write styles to the wrong class.
const DefinitionBuilders kStyleOverwriteBuilders = {
    ParaStyleOverwrite,  LevelStyleOverwrite,       CharStyleOverwrite,
    LinkStyleOverwrite,  FieldStyleOverwrite,       HighlighterStyleOverwrite};

namespace {

constexpr uint16_t kResourceWriteMode = 1;
// The lookup of an existing resource failed.
constexpr int16_t kOverwriteNotFound = 1;

uint32_t Bank() { return BuilderContext().lorebankHandle; }

// Creates the resource, or opens the one of that name and class for
// writing; the engine starts a resource opened for writing afresh. 0 with
// *handle open, else the result of the builder.
int16_t ResourceCreateOrOpen(const char* name, uint16_t cls, uint32_t* id, uint32_t* handle) {
  *handle = 0;
  // Any failure to create leads to the lookup, and its status is not kept. The caller sees 1 if
  // the name is not found either, or the status of the failed open.
  if (ResourceCreate(Bank(), name, cls, 0, id, handle) == 0) return 0;
  *handle = 0;
  if (ResourceFind(Bank(), name, cls, id) != 0) return kOverwriteNotFound;
  const int16_t opened = ResourceOpen(Bank(), *id, kResourceWriteMode, nullptr, handle);
  if (opened != 0) {
    *handle = 0;
    return opened;
  }
  return 0;
}

// Writes a finished style record and closes the resource: the write's
// failure, else the close's status.
int16_t RecordWriteClose(uint32_t handle, const uint8_t* data, uint16_t size) {
  const int16_t written = ResourceWrite(handle, data, size);
  // The close runs even after a failed write, and the write's status wins: write 3 and close 5
  // return 3.
  const int16_t closed = ResourceClose(handle);
  return written != 0 ? written : closed;
}

int16_t StyleRecordOverwrite(const char* name, uint16_t cls, const StyleFormat& format,
                             uint32_t* id) {
  uint32_t handle = 0;
  const int16_t opened = ResourceCreateOrOpen(name, cls, id, &handle);
  if (opened != 0) return opened;
  // Zeroed, so bytes the store leaves untouched are written as 0. The buffer has the size of a
  // level style record, but the length written is that of the class.
  uint8_t record[kLevelStyleRecordSize] = {};
  FormatRecordStore(cls, format, record, sizeof record);
  return RecordWriteClose(handle, record, FormatRecordSizeGet(cls));
}

// The handle is kept in the definition because CharStyleRecordWrite takes nothing else. It is set
// to 0 after the close so that no stale handle stays behind; resourceId remains for the caller.
int16_t CharStyleRecordOverwrite(CharStyleDef& def, const char* name, uint16_t cls) {
  const int16_t opened = ResourceCreateOrOpen(name, cls, &def.resourceId, &def.resourceHandle);
  if (opened != 0) return opened;
  const int16_t written = CharStyleRecordWrite(def);
  const int16_t closed = ResourceClose(def.resourceHandle);
  def.resourceHandle = 0;
  return written != 0 ? written : closed;
}

// Field and highlighter styles: named by the definition's id in decimal.
int16_t DefinitionStyleOverwrite(CharStyleDef& def, int16_t kind, uint16_t cls) {
  if (!FullPassOn()) return kBuildOk;
  uint32_t definitionId = 0;
  // A field or highlighter that does not exist ends here with the lookup's status, before any
  // resource is created. An id of 12 gives the resource name 12.
  const int16_t found = FieldFind(Bank(), def.name, kind, &definitionId);
  if (found != 0) return found;
  char resourceName[kLevelResourceNameSize];
  DecimalFormat(definitionId, resourceName, sizeof resourceName);
  return CharStyleRecordOverwrite(def, resourceName, cls);
}

}  // namespace

int16_t ParaStyleOverwrite(ParaStyleDef& def) {
  if (!FullPassOn()) return kBuildOk;
  // Cleared so that an id from an earlier use is not taken for this style's.
  def.resourceId = 0;
  return StyleRecordOverwrite(def.name, kClassParaStyle, def.format, &def.resourceId);
}

int16_t LevelStyleOverwrite(LevelStyleDef& def) {
  if (!FullPassOn()) return kBuildOk;
  // The normal level is not looked up: its style is always named 0, whatever the case of the
  // letters. Another level, say with id 7, has its style under the name 7.
  if (NameEqualsNoCase(def.levelName, kNormalLevelName)) {
    DecimalFormat(0, def.resourceName, sizeof def.resourceName);
  } else {
    uint32_t levelId = 0;
    if (LevelFind(Bank(), def.levelName, &levelId) != 0) return kBuildNotFound;
    DecimalFormat(levelId, def.resourceName, sizeof def.resourceName);
  }
  uint32_t id = 0;
  return StyleRecordOverwrite(def.resourceName, kClassLevelStyle, def.format, &id);
}

int16_t CharStyleOverwrite(CharStyleDef& def) {
  if (!FullPassOn()) return kBuildOk;
  return CharStyleRecordOverwrite(def, def.name, kClassCharStyle);
}

int16_t LinkStyleOverwrite(CharStyleDef& def) {
  if (!FullPassOn()) return kBuildOk;
  return CharStyleRecordOverwrite(def, def.name, kClassLinkStyle);
}

int16_t FieldStyleOverwrite(CharStyleDef& def) {
  return DefinitionStyleOverwrite(def, kKindField, kClassFieldStyle);
}

int16_t HighlighterStyleOverwrite(CharStyleDef& def) {
  return DefinitionStyleOverwrite(def, kKindHighlighter, kClassHighlighterStyle);
}

}  // namespace lore
