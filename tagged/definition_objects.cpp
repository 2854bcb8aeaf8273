// The definition codes of fields, highlighters, object classes, objects and
// the title page.
#include <cstring>

#include "engine/requests.h"
#include "framework/builders_classes.h"
#include "framework/builders_styles.h"
#include "framework/filter_context.h"
#include "framework/object_import.h"
#include "framework/profile.h"
#include "framework/small_builders.h"
#include "tagged/definition_codes.h"
#include "tagged/parse_errors.h"
#include "tagged/tagged_args.h"
#include "tagged/tagged_reader.h"

namespace lore {

namespace {

constexpr uint16_t kClassTitlePage = 2;
constexpr const char kTitlePageName[] = "Title Page";
constexpr size_t kHandlerNameSize = 81;

struct FieldType {
  char a;
  char b;
  uint16_t type;
};

// Type 0 has no row here, so FieldDefinitionCode can use 0 to mean that the keyword matched
// nothing.
constexpr FieldType kFieldTypes[] = {
    {'T', 'X', 1}, {'I', 'R', 2}, {'F', 'P', 3}, {'D', 'T', 4}, {'T', 'M', 5}};

FilterContext& Ctx() { return *CurrentContext; }

// Looks at the next two characters without consuming them, so a word that turns out to be
// something else is left for the next reader. `a` and `b` must be given as capitals, since only
// the scanned text goes through LetterFold.
bool KeywordAhead(char a, char b) {
  TaggedScanner& s = Reader.scanner;
  return LetterFold(s.Peek(0)) == static_cast<uint8_t>(a) &&
         LetterFold(s.Peek(1)) == static_cast<uint8_t>(b);
}

// The arguments after the type are optional but keep a fixed order: quoted format, then NO or EX,
// then character attributes. `comma` means that a separator has been consumed and another argument
// is due. For example, TX,"fmt",EX gives type 1, format fmt and flag 1. The level pass creates the
// field, and the full pass defines its character style.
void FieldDefinitionCode(TagCode code) {
  FilterContext& ctx = Ctx();
  CharStyleDef def;
  CharStyleDefNew(&def);
  char name[kNameBufferSize];
  if (!ColonExpect(code) || !NameRead(name, code) || !CommaExpect(code)) return;
  const TagCode typeWord = KeywordRead();
  uint16_t type = 0;
  for (const FieldType& t : kFieldTypes)
    if (!typeWord.endForm && typeWord.Is(t.a, t.b)) type = t.type;
  if (type == 0) {
    ParseErrorReport(parse_error::kFieldType, code);
    return;
  }
  uint16_t flag = 0;
  char format[kNameBufferSize] = {};
  bool comma = CommaOptional();
  if (comma && Reader.scanner.Peek() == '"') {
    (void)NameRead(format, code);
    comma = CommaOptional();
  }
  // Only peeked at, because the first character attribute may stand in this place and
  // CharAttributesRead must then find it whole.
  if (comma && (KeywordAhead('N', 'O') || KeywordAhead('E', 'X'))) {
    flag = KeywordRead().Is('E', 'X') ? 1 : 0;
    comma = CommaOptional();
  }
  if (comma && ctx.fullPass) CharAttributesRead(def.format, code);
  if (ctx.levelPass) (void)FieldCreate(ctx.lorebankHandle, name, kKindField, type, flag, format, nullptr);
  if (ctx.fullPass && CharStyleNameSet(def, name) == kBuildOk) (void)DefinitionBuildersActive().fieldStyle(def);
}

// The level pass creates the highlighter as a field of its own kind, always with type 1 and an
// empty format. The full pass uses the lookup only as a gate: the id is not needed, but a name
// without such a field gets no style.
void HighlighterDefinitionCode(TagCode code) {
  FilterContext& ctx = Ctx();
  CharStyleDef def;
  CharStyleDefNew(&def);
  char name[kNameBufferSize];
  if (!ColonExpect(code) || !NameRead(name, code)) return;
  if (CommaOptional()) CharAttributesRead(def.format, code);
  if (ctx.levelPass) (void)FieldCreate(ctx.lorebankHandle, name, kKindHighlighter, 1, 0, "", nullptr);
  if (!ctx.fullPass) return;
  uint32_t id = 0;
  if (FieldFind(ctx.lorebankHandle, name, kKindHighlighter, &id) != 0) return;
  if (CharStyleNameSet(def, name) == kBuildOk) (void)DefinitionBuildersActive().highlighterStyle(def);
}

// The number is allocated on whichever pass runs this code, while ClassDefine waits for the full
// pass.
void ClassCode(TagCode code) {
  char name[kNameBufferSize];
  if (!ColonExpect(code) || !NameRead(name, code)) return;
  ClassDef def;
  if (ClassNumberAllocate(def, name) != kBuildOk) return;
  if (Ctx().fullPass) (void)ClassDefine(def);
}

// The arguments are read on each pass, but objects are stored only in the full pass and only for a
// class that ObjectDefClassSet accepted. With LI just the path is recorded; otherwise a resource
// is created and the file is loaded into it.
void ObjectCode(TagCode code) {
  FilterContext& ctx = Ctx();
  ObjectDef def;
  char name[kNameBufferSize];
  char className[kNameBufferSize];
  char fileName[kNameBufferSize];
  if (!ColonExpect(code) || !NameRead(name, code)) return;
  (void)ObjectDefNameSet(def, name);
  if (!CommaExpect(code) || !NameRead(className, code)) return;
  const int16_t classKnown = ObjectDefClassSet(def, className);
  if (!CommaExpect(code) || !NameRead(fileName, code)) return;
  bool pathOnly = false;
  // `CP` marks data stored as the picture readers store it, with creation
  // flag 1; the object is loaded as without it, and keeps the flag.
  uint16_t flag = 0;
  if (CommaOptional()) {
    const TagCode keyword = KeywordRead();
    pathOnly = !keyword.endForm && keyword.Is('L', 'I');
    if (!keyword.endForm && keyword.Is('C', 'P')) flag = 1;
  }
  // Checked only after the arguments are consumed, so the cursor already stands behind them when
  // the error is reported.
  if (Reader.state.definitionPhase == 0) {
    ParseErrorReport(parse_error::kDefinitionOutside, MakeCode('C', 'L'));
    return;
  }
  if (!ctx.fullPass || classKnown != kBuildOk) return;
  if (pathOnly) {
    (void)ObjectDefineAsPath(def, fileName);
    return;
  }
  char handler[kHandlerNameSize] = {};
  (void)ObjectHandlerNameGet(className, handler, sizeof handler);
  // The resource is created to obtain this id and is closed at once: the loader below works from
  // the id, not from the open handle.
  uint32_t objectId = 0;
  if (ResourceCreate(ctx.lorebankHandle, name, def.classNumber, flag, &objectId,
                     &ctx.objectHandle) != 0)
    return;
  (void)ResourceClose(ctx.objectHandle);
  char profile[kProfilePathSize];
  // Without a profile path the loader gets an empty string rather than an uninitialised buffer.
  if (ProfilePathGet(profile, sizeof profile) != 0) profile[0] = '\0';
  // The file is named relative to the definition file, which `path` holds.
  (void)ObjectLoadFromFile(handler, nullptr, def.classResourceId, objectId, profile, fileName);
}

// Both names are resolved to ids before the title page resource is created, so an unknown class or
// object ends the code with nothing written.
void TitlePageCode(TagCode code) {
  FilterContext& ctx = Ctx();
  if (!ctx.fullPass) return;
  char object[kNameBufferSize];
  char className[kNameBufferSize];
  if (!ColonExpect(code) || !NameRead(object, code)) return;
  if (!CommaExpect(code) || !NameRead(className, code)) return;
  uint32_t classId = 0;
  if (ResourceFind(ctx.lorebankHandle, className, kClassObjectClass, &classId) != 0) return;
  uint16_t number = 0;
  if (ObjectClassNumberRead(classId, &number) != kBuildOk) return;
  uint32_t objectId = 0;
  if (ResourceFind(ctx.lorebankHandle, object, number, &objectId) != 0) return;
  if (classId == 0 || objectId == 0) return;
  uint32_t handle = 0;
  if (ResourceCreate(ctx.lorebankHandle, kTitlePageName, kClassTitlePage, 0, nullptr, &handle) != 0)
    return;
  // The ids are laid out low byte first whatever the machine's byte order: class id 0x00012345
  // becomes 45 23 01 00, and the object id follows in ids[4] to ids[7].
  uint8_t ids[8];
  for (int i = 0; i < 4; ++i) {
    ids[i] = static_cast<uint8_t>(classId >> (8 * i));
    ids[4 + i] = static_cast<uint8_t>(objectId >> (8 * i));
  }
  (void)ResourceWrite(handle, ids, 4);
  (void)ResourceWrite(handle, ids + 4, 4);
  (void)ResourceClose(handle);
}

}  // namespace

void ObjectDefinitionCodesRegister(CodeTable& table) {
  CodeTableSet(table, 'C', 'L', ClassCode);
  CodeTableSet(table, 'O', 'D', ObjectCode);
  CodeTableSet(table, 'T', 'P', TitlePageCode);
}

void FieldDefinitionCodesRegister(CodeTable& table) {
  CodeTableSet(table, 'F', 'E', FieldDefinitionCode);
  CodeTableSet(table, 'P', 'D', HighlighterDefinitionCode);
}

}  // namespace lore
