// Paragraph runs: at each paragraph's start the record it belongs to (a
// heading opens one at its level), its style, its own properties as
// paragraph tokens, and the character formatting it starts with.
#include <cstdio>

#include "engine/requests.h"
#include "framework/builders_fonts_tabs.h"
#include "framework/filter_context.h"
#include "framework/stream_writer.h"
#include "wordwin/ww_read_chp.h"
#include "wordwin/ww_read_runs.h"
#include "wordwin/ww_read_sprm.h"
#include "wordwin/ww_read_style_props.h"
#include "wordwin/ww_read_tables.h"
#include "wordwin/ww_read_text.h"

namespace lore {
namespace {

// A paragraph run's PAPX: the style code and six bytes before the sprms.
constexpr size_t kPapxHead = 1 + 6;
constexpr uint8_t kJustifyMax = 3;

// Codes of the paragraph properties handled here. SprmApply finds the border side by subtracting
// the first code of a group, so each group must stay consecutive and in the order of kSideOfSprm.
enum ParaSprm : uint8_t {
  kSprmJustify = 5,
  kSprmTabs = 15,
  kSprmRightIndent = 16,
  kSprmLeftIndent = 17,
  kSprmFirstIndent = 19,
  kSprmLineSpacing = 20,
  kSprmSpaceBefore = 21,
  kSprmSpaceAfter = 22,
  kSprmInTable = 24,
  kSprmWidth = 28,
  kSprmOldBorderTop = 30,
  kSprmOldBorderRight = 33,
  kSprmBorderTop = 38,
  kSprmBorderRight = 41,
  kSprmShading = 47,
};

constexpr size_t kSideOfSprm[4] = {kBorderTop, kBorderLeft, kBorderBottom, kBorderRight};

// Share of the colour a shading pattern lays over white. The clear pattern
// shows the colour itself, unless the colour is automatic (no shading).
double ShadingFactor(unsigned pattern, uint8_t color) {
  static constexpr double kFactors[] = {0, 1.0, 0.05, 0.1, 0.2, 0.25, 0.3, 0.4, 0.5, 0.6, 0.7, 0.75, 0.8, 0.9};
  // Tested before the table, whose entry 0 would turn a clear pattern with a real colour into
  // white. Patterns past the table count as half strength.
  if (pattern == 0 && color != 0) return 1.0;
  return pattern < sizeof kFactors / sizeof kFactors[0] ? kFactors[pattern] : 0.5;
}

// Looks a style up once and caches the result. The separate "looked" bit lets a failed lookup,
// stored as 0, be remembered too.
uint32_t ParaStyleId(WfwReader& r, uint8_t stc) {
  if (!r.paraStyleLooked.test(stc)) {
    uint32_t id = 0;
    if (ParaStyleIdGet(&id, r.styleNames[stc].c_str()) != 0) id = 0;
    r.paraStyleIds[stc] = id;
    r.paraStyleLooked.set(stc);
  }
  return r.paraStyleIds[stc];
}

uint32_t HeadingLevel(uint8_t stc) {
  FilterContext* ctx = CurrentContext;
  char name[32];
  // Heading codes count down from the top: 254 gives "Heading 1" and 246 gives "Heading 9".
  std::snprintf(name, sizeof name, "Heading %d", 255 - stc);
  uint32_t id = 0;
  return ctx && LevelFind(ctx->lorebankHandle, name, &id) == 0 ? id : 0;
}

// Records what the sprm list touched. Indents and borders are built from several sprms, so they
// are written once after the whole list.
struct ParaFlags {
  bool tabs = false;
  bool indents = false;
  bool border = false;
};

// Converts an absolute height into a multiple of the current character size, with the whole part
// in the low byte and 256ths in the high byte. A height of 360 at size 240 gives 1 and 128, stored
// as 0x8001. The operand's sign is dropped, and with size 0 the height itself is written, which
// avoids a division by zero.
void LineSpacingWrite(WfwReader& r, ParaFormat& p, uint16_t operand) {
  const int32_t signedValue = static_cast<int16_t>(operand);
  const uint32_t v = static_cast<uint32_t>(signedValue < 0 ? -signedValue : signedValue);
  const uint32_t s = r.current.chr.size;
  StreamWriter& w = CurrentStream();
  if (s != 0) {
    const uint32_t whole = v / s;
    const uint32_t fraction = static_cast<uint32_t>(static_cast<double>(v % s) * 256.0 / s);
    p.lineSpacing = static_cast<uint16_t>((whole & 0xFF) | ((fraction & 0xFF) << 8));
    ParaLineSpacingWrite(w, p);
  } else {
    p.lineHeight = static_cast<uint16_t>(v);
    ParaLineHeightWrite(w, p);
  }
}

// One sprm of a paragraph run.
void SprmApply(WfwReader& r, ParaFormat& p, uint8_t sprm, ByteCursor operand, ParaFlags& flags) {
  StreamWriter& w = CurrentStream();
  uint8_t b = 0;
  operand.Window(0, 1).Peek(b);
  // An operand shorter than two bytes reads as 0.
  const uint16_t v = operand.size() >= 2 ? LoadU16le(operand.data()) : 0;
  switch (sprm) {
    case kSprmJustify:
      // The raw value is kept apart from the format's own, which falls back to 0 above 3.
      r.paragraphJustification = b;
      p.justify = b > kJustifyMax ? 0 : b;
      ParaJustifyWrite(w, p);
      r.current.justification = p.justify;
      break;
    case kSprmTabs:
      WfwTabsChange(p, operand);
      ParaTabsWrite(w, p);
      flags.tabs = true;
      break;
    case kSprmRightIndent:
      p.rightIndent = static_cast<int16_t>(v);
      flags.indents = true;
      break;
    case kSprmLeftIndent:
      p.leftIndent = static_cast<int16_t>(v);
      flags.indents = true;
      break;
    case kSprmFirstIndent:
      p.firstIndent = static_cast<int16_t>(v);
      flags.indents = true;
      break;
    case kSprmLineSpacing:
      LineSpacingWrite(r, p, v);
      break;
    case kSprmSpaceBefore:
      p.spaceBefore = v;
      ParaSpaceBeforeWrite(w, p);
      break;
    case kSprmSpaceAfter:
      p.spaceAfter = v;
      ParaSpaceAfterWrite(w, p);
      break;
    case kSprmWidth:
      p.width = v;
      ParaWidthWrite(w, p);
      break;
    case kSprmShading: {
      uint8_t rgb[3] = {0, 0, 0};
      const auto color = static_cast<uint8_t>((v >> 5) & 0x1F);
      WfwColorGet(color, rgb[0], rgb[1], rgb[2]);
      const double f = ShadingFactor((v >> 10) & 0x3F, color);
      // Blends from white towards the colour: a black component at factor 0.25 becomes 191, factor
      // 1 gives the colour itself and 0 gives white.
      for (uint8_t& c : rgb) c = static_cast<uint8_t>(255.0 + (static_cast<double>(c) - 255.0) * f);
      p.border.shading = ColorValue{rgb[0], rgb[1], rgb[2], kColorGiven};
      flags.border = true;
      break;
    }
    default:
      if (sprm >= kSprmOldBorderTop && sprm <= kSprmOldBorderRight) {
        const size_t side = kSideOfSprm[sprm - kSprmOldBorderTop];
        const unsigned kind = (v >> 6) & 7;
        // Kinds 6 and 7 have fixed widths of 40 and 20; otherwise the two fields are added, so
        // kind 1 with 2 in the low bits gives 60.
        p.border.widths[side] = static_cast<uint16_t>(kind == 6 ? 40 : kind == 7 ? 20 : (kind + (v & 7)) * 20);
        p.border.spacings[side] = static_cast<uint16_t>(((v >> 9) & 0x1F) * 20);
        flags.border = true;
      } else if (sprm >= kSprmBorderTop && sprm <= kSprmBorderRight) {
        const size_t side = kSideOfSprm[sprm - kSprmBorderTop];
        // Width is a product, so a zero in either field means no line; 2 and 1 give 30.
        p.border.widths[side] = static_cast<uint16_t>((v & 7) * ((v >> 3) & 3) * 15);
        uint8_t red = 0, green = 0, blue = 0;
        const uint8_t color = static_cast<uint8_t>((v >> 6) & 0x1F);
        // The format has one line colour for all sides, so the last side with a colour decides.
        // Colour 0 leaves the earlier one in place.
        if (color != 0 && WfwColorGet(color, red, green, blue))
          p.border.lineColor = ColorValue{red, green, blue, kColorGiven};
        p.border.spacings[side] = static_cast<uint16_t>((v >> 11) * 20);
        flags.border = true;
      }
      break;
  }
}

}  // namespace

// Handles one paragraph run and returns the main-text bytes to skip, which is 0 unless the run
// starts a table row. The run is consumed on each path here by Advance, except that a table row is
// handed over with the stream still on it.
uint32_t WfwPapxRunProcess(WfwReader& r, WfwPageStream& stream) {
  FilterContext* ctx = CurrentContext;
  r.current.justification = 0;
  ByteCursor papx = stream.RunProperty();
  uint8_t stc = 0;
  const bool hasPapx = papx.size() >= 1 && papx.U8(stc);
  if (!hasPapx) {
    // No PAPX: the paragraph has the Normal style's properties.
    if (ctx && !ctx->textOn) {
      r.currentLevel = 0;
      WfwRecordOpen(r);
    }
    r.lastParagraphStyle = 0;
    stream.Advance();
    return 0;
  }
  // An undefined style becomes Normal before the comparison below, so it counts as the same style
  // after a Normal paragraph.
  if (!r.styleNamed.test(stc)) stc = kStcNormal;
  const bool same = stc == r.lastParagraphStyle;
  r.lastParagraphStyle = stc;
  r.paragraph = r.styleCharStates[stc];
  // When the style repeats, the current character formatting carries over; a new style starts from
  // its own.
  if (!same) {
    r.current = r.paragraph;
    r.current.justification = 0;
  }
  const bool heading = stc >= kStcHeading9 && stc <= kStcHeading1;
  if (ctx && !ctx->textOn) {
    r.currentLevel = heading ? HeadingLevel(stc) : 0;
    // Even if no record can be opened the run is passed over, so the caller does not meet it
    // again.
    if (!WfwRecordOpen(r, false)) {
      stream.Advance();
      return 0;
    }
  }
  if (!heading && stc != kStcNormal) {
    const uint32_t id = ParaStyleId(r, stc);
    if (id != 0) ParaStyleIdWrite(CurrentStream(), id);
  }
  ParaFormat p;
  ParaFormatInit(p);
  // Starting from the style's values matters because a border or indent token is written from the
  // whole format: a sprm for one side changes that side and the others keep the style's settings.
  if (r.styleDefs[stc]) p = r.styleDefs[stc]->format.para;
  ParaFlags flags;
  // Steps over the six bytes after the style code. A shorter PAPX has no sprms, but its character
  // formatting is still written below.
  if (papx.Skip(kPapxHead - 1)) {
    uint8_t sprm = 0;
    while (papx.U8(sprm)) {
      // The first paragraph of a table row: the row is converted whole.
      if (sprm == kSprmInTable && !r.inTable) {
        r.paragraphJustification = 0;
        return WfwTableRowConvert(r, stream);
      }
      ByteCursor operand;
      // A sprm without a known operand, or one that does not fit, ends the list.
      if (!SprmOperandTake(sprm, papx, operand)) break;
      SprmApply(r, p, sprm, operand, flags);
    }
  }
  StreamWriter& w = CurrentStream();
  if (flags.border) ParaBorderWrite(w, p);
  if (flags.indents) {
    ParaIndentsWrite(w, p);
    // A first line that starts right of the left indent gets a single tab stop at that indent,
    // unless the paragraph set its own tabs. A separate format is used so that p keeps its tabs.
    if (!flags.tabs && p.firstIndent > p.leftIndent) {
      ParaFormat one;
      ParaFormatInit(one);
      one.tabCount = 1;
      one.tabs[0] = TabStop{p.leftIndent, 0};
      ParaTabsWrite(w, one);
    }
  }
  // The paragraph starts from its style; its justification is written above.
  WfwCharStateWrite(r, r.paragraph, r.current);
  r.paragraphJustification = 0;
  stream.Advance();
  return 0;
}

}  // namespace lore
