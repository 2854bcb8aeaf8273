// Levels, fonts and the style sheet's walk: every style becomes a paragraph
// style, or the level style of "Normal Level" and the nine headings.
#include <cstdio>
#include <cstring>

#include "engine/requests.h"
#include "framework/builders_fonts_tabs.h"
#include "framework/filter_context.h"
#include "framework/messages.h"
#include "wordwin/ww_read_region.h"
#include "wordwin/ww_read_styles.h"

namespace lore {
namespace {

constexpr uint16_t kLevelsMax = 10;  // "Heading 1" to "Heading 9" at most
constexpr size_t kFontNameSize = 256;

// A font entry: the length byte L, then L bytes: two (Word 1.x: one) bytes of
// family and pitch, then the name up to its NUL.
constexpr size_t kFontEntryHead = 2;
constexpr size_t kFontEntryHeadOld = 1;
constexpr uint8_t kFontEntryMin = 3;

// Fonts 0, 1 and 2 take these names whatever the file says.
constexpr const char* kFixedFontNames[] = {"Times New Roman", "Symbol", "Arial"};

void HeadingName(char (&out)[kBuilderNameSize], unsigned n) { std::snprintf(out, sizeof out, "Heading %u", n); }

bool IsHeading(uint8_t stc) { return stc >= kStcHeading9 && stc <= kStcHeading1; }

// A heading that the document does not use still gets its level style.
void UnusedHeadingDefine(uint8_t stc) {
  char name[kBuilderNameSize];
  HeadingName(name, 255u - stc);
  LevelStyleDef level;
  LevelStyleDefNew(&level);
  LevelStyleNameSet(level, name);
  LevelStyleBaseSet(level, name);
  LevelStyleDefine(level);
}

// The name of index i into the reader's names: false when the index has no
// style (an empty entry, or a code without a name of its own).
bool StyleNameRead(WfwReader& r, size_t index) {
  const uint8_t stc = r.sheet.StcOf(index);
  const WfwStyleEntry e = r.sheet.Name(index);
  if (e.length == kStyleEntryNone) {
    if (IsHeading(stc) && FullPassOn()) UnusedHeadingDefine(stc);
    return false;
  }
  if (e.length > 0) {
    ByteCursor c = r.sheet.Bytes(e);
    std::string name(e.length, '\0');
    if (!c.Bytes(&name[0], e.length)) return false;
    // A name ends at its first NUL, if it has one.
    name.resize(std::strlen(name.c_str()));
    r.styleNames[stc] = name;
  } else {
    if (!WfwStyleNameBuiltin(r, stc)) return false;
    r.styleNames[stc] = r.styleNameBuffer;
  }
  r.styleNamed.set(stc);
  return true;
}

void StyleAsLevelDefine(const ParaStyleDef& def, uint8_t stc) {
  LevelStyleDef level;
  LevelStyleDefNew(&level);
  level.format.chr = def.format.chr;
  level.format.para = def.format.para;
  LevelStyleNameSet(level, def.name);
  char base[kBuilderNameSize];
  if (stc == kStcNormal)
    std::snprintf(base, sizeof base, "%s", kNormalLevelName);
  else
    HeadingName(base, 255u - stc);
  LevelStyleBaseSet(level, base);
  LevelStyleDefine(level);
}

}  // namespace

int16_t WfwLevelsDefine(WfwReader& r) {
  if (!r.headerValid) return 1;
  FilterContext* ctx = CurrentContext;
  if (!ctx) return 1;
  uint8_t word[2] = {};
  const uint32_t pos = r.fib.Long(fib::kStyleSheet);
  if (!RangeFits(pos, 2, r.fib.fileSize) || FileReadAt(r.input, pos, word, 2) != 2) return 0;
  const uint16_t standard = LoadU16le(word);
  uint32_t previous = 0;
  for (unsigned i = 1; i < standard && i < kLevelsMax; ++i) {
    char name[kBuilderNameSize];
    HeadingName(name, i);
    uint32_t id = 0;
    if (LevelCreate(ctx->lorebankHandle, name, previous, &id) == 0)
      previous = id;
    else
      LevelFind(ctx->lorebankHandle, name, &previous);
  }
  return 0;
}

void WfwFontsRead(WfwReader& r) {
  std::vector<uint8_t> table;
  WfwRegionRead(r.input, r.fib.fileSize, r.fib.Long(fib::kFontTable), r.fib.Word(fib::kFontTableLength), table);
  ByteCursor c(table.data(), table.size());
  // The table's first word is its length; the entries follow.
  c.Skip(2);
  const size_t head = r.fib.oldLayout ? kFontEntryHeadOld : kFontEntryHead;
  while (!c.AtEnd() && r.fontCount < kWfwFontMax) {
    uint8_t length = 0;
    if (!c.U8(length)) break;
    ByteCursor entry = c.Take(length);
    if (!entry.ok()) break;
    if (length < kFontEntryMin) continue;
    char name[kFontNameSize] = {};
    entry.Skip(head);
    size_t n = 0;
    uint8_t b = 0;
    while (n + 1 < sizeof name && entry.U8(b) && b != 0) name[n++] = static_cast<char>(b);
    const uint16_t index = r.fontCount++;
    const char* fontName = index < 3 ? kFixedFontNames[index] : name;
    if (FullPassOn() && fontName[0] != '\0') {
      CharFormat f;
      CharFontIdSet(f, fontName);
      r.fontIds[index] = f.fontId;
    }
  }
}

int16_t WfwStylesRead(WfwReader& r) {
  if (!r.headerValid) return 1;
  WfwFontsRead(r);
  std::vector<uint8_t> bytes;
  WfwRegionRead(r.input, r.fib.fileSize, r.fib.Long(fib::kStyleSheet), r.fib.Word(fib::kStyleSheetLength), bytes);
  WfwStyleSheetParse(std::move(bytes), r.sheet);
  for (size_t index = 0; index < r.sheet.styleCount; ++index) {
    const uint8_t stc = r.sheet.StcOf(index);
    if (!StyleNameRead(r, index)) continue;
    ParaStyleDef def;
    ParaStyleDefNew(&def);
    WfwStyleDefine(r, def, stc);
    ParaStyleNameSet(def, r.styleNames[stc].c_str());
    if (!FullPassOn()) continue;
    if (stc == kStcNormal || IsHeading(stc))
      StyleAsLevelDefine(def, stc);
    else
      ParaStyleDefine(def);
  }
  if (FullPassOn()) WfwDocumentInfoRead(r);
  return 0;
}

}  // namespace lore
