/*
 * Reads the definition codes: a handler takes its arguments from the shared Reader, fills a
 * definition and passes it to the active builders or the engine. Arguments are read whatever the
 * pass, so the scanner moves past them, but styles, title and document information are made only
 * when fullPass is set, and levels only when levelPass is. The attribute list readers work item by
 * item and stop at the first item that fails, keeping what was read before it. A caller that wants
 * other builders must choose them before the codes are dispatched.
 */
#include "tagged/definition_codes.h"

#include <cstring>

#include "engine/requests.h"
#include "framework/builders_docinfo.h"
#include "framework/builders_fonts_tabs.h"
#include "framework/filter_context.h"
#include "framework/small_builders.h"
#include "tagged/content_codes.h"
#include "tagged/format_readers.h"
#include "tagged/parse_errors.h"
#include "tagged/tagged_args.h"
#include "tagged/tagged_reader.h"

namespace lore {

// The order must match the fields of DefinitionBuilders. The last four share one signature, so
// swapping them would compile and build the wrong kind of style.
const DefinitionBuilders kStyleDefineBuilders = {ParaStyleDefine,  LevelStyleDefine,
                                                 CharStyleDefine,  LinkStyleDefine,
                                                 FieldStyleDefine, HighlighterStyleDefine};

namespace {

constexpr uint16_t kLevelNamesLimit = 256;

const DefinitionBuilders* Builders = &kStyleDefineBuilders;

struct DocumentInfoCode {
  char a;
  char b;
  const char* name;  // the class-2 resource
};

// Drives both the registration and the lookup in DocumentInfoCodeRead, so a new row here is enough
// to add a code.
constexpr DocumentInfoCode kDocumentInfoCodes[] = {
    {'A', 'U', "Author"},  {'S', 'U', "Subject"},       {'A', 'S', "Abstract"},
    {'R', 'M', "Comment"}, {'R', 'E', "Revision Date"}, {'D', 'Q', "Query"}};

// Dereferences without a check: the handlers may run only while CurrentContext is set.
FilterContext& Ctx() { return *CurrentContext; }

// One item of a paragraph attribute list; false ends the list.
bool ParaItemRead(StyleFormat& format, TagCode item, TagCode definition) {
  CharFormat& chr = format.chr;
  ParaFormat& para = format.para;
  if (const AttributeToggle* t = AttributeToggleFind(item)) {
    uint16_t presence = 0;
    uint8_t bit = 0;
    (void)SignRead(&presence, &bit, definition);
    // Sets or clears just this attribute's bit: attributes 0x05 with bit 0x04 switched off become
    // 0x01. The presence is dropped, because a paragraph style defines every attribute.
    chr.attributes = static_cast<uint8_t>(bit ? (chr.attributes | t->bit) : (chr.attributes & ~t->bit));
    return true;
  }
  // From here to JU, a read that yields no value returns false and so ends the list.
  if (item.Is('F', 'T')) return FontRead(chr, item) == ValueRead::kValue;
  if (item.Is('P', 'T')) return SizeRead(chr, item) == ValueRead::kValue;
  if (item.Is('F', 'C')) return ColorRead(chr.color, item) == ValueRead::kValue;
  if (item.Is('B', 'C')) return ColorRead(chr.backColor, item) == ValueRead::kValue;
  if (item.Is('S', 'P') || item.Is('S', 'B'))
    return OffsetRead(&chr.offset, item.Is('S', 'P'), item) == ValueRead::kValue;
  if (item.Is('L', 'H')) return MeasureRead(&para.lineHeight, item);
  if (item.Is('L', 'W')) return MeasureRead(&para.width, item);
  if (item.Is('B', 'P')) return MeasureRead(&para.spaceBefore, item);
  if (item.Is('A', 'P')) return MeasureRead(&para.spaceAfter, item);
  if (item.Is('J', 'U')) return JustifyRead(para, item);
  // The readers of these four items give no result here, so the list goes on after them.
  if (item.Is('L', 'S')) {
    LineSpacingRead(para, item);
  } else if (item.Is('I', 'N')) {
    IndentsRead(para, item);
  } else if (item.Is('T', 'S')) {
    TabsRead(para, item);
  } else if (item.Is('B', 'R')) {
    BorderRead(para, item);
  } else {
    ParseErrorReport(parse_error::kUnrecognised, item);
    return false;
  }
  return true;
}

// One item of a character attribute list; false ends the list.
bool CharItemRead(CharFormat& format, TagCode item, TagCode definition) {
  if (const AttributeToggle* t = AttributeToggleFind(item)) {
    uint16_t presence = 0;
    uint8_t bit = 0;
    (void)SignRead(&presence, &bit, definition);
    // Also '>' defines the attribute: as off.
    t->set(&format, bit);
    return true;
  }
  if (item.Is('F', 'T') || item.Is('P', 'T') || item.Is('F', 'C') || item.Is('B', 'C')) {
    ValueRead read = ValueRead::kNothing;
    uint16_t presence = 0;
    if (item.Is('F', 'T')) {
      read = FontRead(format, item);
      presence = kHasFont;
    } else if (item.Is('P', 'T')) {
      read = SizeRead(format, item);
      presence = kHasSize;
    } else if (item.Is('F', 'C')) {
      read = ColorRead(format.color, item);
      presence = kHasColor;
    } else {
      read = ColorRead(format.backColor, item);
      presence = kHasBackColor;
    }
    // Presence is added only after a successful read, so a failed item is not marked as given by
    // the style.
    if (read != ValueRead::kValue) return false;
    CharPresenceAdd(format, presence);
    return true;
  }
  if (item.Is('S', 'P') || item.Is('S', 'B')) {
    // Read into a local first, so that a failed read leaves the format's own offset untouched.
    int16_t offset = 0;
    if (OffsetRead(&offset, item.Is('S', 'P'), item) != ValueRead::kValue) return false;
    CharOffsetSet(&format, offset);
    return true;
  }
  ParseErrorReport(parse_error::kUnrecognised, item);
  return false;
}

void ParaStyleCode(TagCode code) {
  ParaStyleDef def;
  ParaStyleDefNew(&def);
  char name[kNameBufferSize];
  if (!ColonExpect(code) || !NameRead(name, code)) return;
  ParaAttributesRead(def.format, code);
  // Tested after the list is read: a refused name still consumes its attributes, and no style is
  // made.
  if (ParaStyleNameSet(def, name) != kBuildOk) return;
  if (Ctx().fullPass) (void)Builders->paraStyle(def);
}

void LevelStyleCode(TagCode code) {
  LevelStyleDef def;
  LevelStyleDefNew(&def);
  char name[kNameBufferSize];
  if (!ColonExpect(code) || !NameRead(name, code)) return;
  (void)LevelStyleNameSet(def, name);
  char base[kNameBufferSize];
  // The base is required in the text, even though one that cannot be set is tolerated: without the
  // comma or the name no style is made.
  if (!CommaExpect(code) || !NameRead(base, code)) return;
  // A base level the lorebank lacks leaves the style based on none.
  (void)LevelStyleBaseSet(def, base);
  ParaAttributesRead(def.format, code);
  if (Ctx().fullPass) (void)Builders->levelStyle(def);
}

void CharacterStyleCode(TagCode code) {
  char name[kNameBufferSize];
  if (!ColonExpect(code) || !NameRead(name, code) || !CommaExpect(code)) return;
  const TagCode kind = KeywordRead();
  // A keyword in its end form counts as neither LK nor CS, so the test below reports it as a wrong
  // style type.
  const bool link = !kind.endForm && kind.Is('L', 'K');
  if (!link && (kind.endForm || !kind.Is('C', 'S'))) {
    ParseErrorReport(parse_error::kStyleType, code);
    return;
  }
  CharStyleDef def;
  if (link) {
    LinkStyleDefNew(&def);
  } else {
    CharStyleDefNew(&def);
  }
  (void)CharStyleNameSet(def, name);
  // The attributes are optional; without a comma the style keeps the defaults of its kind. The
  // comma is consumed here because CharAttributesRead starts directly at an item.
  if (CommaOptional()) CharAttributesRead(def.format, code);
  if (!Ctx().fullPass) return;
  (void)(link ? Builders->linkStyle(def) : Builders->charStyle(def));
}

void TitleCode(TagCode code) {
  char name[kNameBufferSize];
  if (!ColonExpect(code) || !NameRead(name, code)) return;
  if (!Ctx().fullPass) return;
  char title[kTitleSize];
  TitleBufferNew(title);
  if (TitleTextSet(title, name) == kBuildOk) (void)TitleApply(title);
}

void DocumentInfoCodeRead(TagCode code) {
  const DocumentInfoCode* info = nullptr;
  for (const DocumentInfoCode& c : kDocumentInfoCodes)
    if (code.Is(c.a, c.b)) info = &c;
  if (info == nullptr) return;
  FilterContext& ctx = Ctx();
  void* workBuffer = nullptr;
  // Once the lock is held, every path must reach the unlock at the end, hence the nested
  // conditions instead of early returns.
  if (WorkBufferLock(ctx.workBuffer, &workBuffer) != 0) return;
  if (ColonExpect(code)) {
    LongTextRead(Reader.longText, kDocumentInfoLimit);
    if (ctx.fullPass) {
      SummaryItem item;
      if (SummaryNameSet(item, info->name) == kBuildOk)
        (void)SummaryTextStore(item, Reader.longText);
    }
  }
  (void)WorkBufferUnlock(ctx.workBuffer);
}

// Called by LevelEnum for the levels it finds; userData carries the address of the caller's
// variable. Each call overwrites the id, so the last level reported remains.
int16_t LastLevelKeep(char*, uint32_t levelId, int16_t, intptr_t userData) {
  *reinterpret_cast<uint32_t*>(userData) = levelId;
  return 0;
}

void LevelNamesCode(TagCode code) {
  FilterContext& ctx = Ctx();
  // Stays 0 when the enumeration reports no level.
  uint32_t lastLevel = 0;
  if (ctx.levelPass) {
    (void)LevelEnum(ctx.lorebankHandle, "", "*", nullptr, 0, LastLevelKeep,
                    reinterpret_cast<intptr_t>(&lastLevel));
  }
  if (!ColonExpect(code)) return;
  for (uint16_t made = 0; made < kLevelNamesLimit; ++made) {
    char name[kNameBufferSize];
    if (!NameRead(name, code)) return;
    if (ctx.levelPass) {
      uint32_t levelId = 0;
      // Each new level is created relative to the one before it: if the last level is 7 and the
      // first name gets id 9, the second name is created with 9. After a failure lastLevel is
      // unchanged, so the next name still follows the last level that was made.
      if (LevelCreate(ctx.lorebankHandle, name, lastLevel, &levelId) != 0) {
        ParseErrorReport(parse_error::kNameExists, code);
      } else {
        lastLevel = levelId;
      }
    }
    if (!CommaOptional()) return;
  }
  // Reached only when a comma follows the 256th name; exactly 256 names without one return inside
  // the loop.
  ParseErrorReport(parse_error::kTooManyLevels, code);
}

}  // namespace

// Keeps the address, not a copy: the set must live as long as definition codes may use it.
void DefinitionBuildersUse(const DefinitionBuilders& builders) { Builders = &builders; }

const DefinitionBuilders& DefinitionBuildersActive() { return *Builders; }

void ParaAttributesRead(StyleFormat& format, TagCode definition) {
  // Each item needs its own leading comma, so an empty list leaves the format as the caller
  // prepared it.
  while (CommaOptional()) {
    const TagCode item = Reader.scanner.CodeRead();
    if (!ParaItemRead(format, item, definition)) return;
  }
}

void CharAttributesRead(CharFormat& format, TagCode definition) {
  // The first item is read without looking for a comma, since the caller has taken it; testing for
  // one first would lose that item.
  do {
    const TagCode item = Reader.scanner.CodeRead();
    if (!CharItemRead(format, item, definition)) return;
  } while (CommaOptional());
}

void StyleDefinitionCodesRegister(CodeTable& table) {
  CodeTableSet(table, 'P', 'A', ParaStyleCode);
  CodeTableSet(table, 'L', 'E', LevelStyleCode);
  CodeTableSet(table, 'S', 'T', CharacterStyleCode);
  CodeTableSet(table, 'L', 'N', LevelNamesCode);
  CodeTableSet(table, 'C', 'M', CommentCode);
}

void DocumentDefinitionCodesRegister(CodeTable& table) {
  CodeTableSet(table, 'T', 'T', TitleCode);
  for (const DocumentInfoCode& c : kDocumentInfoCodes)
    CodeTableSet(table, c.a, c.b, DocumentInfoCodeRead);
}

int16_t LevelStyleMissingDefine(const char* levelName, uint32_t levelId) {
  FilterContext* ctx = CurrentContext;
  // Checked here, unlike in the code handlers. The function returns 0 on every path, so the result
  // does not tell whether a style was made.
  if (ctx == nullptr || levelName == nullptr) return 0;
  LevelStyleDef def;
  LevelStyleDefNew(&def);
  char resourceName[kLevelResourceNameSize];
  DecimalFormat(levelId, resourceName, sizeof resourceName);
  uint32_t styleId = 0;
  // A result of 0 means the style was found, and it is left alone. The lookup uses the id as
  // decimal text, so level 12 is sought as "12". No pass flag is tested: the caller decides when
  // styles may be made.
  if (ResourceFind(ctx->lorebankHandle, resourceName, kClassLevelStyle, &styleId) == 0) return 0;
  if (LevelStyleNameSet(def, levelName) != kBuildOk) return 0;
  (void)LevelStyleBaseSet(def, levelName);
  (void)Builders->levelStyle(def);
  return 0;
}

}  // namespace lore
