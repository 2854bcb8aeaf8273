/*
 * Turns paragraph formats into the byte sequences Word keeps as sprms, each a number followed by
 * its operand. The Put functions write at the caller's pointer and return the bytes used, so
 * callers chain them by adding up the results; they check no buffer size. SprmLength is the way
 * back: it lets a caller step through a finished sequence, so a sprm newly written anywhere must
 * be added there as well. BorderWord packs one border side for paragraphs and pictures alike.
 */
#include "wordwin/writer/wfw_writer_sprms.h"

#include "platform/bytes.h"
#include "wordwin/writer/wfw_writer.h"
#include "wordwin/writer/wfw_writer_layout.h"

namespace lore::wfw {

namespace {

constexpr uint16_t kTwipsPerLine = 240;
// Word's own stops for the host's centre and right-margin tabs.
constexpr uint16_t kCentreTabTwips = 4320;
constexpr uint16_t kRightTabTwips = 8640;

// The low three bits, the alignment, pass through, and the high four choose the leader, stored
// from bit 3 up. For example 0x31 has leader 2 and becomes 1 | 2 << 3 = 0x11. Leaders 1 and 2 both
// become 1.
uint8_t TabTypeByte(uint8_t type) {
  uint8_t leader = 0;
  switch (type >> 4) {
    case 1:
    case 2: leader = 1; break;
    case 3: leader = 2; break;
    case 4: leader = 3; break;
    default: leader = 0; break;
  }
  return static_cast<uint8_t>((type & 0x07) | (leader << 3));
}

}  // namespace

// The result may be larger than available, so a caller must compare the two before using the
// operand. Zero means the walk cannot go on.
size_t SprmLength(const uint8_t* sprm, size_t available) {
  if (available == 0) return 0;
  switch (sprm[0]) {
    case sprm::kJustify: return 2;
    case sprm::kTabs: return available >= 2 ? 2u + sprm[1] : 0;
    case sprm::kRightIndent:
    case sprm::kLeftIndent:
    case sprm::kFirstIndent:
    case sprm::kLineSpacing:
    case sprm::kSpaceBefore:
    case sprm::kSpaceAfter:
    case sprm::kWidth:
    case sprm::kBorderTop:
    case sprm::kBorderLeft:
    case sprm::kBorderBottom:
    case sprm::kBorderRight:
    case sprm::kShading: return 3;
    default: return 0;
  }
}

size_t SprmWordPut(uint8_t* out, uint8_t sprm, uint16_t value) {
  out[0] = sprm;
  StoreU16le(out + 1, value);
  return 3;
}

size_t SprmTabsPut(uint8_t* out, const ParaFormat& format) {
  const uint8_t n = TabCountClamp(format.tabCount);
  if (n == 0) return 0;
  out[0] = sprm::kTabs;
  // The operand holds two counts, then all positions, then all type bytes. Two stops give an
  // operand of 2 + 6 = 8 and a sprm of 10 bytes; the clamp on the count keeps this length within
  // its byte.
  out[1] = static_cast<uint8_t>(2 + 3 * n);
  out[2] = 0;
  out[3] = n;
  size_t at = 4;
  for (uint8_t i = 0; i < n; ++i) {
    uint16_t position = static_cast<uint16_t>(format.tabs[i].position);
    if (format.tabs[i].position == kTabPositionCentre) position = kCentreTabTwips;
    if (format.tabs[i].position == kTabPositionRight) position = kRightTabTwips;
    StoreU16le(out + at, position);
    at += 2;
  }
  for (uint8_t i = 0; i < n; ++i) out[at++] = TabTypeByte(format.tabs[i].type);
  return at;
}

size_t SprmBordersPut(uint8_t* out, const BorderFormat& border) {
  struct Side {
    BorderSide side;
    uint8_t sprm;
  };
  constexpr Side kSides[] = {{kBorderLeft, sprm::kBorderLeft},
                             {kBorderRight, sprm::kBorderRight},
                             {kBorderTop, sprm::kBorderTop},
                             {kBorderBottom, sprm::kBorderBottom}};
  size_t at = 0;
  for (const Side& s : kSides) {
    const auto width = static_cast<int16_t>(border.widths[s.side]);
    if (width == 0) continue;
    at += SprmWordPut(out + at, s.sprm,
                      WfwWriter::BorderWord(width, border.lineColor, border.spacings[s.side]));
  }
  if (border.shading.flag != 0) {
    const uint8_t color =
        WfwWriter::ColorNearest(border.shading.red, border.shading.green, border.shading.blue);
    // The shift leaves the low five bits zero and puts the colour in the field above them: colour
    // 6 becomes 0xC0.
    at += SprmWordPut(out + at, sprm::kShading, static_cast<uint16_t>(color << 5));
  }
  return at;
}

uint16_t LineSpacingWord(uint16_t lineSpacing) {
  const int32_t lines = lineSpacing & 0xFF;
  const int32_t fraction = lineSpacing >> 8;
  // Multiplying before dividing keeps the fraction: 0x8001 is one line and 128/256, so -240 - 120
  // = -360. From 137 lines on the value would pass -32768 and is held there.
  int32_t value = -(static_cast<int32_t>(kTwipsPerLine) * lines) -
                  static_cast<int32_t>(kTwipsPerLine) * fraction / 256;
  if (value < INT16_MIN) value = INT16_MIN;
  return static_cast<uint16_t>(static_cast<int16_t>(value));
}

}  // namespace lore::wfw

namespace lore {

// Packs width code (bits 0 to 2), line type (3 and 4), colour (6 to 10) and spacing in points (11
// to 15). Width 30, colour 0 and spacing 40 give code 3, type 1 and 2 points: 0x100B.
uint16_t WfwWriter::BorderWord(int16_t width, const ColorValue& color, uint16_t spacing) {
  const int w = width;
  uint16_t code = 0;
  uint16_t type = 0;
  // Wider borders move to the next line type, each with a coarser step. Width 59 gives code 4 of
  // type 1, 60 gives code 3 of type 2, and everything from 180 up shares code 4 of type 3.
  if (w >= 180) {
    code = 4;
    type = 3;
  } else if (w >= 120) {
    code = static_cast<uint16_t>((w / 45 + 1) & 7);
    type = 3;
  } else if (w >= 60) {
    code = static_cast<uint16_t>((w / 30 + 1) & 7);
    type = 2;
  } else {
    code = static_cast<uint16_t>((w / 15 + 1) & 7);
    type = 1;
  }
  const uint16_t colour = ColorNearest(color.red, color.green, color.blue);
  return static_cast<uint16_t>(code | (type << 3) | (colour << 6) | (((spacing / 20) & 0x1F) << 11));
}

}  // namespace lore
