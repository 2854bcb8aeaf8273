/*
 * Prepares the engine and the conversion state before a pass reads the document area.
 * WpLevelsDefine puts the heading levels and the redline and comment fields into the lorebank.
 * WpPassSetUp resets the state, reads the prefix and fills the defaults; in a full pass it also
 * defines the styles and hands over the summary and the style names found in the prefix. Both
 * return 1 and do nothing without a valid header and a current context. Levels and level styles
 * take their names from the same format, so the two match.
 */
#include "wordperfect/wp_pass_setup.h"

#include <cstdio>

#include "engine/requests.h"
#include "framework/builders_common.h"
#include "framework/builders_docinfo.h"
#include "framework/builders_fonts_tabs.h"
#include "framework/builders_styles.h"
#include "framework/filter_context.h"

namespace lore {
namespace {

constexpr int kHeadingLevels = 5;
constexpr char kHeadingFormat[] = "Heading %i";
constexpr char kRedline[] = "Redline";
constexpr char kComment[] = "Comment";
constexpr char kJumpLink[] = "JumpLink";
constexpr char kFootnote[] = "Footnote";
constexpr uint16_t kFieldAttributeOn = 1;
constexpr uint16_t kFieldAttributeOff = 0;

void HeadingName(char (&name)[32], int n) { std::snprintf(name, sizeof name, kHeadingFormat, n); }

void LevelStyleMake(const char* name) {
  LevelStyleDef def;
  LevelStyleDefNew(&def);
  LevelStyleNameSet(def, name);
  LevelStyleBaseSet(def, name);
  LevelStyleDefine(def);
}

// The styles every full pass makes: the redline highlighter, the comment
// field, the link styles of jumps and footnotes, and the heading levels.
void StylesDefine() {
  CharStyleDef def;
  CharStyleDefInit(&def);
  CharStyleNameSet(def, kRedline);
  CharColorSet(def.format, 255, 0, 0, kColorGiven);
  HighlighterStyleDefine(def);

  CharStyleDefInit(&def);
  CharStyleNameSet(def, kComment);
  CharColorSet(def.format, 0, 0, 0, kColorGiven);
  CharBackColorSet(def.format, 192, 192, 192, kColorGiven);
  def.format.attributes = static_cast<uint8_t>(def.format.attributes | kAttrHidden);
  CharPresenceAdd(def.format, kAttrHidden);
  FieldStyleDefine(def);

  CharStyleDefInit(&def);
  CharStyleNameSet(def, kJumpLink);
  CharColorSet(def.format, 0, 128, 0, kColorGiven);
  LinkStyleDefine(def);
  // No new init here: the footnote link keeps what the jump link set and differs only in colour,
  // red for green, and in name.
  CharColorSet(def.format, 255, 0, 0, kColorGiven);
  CharStyleNameSet(def, kFootnote);
  LinkStyleDefine(def);

  char name[32];
  for (int n = 1; n <= kHeadingLevels; ++n) {
    HeadingName(name, n);
    LevelStyleMake(name);
  }
  LevelStyleMake(kNormalLevelName);
}

void SummaryItemStore(const char* name, const std::string& text) {
  // An empty text makes no item. A refused name or length drops this one item without a status,
  // and the caller goes on to the next.
  if (text.empty()) return;
  SummaryItem item;
  if (SummaryNameSet(item, name) != 0 || SummaryLengthSet(item, static_cast<uint32_t>(text.size())) != 0) return;
  SummaryTextStore(item, text.c_str());
}

void CharStylesDefine(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    CharStyleDef def;
    CharStyleDefInit(&def);
    // A name that is refused is passed over; the names after it are still defined.
    if (CharStyleNameSet(def, name.c_str()) == 0) CharStyleDefine(def);
  }
}

}  // namespace

void WpBoxDefaultsSet(WpConversion& c) {
  for (size_t k = 0; k < kWpBoxKinds; ++k) {
    ParaFormat& p = c.boxDefaults[k];
    ParaFormatInit(p);
    // Example: k = 1, the table box, has widths 0, 63, 0, 63, so it gets lines at top and bottom
    // only, while its spacing of 24 applies to all four sides.
    const WpBoxBorder& b = kWpBoxBorders[k];
    for (size_t side = 0; side < 4; ++side) {
      p.border.widths[side] = b.widths[side];
      p.border.spacings[side] = b.spacing;
    }
    p.border.lineColor = ColorValue{0, 0, 0, kColorGiven};
    p.border.shading = ColorValue{b.shading, b.shading, b.shading, kColorGiven};
  }
}

void WpSummaryApply(const WpSummary& summary) {
  if (!summary.present) return;
  SummaryItemStore("Revision Date", summary.revisionDate);
  char title[kTitleSize] = {};
  if (!summary.title.empty() && TitleTextSet(title, summary.title.c_str()) == 0) TitleApply(title);
  SummaryItemStore("Subject", summary.subject);
  SummaryItemStore("Author", summary.author);
  SummaryItemStore("Abstract", summary.abstract);
}

int16_t WpLevelsDefine(WpReader& r) {
  if (!r.headerValid || !CurrentContext) return 1;
  const uint32_t lorebank = CurrentContext->lorebankHandle;
  // Stays as it is when a level can be neither created nor found: if "Heading 3" fails, "Heading
  // 4" follows "Heading 2".
  uint32_t previous = 0;
  char name[32];
  for (int n = 1; n <= kHeadingLevels; ++n) {
    HeadingName(name, n);
    uint32_t id = 0;
    // Each heading level follows the one before it; one that exists already
    // is found and followed.
    if (LevelCreate(lorebank, name, previous, &id) == 0 || LevelFind(lorebank, name, &id) == 0) previous = id;
  }
  // The results of both calls are not looked at, so a field that is not created does not fail the
  // step.
  FieldCreate(lorebank, kRedline, kKindHighlighter, kFieldAttributeOn, kFieldAttributeOff, nullptr, nullptr);
  FieldCreate(lorebank, kComment, kKindField, kFieldAttributeOn, kFieldAttributeOff, nullptr, nullptr);
  return 0;
}

int16_t WpPassSetUp(WpReader& r) {
  if (!r.headerValid || !CurrentContext) return 1;
  const bool full = CurrentContext->fullPass != 0;
  if (full) StylesDefine();
  // Every pass starts from an empty state and its own reading of the prefix.
  r.conv.PassReset();
  // Must come before the summary and the style names are used below, since both are taken from
  // this reading.
  WpPrefixRead(r.input, r.header, r.conv.prefix);
  if (full) {
    WpSummaryApply(r.conv.prefix.summary);
    CharStylesDefine(r.conv.prefix.styles);
  }
  // The record start fills scratchPara again and again during a pass, so both scratch formats are
  // set to their initial values here.
  CharFormatInit(r.conv.scratchChar);
  ParaFormatInit(r.conv.scratchPara);
  WpBoxDefaultsSet(r.conv);
  return 0;
}

}  // namespace lore
