/*
 * Turns the lorebank's levels, fields, highlighters and groups into tagged definition lines. The
 * writer functions start engine enumerations, and the exported callbacks each write one item,
 * taking their output file from the shared CurrentTagWriter. That state and CurrentContext must be
 * set before a writer function is called, or it writes nothing. Level names share a single line,
 * whose progress is kept in the state between callbacks, while the other items get a code each.
 * Styles are reached through resources named by the decimal id of their owner. Definitions go to
 * the definition file, groups to the main file.
 */
#include "tagged/tag_writer_callbacks.h"

#include <cstdio>
#include <cstring>

#include "engine/requests.h"
#include "export/format_record_load.h"
#include "framework/filter_context.h"
#include "framework/format_records.h"
#include "tagged/tag_writer_output.h"
#include "tagged/tag_writer_state.h"
#include "tagged/tag_writer_styles.h"

namespace lore {

namespace {

constexpr char kLineEnd[] = ">\r\n";
constexpr char kNormalLevel[] = "Normal Level";
constexpr char kEveryName[] = "*";
constexpr uint16_t kEnumAll = 1;
// The definition id no callback writes.
constexpr uint32_t kSkippedDefinition = 1;
constexpr uint16_t kFirstFieldType = 1;
constexpr uint16_t kLastFieldType = 5;
constexpr uint16_t kHighlighterSubtype = 1;
// The field flag that marks an exact field.
constexpr uint16_t kFieldExact = 1;

// Indexed directly by field type, so slot 0 is a filler: type 2 gives IR.
constexpr const char* kFieldTypes[6] = {nullptr, ",TX", ",IR", ",FP", ",DT", ",TM"};

BufferedFile* DefinitionOut() {
  return CurrentTagWriter ? CurrentTagWriter->definitionFile : nullptr;
}

uint32_t Bank() { return CurrentContext ? CurrentContext->lorebankHandle : 0; }

// The style resource of a class named by a definition or level id in
// decimal; 0 when there is none.
uint32_t StyleResourceFind(uint32_t ownerId, uint16_t resourceClass) {
  // Sixteen bytes hold the longest 32-bit id, 4294967295, with its terminator.
  char name[16];
  std::snprintf(name, sizeof name, "%lu", static_cast<unsigned long>(ownerId));
  uint32_t id = 0;
  if (ResourceFind(Bank(), name, resourceClass, &id) != 0) return 0;
  return id;
}

// The attributes of a definition's character style and the line end.
void DefinitionStyleWrite(uint32_t definitionId, uint16_t resourceClass) {
  const uint32_t style = StyleResourceFind(definitionId, resourceClass);
  if (style != 0)
    CharStyleDefinitionWrite(style, nullptr, nullptr);
  else
    TagText(DefinitionOut(), kLineEnd);
}

}  // namespace

void LevelNamesWrite() {
  TagWriterState* state = CurrentTagWriter;
  if (!state || !CurrentContext) return;
  // Cleared before the enumeration, because the first callback opens the line only while it is
  // false. Afterwards it tells whether there is a line to close: two levels give one line with one
  // comma, no levels give no output.
  state->levelNamed = false;
  LevelEnum(Bank(), "", kEveryName, nullptr, kEnumAll, NAMELEVELS, 0);
  if (state->levelNamed) TagText(state->definitionFile, kLineEnd);
}

void LevelStylesWrite() {
  if (!CurrentTagWriter || !CurrentContext) return;
  LevelEnum(Bank(), "", kEveryName, nullptr, kEnumAll, LEVELSTYLES, 0);
}

int16_t FieldDefinitionsWrite() { return FieldDefinitionsWrite(nullptr); }

// Returns 1 as soon as afterType asks to stop, in which case the remaining types and the
// highlighters are not written.
int16_t FieldDefinitionsWrite(bool (*afterType)(uint16_t type)) {
  if (!CurrentTagWriter || !CurrentContext) return 0;
  for (uint16_t type = kFirstFieldType; type <= kLastFieldType; ++type) {
    // The type goes along as user data too, since the callback's other arguments do not carry it.
    FieldEnum(Bank(), nullptr, kEveryName, kKindField, type, nullptr, kEnumAll, FIELDWRITE, type);
    if (afterType != nullptr && afterType(type)) return 1;
  }
  FieldEnum(Bank(), nullptr, kEveryName, kKindHighlighter, kHighlighterSubtype, nullptr, kEnumAll,
            FIELDWRITE, kHighlighterSubtype);
  return 0;
}

}  // namespace lore

using namespace lore;

