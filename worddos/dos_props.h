// Word for DOS character and paragraph properties and the 128-byte property
// page that stores them, decoded field by field into values that start at
// their defaults and encoded back the same way. The import reads them; the
// export writes them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace lore {

// ---- Character properties ---------------------------------------------------

// A stored record is 1 to 8 bytes; the bytes it omits take their defaults.
constexpr size_t kChpSize = 8;
namespace chp {
constexpr size_t kStyle = 0;     // bit 0 styled, bits 1-7 usage code
constexpr size_t kFont = 1;      // bit 0 bold, bit 1 italic, bits 2-7 font code
constexpr size_t kSize = 2;      // half points
constexpr size_t kLines = 3;     // underline, strikeout, double underline, capitals, special, hidden
constexpr size_t kPosition = 5;  // signed half points, positive raises
constexpr size_t kColor = 6;     // bits 0-2 colour index
constexpr uint8_t kStyledBit = 0x01;
constexpr uint8_t kBoldBit = 0x01;
constexpr uint8_t kItalicBit = 0x02;
constexpr uint8_t kUnderlineBit = 0x01;
constexpr uint8_t kStrikeoutBit = 0x02;
constexpr uint8_t kDoubleUnderlineBit = 0x04;
constexpr uint8_t kCapitalsMask = 0x30;
constexpr uint8_t kSpecialBit = 0x40;
constexpr uint8_t kHiddenBit = 0x80;
constexpr uint8_t kColorMask = 0x07;
constexpr uint8_t kDefaultFontByte = 0x40;  // font code 16, neither bold nor italic
constexpr uint8_t kDefaultSize = 24;        // 12 points
}  // namespace chp

struct DosCharProps {
  bool styled = false;
  uint8_t usage = 0;  // 0..127
  bool bold = false;
  bool italic = false;
  uint8_t font = 16;  // 0..63
  uint8_t size = chp::kDefaultSize;  // half points
  bool underline = false;
  bool strikeout = false;
  bool doubleUnderline = false;
  uint8_t capitals = 0;  // 0..3
  bool special = false;
  bool hidden = false;
  int8_t position = 0;   // half points, positive raises
  uint8_t color = 0;     // 0..7
  bool operator==(const DosCharProps& o) const;
};

// The first `stored` bytes (at most 8 are looked at) over the defaults.
DosCharProps ChpDecode(const uint8_t* bytes, size_t stored);
// All 8 bytes of a record.
std::array<uint8_t, kChpSize> ChpEncode(const DosCharProps& props);
// The bytes of `props` from `stored` on set to their defaults.
void ChpComplete(DosCharProps& props, size_t stored);

// Change bits of ChpCompare.
namespace chp_change {
constexpr uint16_t kStyle = 0x0001;
constexpr uint16_t kBold = 0x0002;
constexpr uint16_t kItalic = 0x0004;
constexpr uint16_t kFont = 0x0008;
constexpr uint16_t kSize = 0x0010;
constexpr uint16_t kUnderline = 0x0020;
constexpr uint16_t kStrikeout = 0x0040;
constexpr uint16_t kDoubleUnderline = 0x0080;
constexpr uint16_t kSpecial = 0x0100;
constexpr uint16_t kHidden = 0x0200;
constexpr uint16_t kPosition = 0x0400;
constexpr uint16_t kColor = 0x0800;
}  // namespace chp_change

// Completes `next` from `stored` on, then gives the bits in which it differs
// from `current` (the style bit also whenever `next` is styled).
uint16_t ChpCompare(DosCharProps& next, const DosCharProps& current, size_t stored);

// ---- Paragraph properties ---------------------------------------------------

constexpr size_t kPapSize = 108;
constexpr size_t kPapTabs = 20;
namespace pap {
constexpr size_t kStyle = 0;          // bit 0 styled, bits 1-7 usage code
constexpr size_t kJustify = 1;        // bits 0-1
constexpr size_t kRightIndent = 4;    // signed words, twips
constexpr size_t kLeftIndent = 6;
constexpr size_t kFirstIndent = 8;
constexpr size_t kLineHeight = 10;    // 0xFFB0 automatic
constexpr size_t kSpaceBefore = 12;
constexpr size_t kSpaceAfter = 14;
constexpr size_t kBorder = 16;        // bits 0-3 running head, 4-5 border type, 6-7 thickness
constexpr size_t kSides = 17;         // bits 0-3 sides, 4-6 border colour
constexpr size_t kShading = 18;       // bits 0-6 percentage
constexpr size_t kShadingColor = 19;  // bits 4-6 colour index
constexpr size_t kBorderSpacing = 20;
constexpr size_t kTabs = 22;          // 20 stops of 4 bytes: position word, type byte, spare
constexpr size_t kTabSize = 4;
constexpr uint16_t kLineHeightAuto = 0xFFB0;
constexpr uint16_t kDefaultBorderSpacing = 240;
constexpr uint8_t kRunningHeadMask = 0x0F;
constexpr uint8_t kRunningHeadFooterBit = 0x01;
constexpr uint8_t kTabAlignMask = 0x07;
constexpr uint8_t kTabLeaderShift = 3;
constexpr uint8_t kTabLeaderMask = 0x07;
constexpr uint8_t kTabLeaderNoneBit = 0x04;  // bit 5 of the type byte
constexpr uint8_t kTabAlignNotConverted = 4;
}  // namespace pap
static_assert(pap::kTabs + kPapTabs * pap::kTabSize == 102, "tab area ends at 102");

