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

// The character part of both record forms: the same eight fields in the
// same order, at the start of a style record and behind the presence mask
// of a character style record.
namespace char_part {
namespace s = style_offset;
namespace c = char_style_offset;
constexpr size_t kShift = c::kAttributes - s::kAttributes;
static_assert(c::kFontId - s::kFontId == kShift && c::kFamily - s::kFamily == kShift &&
                  c::kCharSet - s::kCharSet == kShift && c::kSize - s::kSize == kShift &&
                  c::kColor - s::kColor == kShift && c::kBackColor - s::kBackColor == kShift &&
                  c::kOffset - s::kOffset == kShift,
              "the character part has one layout in both records");
}  // namespace char_part

// The eight character fields from `part`, laid out as at the start of a
// style record.
void CharPartLoad(const uint8_t* part, CharFormat& chr) {
  namespace o = style_offset;
  chr.attributes = AttributesRebuild(part[o::kAttributes]);
  chr.fontId = LoadU32le(part + o::kFontId);
  chr.family = part[o::kFamily];
  chr.charSet = part[o::kCharSet];
  chr.size = LoadU16le(part + o::kSize);
  chr.color = ColorAt(part + o::kColor);
  chr.backColor = ColorAt(part + o::kBackColor);
  chr.offset = S16At(part + o::kOffset);
}

}  // namespace

bool FormatRecordLoad(uint16_t resourceClass, const uint8_t* record, size_t size,
                      StyleFormat& out) {
  if (resourceClass != kClassLevelStyle && resourceClass != kClassParaStyle) return false;
  if (!record || size < FormatRecordSizeGet(resourceClass)) return false;
  namespace o = style_offset;
  const uint8_t* r = record;

  CharPartLoad(r, out.chr);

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
  out.presence = LoadU16le(record + char_style_offset::kPresence);
  CharPartLoad(record + char_part::kShift, out);
  return true;
}

}  // namespace lore
