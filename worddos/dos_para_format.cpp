/*
 * Maps decoded Word for DOS paragraph properties onto the host's border and paragraph formats. The
 * border helpers each overwrite their own part of a border, so a caller can renew the widths or
 * the shading alone, or lay down a whole border and then change parts of it. A style's format is
 * built by comparing its properties with default ones, which leaves equal fields of the target
 * untouched.
 */
#include "worddos/dos_para_format.h"

#include "framework/builders_fonts_tabs.h"

namespace lore {
namespace {

constexpr uint8_t kBorderBox = 1;
constexpr uint8_t kBorderSides = 2;
constexpr uint16_t kLineHeightPerLine = 240;
constexpr uint8_t kLeaderCodes[4] = {0x00, 0x20, 0x30, 0x40};  // none, dots, hyphens, underline

}  // namespace

// All four widths are assigned on each call, so sides from an earlier border do not linger; types
// other than box and sides clear them all. A box of thickness 2 gets 60 on every side.
void DosBorderWidthsSet(const DosParaProps& p, BorderFormat& b) {
  const uint16_t width = DosLineWidth(p.thickness);
  const bool box = p.borderType == kBorderBox;
  const bool sides = p.borderType == kBorderSides;
  b.widths[kBorderLeft] = box || (sides && (p.sides & pap_side::kLeft)) ? width : 0;
  b.widths[kBorderTop] = box || (sides && (p.sides & pap_side::kTop)) ? width : 0;
  b.widths[kBorderRight] = box || (sides && (p.sides & pap_side::kRight)) ? width : 0;
  b.widths[kBorderBottom] = box || (sides && (p.sides & pap_side::kBottom)) ? width : 0;
}

void DosShadingSet(const DosParaProps& p, BorderFormat& b) {
  const DosRgb c = DosColorOf(p.shadingColor);
  b.shading = ColorValue{DosShadingComponent(c.red, p.shading), DosShadingComponent(c.green, p.shading),
                         DosShadingComponent(c.blue, p.shading), kColorGiven};
}

void DosBorderFromProps(const DosParaProps& p, BorderFormat& b) {
  DosBorderWidthsSet(p, b);
  const DosRgb c = DosColorOf(p.borderColor);
  b.lineColor = ColorValue{c.red, c.green, c.blue, kColorGiven};
  for (uint16_t& s : b.spacings) s = p.borderSpacing;
  DosShadingSet(p, b);
}

bool DosTabType(uint8_t typeByte, uint8_t& type) {
  const uint8_t align = static_cast<uint8_t>(typeByte & pap::kTabAlignMask);
  // Refused before `type` is written, so the caller's value stays as it was.
  if (align >= pap::kTabAlignNotConverted) return false;
  const uint8_t leader = static_cast<uint8_t>((typeByte >> pap::kTabLeaderShift) & pap::kTabLeaderMask);
  // The none bit overrides the other leader bits; without it, the low two bits pick the code, so 2
  // gives 0x30, hyphens.
  type = static_cast<uint8_t>(align | ((leader & pap::kTabLeaderNoneBit) ? 0 : kLeaderCodes[leader & 3]));
  return true;
}

void DosParaFormatFromStyle(const DosParaProps& p, size_t stored, ParaFormat& f) {
  const DosParaProps d;
  if (p.justify != d.justify) f.justify = p.justify;
  if (p.rightIndent != d.rightIndent) f.rightIndent = p.rightIndent;
  if (p.leftIndent != d.leftIndent) f.leftIndent = p.leftIndent;
  if (p.firstIndent != d.firstIndent) f.firstIndent = p.firstIndent;
  // Converted to whole lines by integer division: 480 gives 2.
  if (p.lineHeight != d.lineHeight) f.lineSpacing = static_cast<uint16_t>(p.lineHeight / kLineHeightPerLine);
  if (p.spaceBefore != d.spaceBefore) f.spaceBefore = p.spaceBefore;
  if (p.spaceAfter != d.spaceAfter) f.spaceAfter = p.spaceAfter;
  // The sides alone do not make a border; they only say where a type-2 one goes.
  if (p.borderType != d.borderType || p.thickness != d.thickness) DosBorderWidthsSet(p, f.border);
  if (p.borderColor != d.borderColor) {
    const DosRgb c = DosColorOf(p.borderColor);
    f.border.lineColor = ColorValue{c.red, c.green, c.blue, kColorGiven};
  }
  if (p.borderSpacing != d.borderSpacing)
    for (uint16_t& s : f.border.spacings) s = p.borderSpacing;
  // Percentage and colour are mixed into one value, so a change in either recomputes it.
  if (p.shading != d.shading || p.shadingColor != d.shadingColor) DosShadingSet(p, f.border);
  // Tabs are read only when the stored bytes go beyond the tab offset. The first stop at position
  // 0 ends the list, while a stop of a type that is not converted is just skipped.
  if (stored <= pap::kTabs) return;
  for (const DosTab& t : p.tabs) {
    if (t.position == 0) break;
    uint8_t type = 0;
    if (DosTabType(t.type, type)) ParaTabAdd(f, static_cast<int16_t>(t.position), type);
  }
}

}  // namespace lore
