// Levels, the default styles and the styles of the document's style sheet.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/requests.h"
#include "framework/builders_fonts_tabs.h"
#include "framework/builders_styles.h"
#include "framework/filter_context.h"
#include "framework/small_builders.h"
#include "worddos/dos_import.h"
#include "worddos/dos_para_format.h"
#include "worddos/dos_style_sheet.h"

namespace lore {
namespace {

constexpr int kHeadingLevels = 7;
constexpr uint16_t kStandardPresence = 0x1FFF;
// 12 points in twentieths of a point, the unit that SheetCharRead also produces.
constexpr uint16_t kCourierSize = 240;
constexpr uint8_t kFamilyCourier = 3;
constexpr char kCourier[] = "Courier";
constexpr char kFootnoteStyle[] = "Footnote";

void HeadingName(char (&name)[kStyleNameSize], int n) { std::snprintf(name, sizeof name, "Heading %d", n); }

// The folder of the document: where its style sheet is looked for.
std::string DocumentFolder() {
  const std::string path = CurrentContext ? CurrentContext->path : "";
  const size_t slash = path.rfind('/');
  // A path without a slash means the current folder. For a file directly under the root, substr
  // would give an empty string, hence the separate "/".
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A character style definition in the sheet's base font.
void SheetCharDefStart(CharStyleDef& def) {
  CharStyleDefNew(&def);
  CharFontSet(def.format, kCourier, kFamilyCourier);
  CharSizeSet(def.format, kCourierSize);
  def.format.charSet = 0;
}

// The character part of an entry: compared with a base of font code 0 and
// 12 points, each difference goes into the base and the definition.
void SheetCharRead(const DosSheetEntry& e, DosCharProps& base, CharStyleDef& def) {
  // The base starts from defaults even when the entry has no character run, so nothing of an
  // earlier style stays in it.
  base = DosCharProps{};
  base.usage = static_cast<uint8_t>(e.usage & 0x7F);
  base.font = 0;
  if (!e.hasChar) return;
  DosCharProps next = ChpDecode(e.charBytes, e.charLength);
  // Only the fields flagged here are written; the others keep the font and size that
  // SheetCharDefStart gave the definition.
  const uint16_t mask = ChpCompare(next, base, e.charLength);
  using namespace chp_change;
  if (mask & kBold) {
    base.bold = next.bold;
    CharBoldSet(&def.format, next.bold);
  }
  if (mask & kItalic) {
    base.italic = next.italic;
    CharItalicSet(&def.format, next.italic);
  }
  if (mask & kFont) {
    base.font = next.font;
    const DosFont font = DosFontOf(next.font);
    CharFontSet(def.format, font.name, font.family);
    def.format.charSet = 0;
  }
  if (mask & kSize) {
    base.size = next.size;
    // Half points become twentieths: 20 is 10 points and gives 200.
    CharSizeSet(def.format, static_cast<uint16_t>(next.size * 10));
  }
  if (mask & kUnderline) {
    base.underline = next.underline;
    CharUnderlineSet(&def.format, next.underline);
  }
  if (mask & kStrikeout) {
    base.strikeout = next.strikeout;
    CharStrikeoutSet(&def.format, next.strikeout);
  }
  if (mask & kPosition) {
    base.position = next.position;
    CharOffsetSet(&def.format, DosPositionToTwips(next.position));
  }
  if (mask & kColor) {
    base.color = next.color;
    const DosRgb c = DosColorOf(next.color);
    CharColorSet(def.format, c.red, c.green, c.blue, kColorDefault);
  }
}

// The paragraph part of an entry: its table entry and its format.
void SheetParaRead(const DosSheetEntry& e, DosParaProps& table, ParaFormat& format) {
  // An entry without a paragraph run leaves the table at these defaults and the caller's format
  // untouched.
  PapDefaultsSet(table);
  if (!e.hasPara) return;
  table = PapDecode(e.paraBytes, e.paraLength);
  table.runningHead = 0;
  // The format is made before the stops are trimmed below, so it is built from the table as
  // decoded.
  DosParaFormatFromStyle(table, e.paraLength, format);
  // The table keeps the stops up to the first empty one.
  bool ended = false;
  for (DosTab& t : table.tabs) {
    if (t.position == 0) ended = true;
    if (ended) t = DosTab{};
  }
}

// Name and base are both the level's own name; with a null format the definition keeps what
// LevelStyleDefNew set.
void LevelStyleMake(const char* levelName, const StyleFormat* format) {
  LevelStyleDef def;
  LevelStyleDefNew(&def);
  if (format) def.format = *format;
  LevelStyleNameSet(def, levelName);
  LevelStyleBaseSet(def, levelName);
  LevelStyleDefine(def);
}

void SheetEntryDefine(DosReader& r, const DosSheetEntry& e, bool full) {
  const uint8_t u = e.usage;
  if (u >= kUsageCodes) return;
  DosStyles& s = r.styles;
  // Codes from kUsageNamed up to kUsageCodes are only marked as used; they get no name, table
  // entry or definition.
  s.used[u] = true;
  if (u >= kUsageNamed) return;
  const bool paragraph = u >= kUsageCharStyles;
  // A name in the sheet replaces the built-in one, except for headings and the standard paragraph,
  // which must keep the names that tie them to their levels.
  if (e.name[0] != '\0' && !(paragraph && (UsageIsHeading(u) || u == kUsageStandard)))
    std::snprintf(s.names[u], sizeof s.names[u], "%s", e.name);

  CharStyleDef charDef;
  SheetCharDefStart(charDef);
  DosCharProps scratch;
  // A paragraph code must not index charTable, so its character part goes to scratch and reaches
  // the style through charDef alone.
  SheetCharRead(e, paragraph ? scratch : s.charTable[u], charDef);
  if (!paragraph) {
    CharStyleNameSet(charDef, s.names[u]);
    if (full) CharStyleDefine(charDef);
    return;
  }
  ParaStyleDef paraDef;
  ParaStyleDefNew(&paraDef);
  SheetParaRead(e, s.paraTable[u], paraDef.format.para);
  paraDef.format.chr = charDef.format;
  // The tables and names above are filled on either pass; definitions go out on the full pass
  // only.
  if (!full) return;
  if (UsageIsHeading(u) || u == kUsageStandard) {
    // Named after their levels, so that they become those levels' styles.
    LevelStyleMake(u == kUsageStandard ? kNormalLevelName : s.names[u], &paraDef.format);
  } else {
    ParaStyleNameSet(paraDef, s.names[u]);
    ParaStyleDefine(paraDef);
  }
}

}  // namespace

void DosStyles::Reset() {
  // The built-in names come back first, because a sheet entry with an empty name leaves the name
  // as it is.
  for (size_t u = 0; u < kUsageNamed; ++u) DosBuiltInStyleName(static_cast<uint8_t>(u), names[u]);
  for (bool& u : used) u = false;
  // Code 0 and the standard paragraph count as used even when no sheet is found.
  used[0] = true;
  used[kUsageStandard] = true;
  for (DosCharProps& c : charTable) c = DosCharProps{};
  for (DosParaProps& p : paraTable) PapDefaultsSet(p);
}

int16_t DosLevelsDefine(DosReader& r) {
  if (!r.headerValid || !CurrentContext) return 1;
  const uint32_t lorebank = CurrentContext->lorebankHandle;
  uint32_t previous = 0;
  char name[kStyleNameSize];
  for (int n = 1; n <= kHeadingLevels; ++n) {
    HeadingName(name, n);
    uint32_t id = 0;
    // When a level cannot be created it is looked up by name, and its id becomes the predecessor
    // of the next. If both calls fail, previous stays: without Heading 2, Heading 3 is created
    // after Heading 1.
    if (LevelCreate(lorebank, name, previous, &id) == 0 || LevelFind(lorebank, name, &id) == 0) previous = id;
  }
  return 0;
}

int16_t DosStylesDefine(DosReader& r) {
  if (!r.headerValid || !CurrentContext) return 1;
  const bool full = CurrentContext->fullPass != 0;
  if (full) DosSummaryRead(r);
  DosStyles& s = r.styles;
  // Must come before the first use of names and tables below, and before the sheet, whose entries
  // overwrite them.
  s.Reset();

  CharStyleDef standard;
  CharStyleDefNew(&standard);
  CharStyleNameSet(standard, s.names[0]);
  CharFontSet(standard.format, kCourier, kFamilyCourier);
  CharSizeSet(standard.format, kCourierSize);
  standard.format.charSet = 0;
  standard.format.presence = kStandardPresence;
  if (full) CharStyleDefine(standard);
  r.currentChar = s.charTable[0];

  const std::string leaf = DosStyleSheetLeafName(r.header.styleSheet);
  const std::string sheet = DosStyleSheetLocate(DocumentFolder(), leaf);
  // A missing or unreadable sheet gives an empty list, and the built-in names and defaults stand.
  // If two entries share a usage code, the later one overwrites the table entry.
  for (const DosSheetEntry& e : DosStyleSheetLoad(sheet)) SheetEntryDefine(r, e, full);

  if (full) {
    LevelStyleMake(s.names[kUsageStandard], nullptr);
    char name[kStyleNameSize];
    for (int n = 1; n <= kHeadingLevels; ++n) {
      HeadingName(name, n);
      LevelStyleMake(name, nullptr);
    }
    CharStyleDef footnote;
    // A link style uses the same CharStyleDef type, so the character setters work on it, but it
    // has its own initializer and define call. Its text is pure red.
    LinkStyleDefNew(&footnote);
    CharStyleNameSet(footnote, kFootnoteStyle);
    CharColorSet(footnote.format, 255, 0, 0, kColorGiven);
    LinkStyleDefine(footnote);
  }
  return 0;
}

}  // namespace lore
