// Paragraph runs: every paragraph becomes a record, at its heading's level;
// standard paragraphs carry their own formatting, styled ones their style;
// running heads are collected instead.
#include <cstring>

#include "engine/requests.h"
#include "framework/builders_fonts_tabs.h"
#include "framework/builders_styles.h"
#include "framework/filter_context.h"
#include "framework/stream_writer.h"
#include "worddos/dos_char_tokens.h"
#include "worddos/dos_para_format.h"
#include "worddos/dos_runs.h"
#include "worddos/dos_text.h"

namespace lore {
namespace {

// Stored lengths from which a field is compared.
constexpr size_t kReachJustify = 1;
constexpr size_t kReachRight = 5;
constexpr size_t kReachLeft = 7;
constexpr size_t kReachFirst = 9;
constexpr size_t kReachLineHeight = 11;
constexpr size_t kReachBefore = 13;
constexpr size_t kReachAfter = 15;
constexpr size_t kReachBorder = 17;
constexpr size_t kReachSides = 18;
constexpr size_t kReachShading = 19;
constexpr size_t kReachShadingColor = 20;
constexpr size_t kReachSpacing = 21;
constexpr size_t kReachTabs = 23;

// The product is made in 64 bits, since a position times 100 can exceed 32. Position 1000 of 4000
// gives 25; an empty range counts as done.
int16_t ProgressPercent(uint32_t pos, uint32_t end) {
  if (end == 0) return 100;
  const uint64_t percent = static_cast<uint64_t>(pos) * 100u / end;
  return static_cast<int16_t>(percent > 100 ? 100 : percent);
}

// The paragraph's own formatting against the standard style's, for the
// fields its stored length reaches.
void StandardFormatWrite(DosReader& r, const DosParaProps& p, size_t n) {
  // Every difference is measured against the standard style, and a field counts only if the stored
  // length n reaches it. Otherwise the zeros that fill up a short run would pass for real values.
  const DosParaProps& s = r.styles.paraTable[kUsageStandard];
  StreamWriter& w = DosStream();
  ParaFormat& f = r.para;

  bool tabs = false;
  if (n >= kReachTabs) {
    // The shared format keeps its stops from earlier paragraphs, so the list is emptied before
    // this one's are added.
    f.tabCount = 0;
    for (size_t i = 0; i < kPapTabs; ++i) {
      if (n < 4 * i + kReachTabs || p.tabs[i].position == 0) break;
      // With n = 24 the first stop has a position but no type byte, and its type is taken as 0;
      // from n = 25 its own type byte is used.
      const uint8_t typeByte = n <= 4 * i + 24 ? 0 : p.tabs[i].type;
      uint8_t type = 0;
      if (!DosTabType(typeByte, type)) continue;
      if (ParaTabAdd(f, static_cast<int16_t>(p.tabs[i].position), type) == 0) tabs = true;
    }
  }
  const bool after = n >= kReachAfter && p.spaceAfter != s.spaceAfter;
  const bool before = n >= kReachBefore && p.spaceBefore != s.spaceBefore;
  const bool lineHeight = n >= kReachLineHeight && p.lineHeight != s.lineHeight;
  const bool justify = n >= kReachJustify && p.justify != s.justify;

  bool indents = false;
  // Loads the style's three indents once, before the first change. If only the left indent
  // differs, the other two then hold the style's values and not those of an earlier paragraph; the
  // guard keeps a later call from undoing an indent already set.
  auto indentsStart = [&] {
    if (indents) return;
    indents = true;
    f.leftIndent = s.leftIndent;
    f.rightIndent = s.rightIndent;
    f.firstIndent = s.firstIndent;
  };
  if (n >= kReachRight && p.rightIndent != s.rightIndent) {
    indentsStart();
    f.rightIndent = p.rightIndent;
  }
  if (n >= kReachLeft && p.leftIndent != s.leftIndent) {
    indentsStart();
    f.leftIndent = p.leftIndent;
  }
  if (n >= kReachFirst && p.firstIndent != s.firstIndent) {
    indentsStart();
    f.firstIndent = p.firstIndent;
  }

  bool border = false;
  BorderFormat& b = r.border.border;
  // Works like indentsStart: the whole border starts as the standard style's, and the parts that
  // differ are then laid over it.
  auto borderStart = [&] {
    if (border) return;
    border = true;
    DosBorderFromProps(s, b);
  };
  const bool typeDiffers = n >= kReachBorder && (p.borderType != s.borderType || p.thickness != s.thickness);
  const bool sidesDiffer = n >= kReachSides && p.sides != s.sides;
  // Widths depend on type, thickness and sides together, so a difference in any of them recomputes
  // all four.
  if (typeDiffers || sidesDiffer) {
    borderStart();
    DosBorderWidthsSet(p, b);
  }
  if (n >= kReachSides && p.borderColor != s.borderColor) {
    borderStart();
    const DosRgb c = DosColorOf(p.borderColor);
    b.lineColor = ColorValue{c.red, c.green, c.blue, kColorGiven};
  }
  if ((n >= kReachShading && p.shading != s.shading) ||
      (n >= kReachShadingColor && p.shadingColor != s.shadingColor)) {
    borderStart();
    DosShadingSet(p, b);
  }
  if (n >= kReachSpacing && p.borderSpacing != s.borderSpacing) {
    borderStart();
    for (uint16_t& sp : b.spacings) sp = p.borderSpacing;
  }

  if (tabs) ParaTabsWrite(w, f);
  if (after) {
    f.spaceAfter = p.spaceAfter;
    ParaSpaceAfterWrite(w, f);
  }
  if (before) {
    f.spaceBefore = p.spaceBefore;
    ParaSpaceBeforeWrite(w, f);
  }
  if (lineHeight) {
    // Automatic line height is passed on as 0.
    f.lineHeight = p.lineHeight == pap::kLineHeightAuto ? 0 : p.lineHeight;
    ParaLineHeightWrite(w, f);
  }
  if (justify) {
    f.justify = p.justify;
    ParaJustifyWrite(w, f);
  }
  if (border) ParaBorderWrite(w, r.border);
  if (indents) ParaIndentsWrite(w, f);
}

// Opens the paragraph's record; false when the engine refused it.
bool RecordStart(DosReader& r, uint32_t level) {
  FilterContext* ctx = CurrentContext;
  int16_t status = RecordNew(ctx->lorebankHandle, ctx->recordName, level, ctx->recordName, &ctx->recordHandle);
  if (status == 0) {
    // Set before the record is added to the list, so a refusal there still leaves the record
    // marked as open.
    r.recordOpen = true;
    ctx->textOn = 1;
    if (level != 0) ctx->paraPending = 1;
    status = RecordListAdd(ctx->listHandle, ctx->recordName);
  }
  if (status != 0) {
    r.engineFailed = true;
    r.stopStatus = status;
    return false;
  }
  return true;
}

}  // namespace

// Starts a paragraph: settles its style and heading level, finishes the running head and record
// before it, reports progress, then opens a new record or running head and writes the formatting.
void ParaRunApply(DosReader& r, const PageRunIterator& run) {
  FilterContext* ctx = CurrentContext;
  if (!ctx) return;
  DosStyles& s = r.styles;
  const bool stored = run.RunHasProperty();
  const size_t n = stored ? run.RunLength() : 0;
  // The bytes the run does not store read as zeros.
  uint8_t bytes[kPapSize] = {};
  if (stored) std::memcpy(bytes, run.RunProperty(), n);
  const DosParaProps p = PapDecode(bytes, kPapSize);

  uint8_t u = stored ? p.usage : kUsageStandard;
  // The range is tested before used[] is indexed. A usage outside the paragraph styles, or one the
  // style sheet does not use, is treated as standard.
  if (u < kUsageStandard || u >= kUsageNamed || !s.used[u]) u = kUsageStandard;
  r.currentParaStyle = u;
  uint32_t level = 0;
  // A heading whose level cannot be found goes in at level 0, like body text.
  if (UsageIsHeading(u) && LevelFind(ctx->lorebankHandle, s.names[u], &level) != 0) level = 0;

  // A running head that ended without its CR LF ends here.
  if (r.headKind != kHeadNone) DosHeadStore(r);
  DosRecordClose(r);
  // Finishing the previous record can stop the pass, so the status is checked before anything new
  // is opened.
  if (r.stopStatus != 0) return;

  if (ctx->progressProc) {
    const int16_t answer =
        ctx->progressProc(ctx->callbackData, ProgressPercent(run.RunStart(), r.mainTextEnd), r.paragraphCounter);
    ++r.paragraphCounter;
    // A nonzero answer stops the pass with that status but leaves engineFailed alone, so the
    // import counts it as a cancel and not as a failure.
    if (answer != 0) {
      r.stopStatus = answer;
      return;
    }
  }

  // A running head opens no record, but its formatting is still written by the steps below.
  if (stored && n >= kReachBorder && p.runningHead != 0) {
    DosHeadBegin(r, (p.runningHead & pap::kRunningHeadFooterBit) ? kHeadFooter : kHeadHeader);
  } else if (!RecordStart(r, level)) {
    return;
  }

  // Such a paragraph gets its formatting from the applied style alone and returns here. Headings
  // apply no style and write no paragraph formatting; they go straight on to the character
  // restatement.
  if (stored && !UsageIsHeading(u) && u != kUsageStandard) {
    uint32_t id = 0;
    ParaStyleIdGet(&id, s.names[u]);
    ParaStyleApply(id);
    return;
  }
  if (stored && u == kUsageStandard) StandardFormatWrite(r, p, n);
  DosCharRestate(r);
}

}  // namespace lore
