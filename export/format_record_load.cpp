#include "export/format_record_load.h"

#include "platform/bytes.h"

namespace lore {

namespace {

constexpr size_t kTabStopBytes = 3;

ColorValue ColorAt(const uint8_t* p) {
  ColorValue color;
  color.red = p[0];
  color.green = p[1];
  color.blue = p[2];
  color.flag = p[3];
  return color;
}

int16_t S16At(const uint8_t* p) { return static_cast<int16_t>(LoadU16le(p)); }

// The attribute byte is rebuilt bit by bit, so that no stray bit of a
// foreign record survives that the format does not define.
uint8_t AttributesRebuild(uint8_t stored) {
  constexpr uint8_t kBits[] = {kAttrBold,   kAttrItalic, kAttrUnderline, kAttrStrikeout,
                               kAttrHidden, kAttrCd,     kAttrOutline,   kAttrShadow};
  static_assert(sizeof kBits == 8, "eight attribute bits");
  uint8_t attributes = 0;
  for (uint8_t bit : kBits)
    if (stored & bit) attributes = static_cast<uint8_t>(attributes | bit);
  return attributes;
}

}  // namespace

bool FormatRecordLoad(uint16_t resourceClass, const uint8_t* record, size_t size,
                      StyleFormat& out) {
  if (resourceClass != kClassLevelStyle && resourceClass != kClassParaStyle) return false;
  if (!record || size < FormatRecordSizeGet(resourceClass)) return false;
  namespace o = style_offset;
  const uint8_t* r = record;

  CharFormat& chr = out.chr;
  chr.attributes = AttributesRebuild(r[o::kAttributes]);
  chr.fontId = LoadU32le(r + o::kFontId);
  chr.family = r[o::kFamily];
  chr.charSet = r[o::kCharSet];
  chr.size = LoadU16le(r + o::kSize);
  chr.color = ColorAt(r + o::kColor);
  chr.backColor = ColorAt(r + o::kBackColor);
  chr.offset = S16At(r + o::kOffset);

  ParaFormat& para = out.para;
  para.justify = r[o::kJustify];
  para.lineHeight = LoadU16le(r + o::kLineHeight);
  para.lineSpacing = LoadU16le(r + o::kLineSpacing);
  para.width = LoadU16le(r + o::kWidth);
  para.spaceBefore = LoadU16le(r + o::kSpaceBefore);
  para.spaceAfter = LoadU16le(r + o::kSpaceAfter);
  para.leftIndent = S16At(r + o::kLeftIndent);
  para.rightIndent = S16At(r + o::kRightIndent);
  para.firstIndent = S16At(r + o::kFirstIndent);
  // A stored count above 40 would reach past the tab area into the border.
  para.tabCount = TabCountClamp(r[o::kTabCount]);
  for (size_t i = 0; i < para.tabCount; ++i) {
    const uint8_t* tab = r + o::kTabs + i * kTabStopBytes;
    para.tabs[i].position = S16At(tab);
    para.tabs[i].type = tab[2];
  }

  BorderFormat& border = para.border;
  for (size_t side = 0; side < 4; ++side) {
    border.widths[side] = LoadU16le(r + o::kBorderWidths + 2 * side);
    border.spacings[side] = LoadU16le(r + o::kBorderSpacings + 2 * side);
  }
  border.lineColor = ColorAt(r + o::kBorderColor);
  border.shading = ColorAt(r + o::kShading);

  if (resourceClass == kClassLevelStyle) out.baseLevel = LoadU32le(r + o::kBaseLevel);
  return true;
}

bool FormatRecordLoad(uint16_t resourceClass, const uint8_t* record, size_t size,
                      CharFormat& out) {
  if (resourceClass < kClassCharStyle || resourceClass > kClassHighlighterStyle) return false;
  if (!record || size < kCharStyleRecordSize) return false;
  namespace o = char_style_offset;
  const uint8_t* r = record;
  out.presence = LoadU16le(r + o::kPresence);
  out.attributes = AttributesRebuild(r[o::kAttributes]);
  out.fontId = LoadU32le(r + o::kFontId);
  out.family = r[o::kFamily];
  out.charSet = r[o::kCharSet];
  out.size = LoadU16le(r + o::kSize);
  out.color = ColorAt(r + o::kColor);
  out.backColor = ColorAt(r + o::kBackColor);
  out.offset = S16At(r + o::kOffset);
  return true;
}

}  // namespace lore
