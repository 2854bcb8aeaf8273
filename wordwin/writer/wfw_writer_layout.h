// Byte layouts the Word for Windows writer produces: the character
// properties (CHP) it keeps, the formatted property pages (FKP), the
// paragraph sprms and the file information block (FIB).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace lore::wfw {

// ---- Character properties ----------------------------------------------
constexpr size_t kChpSize = 18;
using Chp = std::array<uint8_t, kChpSize>;

namespace chp {
constexpr size_t kAttributes = 0;  // bold, italic, outline, hidden
constexpr size_t kSpecial = 1;     // special character, strikeout
constexpr size_t kPresence = 2;    // fields a CHPX gives
constexpr size_t kFont = 4;        // word
constexpr size_t kSize = 6;        // word, half points
constexpr size_t kColorUnderline = 9;
constexpr size_t kPosition = 10;   // signed half points, positive raises
constexpr size_t kPicture = 14;    // long: the picture's file position
}  // namespace chp

constexpr uint8_t kChpBold = 0x01;
constexpr uint8_t kChpItalic = 0x02;
constexpr uint8_t kChpOutline = 0x08;
constexpr uint8_t kChpHidden = 0x80;
constexpr uint8_t kChpSpecialChar = 0x02;
constexpr uint8_t kChpStrikeout = 0x04;
constexpr uint8_t kChpHasColor = 0x01;
constexpr uint8_t kChpHasFont = 0x02;
constexpr uint8_t kChpHasSize = 0x04;
constexpr uint8_t kChpHasUnderline = 0x08;
constexpr uint8_t kChpHasPosition = 0x10;
constexpr uint8_t kChpColorMask = 0x1F;
constexpr uint8_t kChpUnderlineShift = 5;
constexpr uint8_t kChpUnderlineMask = 0xE0;
inline void BitSet(uint8_t& byte, uint8_t bit, bool on) {
  byte = static_cast<uint8_t>(on ? (byte | bit) : (byte & ~bit));
}

// Written where the picture's position goes until the file build knows it.
constexpr uint32_t kPicturePlaceholder = 0x88888888u;

// ---- Formatted property pages --------------------------------------------
constexpr uint32_t kFkpSize = 512;
constexpr uint16_t kFkpFreeSpace = 506;
constexpr size_t kFkpRunCount = 511;  // crun, the page's last byte
constexpr uint16_t kFkpFirstFloor = 511;

// ---- Paragraph sprms ------------------------------------------------------
namespace sprm {
constexpr uint8_t kTabs = 15;
constexpr uint8_t kRightIndent = 16;
constexpr uint8_t kLeftIndent = 17;
constexpr uint8_t kFirstIndent = 19;
constexpr uint8_t kJustify = 5;
constexpr uint8_t kLineSpacing = 20;
constexpr uint8_t kSpaceBefore = 21;
constexpr uint8_t kSpaceAfter = 22;
constexpr uint8_t kWidth = 28;
constexpr uint8_t kBorderTop = 38;
constexpr uint8_t kBorderLeft = 39;
constexpr uint8_t kBorderBottom = 40;
constexpr uint8_t kBorderRight = 41;
constexpr uint8_t kShading = 47;
}  // namespace sprm

// A PAPX: the style code, six zero bytes, then the sprms.
constexpr size_t kPapxHead = 7;
// Every sprm once at its largest: 40 tabs (2 + 2 + 120 bytes and the sprm),
// seven word sprms, the justification, four borders and the shading.
constexpr size_t kSprmsMax = (1 + 1 + 2 + 40 * 3) + 8 * 3 + 2 + 5 * 3;
constexpr size_t kPapxMax = kPapxHead + kSprmsMax;
static_assert(kPapxMax + 1 + 6 <= kFkpFreeSpace, "a full PAPX fits an empty page");

// ---- File information block -------------------------------------------------
constexpr size_t kFibSize = 326;
constexpr uint32_t kTextStart = 0x180;  // the header area the FIB opens
constexpr uint16_t kFibMagic = 0xA5DB;
constexpr uint16_t kFibVersion = 45;
constexpr uint16_t kFibProduct = 0x4078;
constexpr uint16_t kFibLanguage = 0x0409;

namespace fib {
constexpr size_t kMagic = 0x00;
constexpr size_t kVersion = 0x02;
constexpr size_t kProduct = 0x04;
constexpr size_t kLanguage = 0x06;
constexpr size_t kFlags = 0x0A;
constexpr uint8_t kHasPictures = 0x08;
constexpr size_t kFcMin = 0x18;
constexpr size_t kFcMac = 0x1C;
constexpr size_t kCbMac = 0x20;
constexpr size_t kCcpText = 0x34;
constexpr size_t kCcpFtn = 0x38;
constexpr size_t kStshfOrig = 0x58;
constexpr size_t kCbStshfOrig = 0x5C;
constexpr size_t kStshf = 0x5E;
constexpr size_t kCbStshf = 0x62;
constexpr size_t kFndRef = 0x64;
constexpr size_t kCbFndRef = 0x68;
constexpr size_t kFndTxt = 0x6A;
constexpr size_t kCbFndTxt = 0x6E;
constexpr size_t kAndRef = 0x70;
constexpr size_t kAndTxt = 0x76;
constexpr size_t kSed = 0x7C;
constexpr size_t kCbSed = 0x80;
// The tables that share the character bin table's start, the last being it.
constexpr size_t kBteChpFirst = 0x82;
constexpr size_t kBteChp = 0xA0;
constexpr size_t kCbBteChp = 0xA4;
constexpr size_t kBtePap = 0xA6;
constexpr size_t kCbBtePap = 0xAA;
constexpr size_t kFontsBefore = 0xAC;
constexpr size_t kFonts = 0xB2;
constexpr size_t kCbFonts = 0xB6;
constexpr size_t kDopFirst = 0xB8;
constexpr size_t kDop = 0x112;
constexpr size_t kCbDop = 0x116;
constexpr size_t kAssoc = 0x118;
constexpr size_t kCbAssoc = 0x11C;
constexpr size_t kEndFirst = 0x11E;
constexpr size_t kEndLast = 0x12A;
constexpr size_t kPnChpFirst = 0x13E;
constexpr size_t kPnPapFirst = 0x140;
constexpr size_t kCpnBteChp = 0x142;
constexpr size_t kCpnBtePap = 0x144;
// Position fields come in steps of a long and a length word.
constexpr size_t kFieldStep = 6;
}  // namespace fib
static_assert(fib::kCpnBtePap + 2 <= kFibSize, "the FIB holds its last field");

}  // namespace lore::wfw