struct DosTab {
  uint16_t position = 0;  // 0 ends the list
  uint8_t type = 0;       // bits 0-2 alignment, bits 3-5 leader
};

struct DosParaProps {
  bool styled = false;
  uint8_t usage = 0;
  uint8_t justify = 0;
  int16_t rightIndent = 0;
  int16_t leftIndent = 0;
  int16_t firstIndent = 0;
  uint16_t lineHeight = pap::kLineHeightAuto;
  uint16_t spaceBefore = 0;
  uint16_t spaceAfter = 0;
  uint8_t runningHead = 0;  // bits 0-3 of byte 16
  uint8_t borderType = 0;   // 0 none, 1 box, 2 chosen sides
  uint8_t thickness = 0;    // 0..3
  uint8_t sides = 0;        // bit 0 left, 1 right, 2 top, 3 bottom
  uint8_t borderColor = 0;
  uint8_t shading = 0;      // percentage, 0..127 as stored
  uint8_t shadingColor = 0;
  uint16_t borderSpacing = pap::kDefaultBorderSpacing;
  std::array<DosTab, kPapTabs> tabs{};
};

namespace pap_side {
constexpr uint8_t kLeft = 0x01;
constexpr uint8_t kRight = 0x02;
constexpr uint8_t kTop = 0x04;
constexpr uint8_t kBottom = 0x08;
}  // namespace pap_side

// The defaults: everything 0 but the automatic line height and a border
// spacing of 240.
void PapDefaultsSet(DosParaProps& props);
// The first `stored` bytes (at most 108 are looked at) over the defaults.
DosParaProps PapDecode(const uint8_t* bytes, size_t stored);
// All 108 bytes of a record.
std::array<uint8_t, kPapSize> PapEncode(const DosParaProps& props);

// ---- Property pages ---------------------------------------------------------

// A page: the first run's start, then runs of a 4-byte limit and a 2-byte
// property offset (from page offset 4), and the run count in the last byte.
namespace prop_page {
constexpr size_t kFirstStart = 0;
constexpr size_t kRuns = 4;
constexpr size_t kRunSize = 6;
constexpr size_t kPropertyBase = 4;
constexpr size_t kCount = 127;
constexpr size_t kMaxRuns = 20;
constexpr uint16_t kNoProperty = 0xFFFF;
}  // namespace prop_page

struct DosRun {
  uint32_t limit = 0;        // position after the run's last character
  uint16_t property = prop_page::kNoProperty;  // page offset of the length byte, or none
  uint8_t length = 0;        // stored bytes
};

struct DosPropertyPage {
  uint32_t firstStart = 0;
  uint8_t count = 0;
  DosRun runs[prop_page::kMaxRuns];
  uint8_t bytes[128] = {};
  // The stored bytes of run i (length() of them).
  const uint8_t* Property(size_t i) const { return bytes + runs[i].property + 1; }
};

// Parses a page read from a file: false when it cannot be trusted (more than
// 20 runs, limits that go back, a property outside the page). Limits past
// `textEnd` are clipped to it. Stored lengths above `maxLength` count as
// `maxLength`.
bool DosPropertyPageParse(const uint8_t (&bytes)[128], uint32_t textEnd, size_t maxLength,
                          DosPropertyPage& page);

// ---- Tables shared by the readers ---------------------------------------------

struct DosFont {
  char name[16];
  uint8_t family;
};
// The font of a font code (0..63).
DosFont DosFontOf(uint8_t code);

struct DosRgb {
  uint8_t red, green, blue;
};
// The reader's colour of a colour index (0..7).
DosRgb DosColorOf(uint8_t index);

// A signed vertical position in half points as a character offset in
// twips (negative raises): 12 and -12 as a superscript and a subscript of
// 3 points, any other value times -10.
int16_t DosPositionToTwips(int8_t position);

// A shading of colour component c at p percent (clamped to 100).
uint8_t DosShadingComponent(uint8_t c, uint8_t percent);

}  // namespace lore
