// The set-up of a 2.x pass: the reference field and, in the full pass, the
// font and styles that the stream refers to.
#include <cstdio>

#include "engine/requests.h"
#include "framework/builders_common.h"
#include "framework/filter_context.h"
#include "framework/format_records.h"
#include "tagged/legacy_state.h"

namespace lore::legacy {
namespace {

constexpr char kReferenceFieldName[] = "2.x Reference";
constexpr int16_t kFieldKindText = 2;
constexpr uint16_t kFieldAttributeText = 1;

constexpr char kFontName[] = "Terminal";
constexpr uint8_t kFontFamily = 3;
constexpr uint8_t kFontCharSet = 2;
constexpr uint16_t kFontSize = 200;  // twentieths of a point
constexpr uint16_t kLineSpacingSingle = 1;
constexpr char kLevelStyleName[] = "0";

struct CharStyleRow {
  const char* name;
  uint16_t resourceClass;
  uint16_t presence;
  uint8_t attributes;
  ColorValue color;
  uint32_t LegacyImport::*id;
};

constexpr ColorValue kNoColor = {0, 0, 0, 0};
constexpr ColorValue kQueryColor = {128, 0, 128, kColorGiven};
constexpr ColorValue kProgramColor = {128, 0, 0, kColorGiven};

// The character and link styles, in the order they are made.
const CharStyleRow kCharStyles[] = {
    {"BOLD", kClassCharStyle, 0x0001, kAttrBold, kNoColor, &LegacyImport::boldStyleId},
    {"UNDERLINE", kClassCharStyle, 0x0004, kAttrUnderline, kNoColor,
     &LegacyImport::underlineStyleId},
    {"BOLD-UNDERLINE", kClassCharStyle, 0x0005, kAttrBold | kAttrUnderline, kNoColor,
     &LegacyImport::boldUnderlineStyleId},
    {"Query", kClassLinkStyle, 0x0404, kAttrUnderline, kQueryColor, &LegacyImport::queryStyleId},
    {"Program", kClassLinkStyle, 0x0404, kAttrUnderline, kProgramColor,
     &LegacyImport::programStyleId},
};

uint32_t Bank() { return CurrentContext->lorebankHandle; }

// The id of the resource of that name and class; when there is none, one
// is made with `data` as its content. 0 when it can be neither found nor
// made.
uint32_t ResourceEnsure(const char* name, uint16_t resourceClass, const uint8_t* data,
                        uint16_t size) {
  uint32_t id = 0;
  if (ResourceFind(Bank(), name, resourceClass, &id) == 0 && id != 0) return id;
  uint32_t handle = 0;
  id = 0;
  if (ResourceCreate(Bank(), name, resourceClass, 0, &id, &handle) != 0) return 0;
  if (size != 0) ResourceWrite(handle, data, size);
  ResourceClose(handle);
  return id;
}

void StylesDefine() {
  const uint32_t fontId = ResourceEnsure(kFontName, kClassFont, nullptr, 0);
  StyleFormat level;  // every value not named here is 0
  level.chr.fontId = fontId;
  level.chr.family = kFontFamily;
  level.chr.charSet = kFontCharSet;
  level.chr.size = kFontSize;
  level.para.lineSpacing = kLineSpacingSingle;
  LevelStyleRecord levelRecord{};
  LevelStyleRecordWrite(level, levelRecord);
  ResourceEnsure(kLevelStyleName, kClassLevelStyle, levelRecord.data(),
                 static_cast<uint16_t>(levelRecord.size()));

  for (const CharStyleRow& row : kCharStyles) {
    CharFormat format;
    format.presence = row.presence;
    format.attributes = row.attributes;
    format.color = row.color;
    CharStyleRecord record{};
    CharStyleRecordWrite(format, record);
    State.*row.id = ResourceEnsure(row.name, row.resourceClass, record.data(),
                                   static_cast<uint16_t>(record.size()));
  }

  // The reference field's style: hidden text, named by the field's id.
  CharFormat hidden;
  hidden.presence = kAttrHidden;
  hidden.attributes = kAttrHidden;
  CharStyleRecord record{};
  CharStyleRecordWrite(hidden, record);
  char name[16];
  std::snprintf(name, sizeof name, "%lu", static_cast<unsigned long>(State.referenceFieldId));
  ResourceEnsure(name, kClassFieldStyle, record.data(), static_cast<uint16_t>(record.size()));
}

}  // namespace

void LegacySetup() {
  const FilterContext& ctx = *CurrentContext;
  uint32_t field = 0;
  if (FieldFind(Bank(), kReferenceFieldName, kFieldKindText, &field) != 0 || field == 0) {
    field = 0;
    if (FieldCreate(Bank(), kReferenceFieldName, kFieldKindText, kFieldAttributeText, 0, nullptr,
                    &field) != 0) {
      field = 0;
    }
  }
  State = LegacyImport();
  State.referenceFieldId = field;
  StopStatus() = 0;
  if (!ctx.textPass && !ctx.fullPass) return;
  if (ctx.fullPass) StylesDefine();
}

}  // namespace lore::legacy