extern "C" int16_t NAMELEVELS(char* levelName, uint32_t levelId, int16_t, intptr_t) {
  TagWriterState* state = CurrentTagWriter;
  // Level 0 gets no entry in the list of names, though LEVELSTYLES does write a line for it.
  if (!state || levelId == 0) return 0;
  TagText(state->definitionFile, state->levelNamed ? "," : "<LN:");
  state->levelNamed = true;
  QuotedNameWrite(levelName, state->definitionFile);
  return 0;
}

extern "C" int16_t LEVELSTYLES(char* levelName, uint32_t levelId, int16_t, intptr_t) {
  if (!CurrentTagWriter || !CurrentContext) return 0;
  BufferedFile* file = DefinitionOut();
  // The level style and its base level's name are read before the line is
  // begun.
  StyleFormat style;
  bool styled = false;
  const uint32_t resource = StyleResourceFind(levelId, kClassLevelStyle);
  if (resource != 0) {
    uint8_t record[kLevelStyleRecordSize];
    const int32_t count = StyleResourceRead(resource, record, sizeof record, nullptr);
    // A negative count means the read failed. It must be ruled out before the cast, which would
    // turn -1 into a huge size.
    styled = count >= 0 &&
             FormatRecordLoad(kClassLevelStyle, record, static_cast<size_t>(count), style);
  }
  // The base level's name; a level without a readable style names the base
  // that the reader gives such a level (itself, or none for level 0), since
  // the line needs a base name to be read at all.
  char base[kTagNameSize] = {};
  // Three cases: an unstyled level 5 names itself, an unstyled level 0 names the normal level, and
  // a styled level names its base, falling back to the normal level if the base is 0 or its name
  // cannot be read.
  if (!styled)
    std::snprintf(base, sizeof base, "%s", levelId == 0 ? kNormalLevel : levelName);
  else if (style.baseLevel == 0 || LevelNameGet(Bank(), style.baseLevel, base) != 0)
    std::snprintf(base, sizeof base, "%s", kNormalLevel);
  base[sizeof base - 1] = '\0';

  TagText(file, "<LE:");
  QuotedNameWrite(levelName, file);
  TagText(file, ",");
  QuotedNameWrite(base, file);
  // Without a readable record the style was not loaded, so the line ends after the two names.
  if (styled) ParaAttributesWrite(style, file);
  TagText(file, kLineEnd);
  return 0;
}

extern "C" int16_t GROUPS(char* groupName, uint32_t, intptr_t) {
  TagWriterState* state = CurrentTagWriter;
  if (!state) return 0;
  TagText(state->mainFile, "<GR:");
  QuotedNameWrite(groupName, state->mainFile);
  TagText(state->mainFile, ">");
  return 0;
}

// Writes one field or highlighter; the kind decides between the two forms. A highlighter has just
// a name and a style, a field adds its type, its format if not empty and the mark of an exact
// field, in that order.
extern "C" int16_t FIELDWRITE(char* name, uint16_t kind, uint32_t definitionId, int16_t,
                              intptr_t userData) {
  if (!CurrentTagWriter || !CurrentContext) return 0;
  if (definitionId == kSkippedDefinition) return 0;
  // Kinds are compared as signed numbers: 0xFFFF counts as -1, not 65535. Those from note to
  // bookmark are left out.
  const int16_t signedKind = static_cast<int16_t>(kind);
  if (signedKind >= kKindNote && signedKind <= kKindBookmark) return 0;
  BufferedFile* file = DefinitionOut();
  if (signedKind == kKindHighlighter) {
    TagText(file, "<PD:");
    QuotedNameWrite(name, file);
    DefinitionStyleWrite(definitionId, kClassHighlighterStyle);
    return 0;
  }
  TagText(file, "<FE:");
  QuotedNameWrite(name, file);
  // The range check guards the table index: user data 3 gives FP, anything outside 1 to 5 gives
  // the question marks.
  TagText(file, userData >= 1 && userData <= 5 ? kFieldTypes[userData] : ",??");
  uint16_t flag = 0;
  char format[kTagNameSize] = {};
  // When the attributes cannot be read the line is closed after the type, and the field's style is
  // left out as well.
  if (FieldAttrGet(Bank(), definitionId, nullptr, &flag, format) != 0) {
    TagText(file, kLineEnd);
    return 0;
  }
  format[sizeof format - 1] = '\0';
  if (format[0] != '\0') {
    TagText(file, ",");
    QuotedTextWrite(format, file);
  }
  if (flag == kFieldExact) TagText(file, ",EX");
  DefinitionStyleWrite(definitionId, kClassFieldStyle);
  return 0;
}
