// The QRX interchange stream: the byte format of every record's text.
//
// Bytes of 32 and above are text (Latin-1); bytes below 16 are single control
// codes; bytes 16 to 31 open a token: code, sub-code, length, data. A length
// below 128 takes one byte; from 128 on it takes two, high byte first, with
// bit 7 of the first byte set, so no token carries more than 32767 data bytes.
// Numbers inside tokens are little-endian; identifiers take the fewest bytes
// that hold them (1 to 4). A stream has no header and no terminator.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/bytes.h"

namespace lore {

// Byte classes.
constexpr uint8_t kFirstTokenCode = 16;  // 0..15: control codes
constexpr uint8_t kFirstTextByte = 32;   // 16..31: token codes; 32..255: text

constexpr bool IsControlCode(uint8_t b) { return b < kFirstTokenCode; }
constexpr bool IsTokenCode(uint8_t b) { return b >= kFirstTokenCode && b < kFirstTextByte; }
constexpr bool IsTextByte(uint8_t b) { return b >= kFirstTextByte; }

// Single-byte control codes.
constexpr uint8_t kCodeHeading = 0;         // brackets a record's heading paragraph
constexpr uint8_t kCodeIndexMark = 1;       // index mark, plain form
constexpr uint8_t kCodeIndexMarkMinus = 2;  // index mark, minus form
constexpr uint8_t kCodeIndexMarkPlus = 3;   // index mark, plus form
constexpr uint8_t kCodeTab = 8;
constexpr uint8_t kCodeParagraphEnd = 9;
constexpr uint8_t kCodeLineBreak = 10;
// Ends the innermost open note or popup body; outside any body a page break.
constexpr uint8_t kCodeBodyEnd = 11;

// Token groups. Codes 17 to 19 and 24 to 31 are reserved: never written,
// skipped by readers with their sub-code, length and data.
constexpr uint8_t kTokenSpan = 16;
constexpr uint8_t kTokenCharFormat = 20;
constexpr uint8_t kTokenParaFormat = 21;
constexpr uint8_t kTokenLink = 22;
constexpr uint8_t kTokenObject = 23;

constexpr bool IsReservedToken(uint8_t code) {
  return IsTokenCode(code) && code != kTokenSpan &&
         (code < kTokenCharFormat || code > kTokenObject);
}

// Group 16 sub-codes: data = definition id (1 to 4 bytes).
constexpr uint8_t kSpanBegin = 0;
constexpr uint8_t kSpanEnd = 1;

// Group 20 sub-codes. 1 to 13 give a value (length > 0) or withdraw it
// (length 0).
constexpr uint8_t kCharStyleId = 0;  // style id, 1..4 bytes; length 0 = none
constexpr uint8_t kCharBold = 1;     // 1..8: one byte, 1 on / 0 off
constexpr uint8_t kCharItalic = 2;
constexpr uint8_t kCharUnderline = 3;
constexpr uint8_t kCharStrikeout = 4;
constexpr uint8_t kCharHidden = 5;
constexpr uint8_t kCharCd = 6;
constexpr uint8_t kCharOutline = 7;
constexpr uint8_t kCharShadow = 8;
constexpr uint8_t kCharFont = 9;         // font id (w bytes), family, character set
constexpr uint8_t kCharSize = 10;        // word, twentieths of a point
constexpr uint8_t kCharColor = 11;       // red, green, blue, flag
constexpr uint8_t kCharBackColor = 12;   // red, green, blue, flag
constexpr uint8_t kCharOffset = 13;      // signed word, twips
constexpr uint8_t kCharComment = 14;     // comment text, either length form
constexpr uint8_t kCharSubCodeCount = 15;

// Group 21 sub-codes; every one always carries its data.
constexpr uint8_t kParaStyleId = 0;      // 1..4 bytes; id 0 as one 0 byte
constexpr uint8_t kParaJustify = 1;      // byte: 0 left, 1 centre, 2 right, 3 full
constexpr uint8_t kParaLineHeight = 2;   // word
constexpr uint8_t kParaLineSpacing = 3;  // word: low whole lines, high 256ths
constexpr uint8_t kParaWidth = 4;        // word
constexpr uint8_t kParaSpaceBefore = 5;  // word
constexpr uint8_t kParaSpaceAfter = 6;   // word
constexpr uint8_t kParaIndents = 7;      // left, right, first-line: signed words
constexpr uint8_t kParaTabs = 8;         // 3 bytes per tab stop
constexpr uint8_t kParaBorder = 9;       // a 24-byte border
constexpr uint8_t kParaNote = 10;        // width, height words; the body follows
constexpr uint8_t kParaSubCodeCount = 11;

// Group 22: the sub-code is the link kind. A link opens with its kind and
// ends at the kind-0 token.
constexpr uint8_t kLinkEnd = 0;
constexpr uint8_t kLinkJump = 1;
constexpr uint8_t kLinkQuery = 2;
constexpr uint8_t kLinkObject = 3;
constexpr uint8_t kLinkPopup = 4;
constexpr uint8_t kLinkProgram = 5;

// Group 23 sub-codes.
constexpr uint8_t kObjectReference = 0;  // a 36-byte object reference
constexpr uint8_t kObjectKind = 1;       // one kind byte, 1 to 8

// Sizes of the fixed token data.
constexpr uint16_t kWordSize = 2;
constexpr uint16_t kLongSize = 4;
constexpr uint16_t kColorSize = 4;
constexpr uint16_t kBorderSize = 24;
constexpr uint16_t kTabStopSize = 3;
constexpr uint16_t kMaxTabStops = 40;
constexpr uint16_t kIndentsSize = 6;
constexpr uint16_t kNoteSize = 4;
constexpr uint16_t kObjectRefSize = 36;
constexpr uint16_t kLinkHeadSize = 8;      // style id, other-lorebank id
constexpr uint16_t kPopupLinkSize = 8;     // style id, width, height
constexpr uint16_t kProgramLinkHead = 4;   // style id

// Data length of each group-21 sub-code; 0 for the two whose length varies
// (style id, tab stops).
constexpr uint16_t kParaDataLength[kParaSubCodeCount] = {
    0, 1, kWordSize, kWordSize, kWordSize, kWordSize, kWordSize,
    kIndentsSize, 0, kBorderSize, kNoteSize};
static_assert(sizeof(kParaDataLength) / sizeof(kParaDataLength[0]) == kParaSubCodeCount,
              "one length per paragraph sub-code");

// Token lengths.
constexpr uint16_t kMaxShortLength = 127;     // longest one-byte length
constexpr uint8_t kLongLengthFlag = 0x80;     // bit 7 of a two-byte length
constexpr uint16_t kMaxTokenLength = 32767;   // longest two-byte length
constexpr size_t kMaxLengthBytes = 2;

// Bytes (1 to 4) that hold a number written in the fewest bytes; 0 takes 1.
constexpr uint8_t NumberWidthGet(uint32_t value) {
  const uint32_t high = value >> 16;
  const uint32_t low = value & 0xFFFF;
  if (high == 0) return low < 256 ? 1 : 2;
  return high < 256 ? 3 : 4;
}

// Encodes a token length into out (1 or 2 bytes); returns the bytes used, or
// 0 when the length is above kMaxTokenLength and cannot be encoded.
constexpr size_t LengthEncode(uint32_t length, uint8_t out[kMaxLengthBytes]) {
  if (length <= kMaxShortLength) {
    out[0] = static_cast<uint8_t>(length);
    return 1;
  }
  if (length > kMaxTokenLength) return 0;
  out[0] = static_cast<uint8_t>((length >> 8) | kLongLengthFlag);
  out[1] = static_cast<uint8_t>(length & 0xFF);
  return 2;
}

// Number of bytes of the length field for a given length (1 or 2).
constexpr size_t LengthFieldSize(uint32_t length) { return length <= kMaxShortLength ? 1 : 2; }

// Writes the n low bytes of value, least significant first.
constexpr void NumberEncode(uint32_t value, size_t n, uint8_t* out) {
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Reads a token length (one or two bytes) from the cursor.
inline bool TokenLengthRead(ByteCursor& c, uint16_t& length) {
  uint8_t first = 0;
  if (!c.U8(first)) return false;
  if ((first & kLongLengthFlag) == 0) {
    length = first;
    return true;
  }
  uint8_t second = 0;
  if (!c.U8(second)) return false;
  length = static_cast<uint16_t>(((first & 0x7F) << 8) | second);
  return true;
}

// A number of n bytes, least significant first; bytes beyond the fourth are
// ignored and missing high bytes read as 0.
inline uint32_t NumberDecode(const uint8_t* data, size_t n) {
  uint32_t v = 0;
  for (size_t i = 0; i < n && i < 4; ++i) v |= static_cast<uint32_t>(data[i]) << (8 * i);
  return v;
}

}  // namespace lore
