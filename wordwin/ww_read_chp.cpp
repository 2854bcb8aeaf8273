/*
 * Decodes a character-property record into a WfwChp and looks up Word's colour numbers.
 * WfwChpDecode copies the bytes it was given into a zeroed 18-byte buffer, after passing a Word
 * 1.x record through OldChpConvert, so a single set of offsets serves both layouts. The colour
 * lookup is independent of the decoding, and neither keeps state between calls.
 */
#include "wordwin/ww_read_chp.h"

#include <array>

#include "platform/bytes.h"

namespace lore {
namespace {

namespace chp_offset {
constexpr size_t kFlags = 0;
constexpr size_t kFlags1 = 1;
constexpr size_t kGiven = 2;
constexpr size_t kFont = 4;
constexpr size_t kHalfPoints = 6;
constexpr size_t kColorUnderline = 9;
constexpr size_t kPosition = 10;
constexpr size_t kPicture = 14;
}  // namespace chp_offset
static_assert(chp_offset::kPicture + 4 == kChpSize, "the picture position ends the record");

// The 12-byte form of Word 1.x, converted into the 18-byte one.
std::array<uint8_t, kChpSize> OldChpConvert(const uint8_t* in) {
  std::array<uint8_t, kChpSize> out{};
  // Bit 2 is strike in the old byte but belongs to byte 1 in the newer layout, so the mask clears
  // it here and the next line sets it there.
  out[0] = static_cast<uint8_t>(in[0] & 0xEB);  // bits 0, 1, 3, 5, 6, 7
  out[1] = static_cast<uint8_t>(((in[0] & 0x04) ? kChpStrike : 0) | (in[1] & 0x03));
  // The "given" bits sit two places higher in the old form: 0x14 becomes 0x05, colour and size.
  out[2] = static_cast<uint8_t>((in[1] >> 2) & 0x3F);
  out[4] = in[2];
  out[5] = in[3];
  out[6] = in[4];
  out[7] = 0;
  out[10] = in[5];
  out[8] = static_cast<uint8_t>(in[6] & 0x3F);
  // Colour stays in the low bits while the underline bits move up one place: 0x26 becomes 0x46,
  // which decodes as colour 6 and underline kind 2.
  out[9] = static_cast<uint8_t>((in[7] & 0x0F) | ((in[7] & 0x70) << 1));
  out[14] = in[8];
  out[15] = in[9];
  out[16] = in[10];
  out[17] = in[11];
  return out;
}

struct Rgb {
  uint8_t r, g, b;
};
constexpr Rgb kWordColors[] = {
    {0, 0, 0},       {0, 0, 0},       {0, 0, 255},     {0, 255, 255},   {0, 255, 0},     {255, 0, 255},
    {255, 0, 0},     {255, 255, 0},   {255, 255, 255}, {0, 0, 128},     {0, 128, 128},   {0, 128, 0},
    {128, 0, 128},   {128, 0, 0},     {128, 128, 0},   {130, 130, 130}, {192, 192, 192},
};
static_assert(sizeof kWordColors / sizeof kWordColors[0] == 17, "colours 0 to 16");

}  // namespace

WfwChp WfwChpDecode(const uint8_t* bytes, size_t n, bool oldLayout) {
  std::array<uint8_t, kChpSize> full{};
  size_t given = 0;
  if (oldLayout) {
    std::array<uint8_t, kChpOldSize> old{};
    given = n < kChpOldSize ? n : kChpOldSize;
    for (size_t i = 0; i < given; ++i) old[i] = bytes[i];
    full = OldChpConvert(old.data());
  } else {
    given = n < kChpSize ? n : kChpSize;
    for (size_t i = 0; i < given; ++i) full[i] = bytes[i];
  }
  WfwChp c;
  // Counts input bytes, not the converted size, so a complete old record reports 12.
  c.length = given;
  c.flags = full[chp_offset::kFlags];
  c.flags1 = full[chp_offset::kFlags1];
  c.given = full[chp_offset::kGiven];
  c.font = full[chp_offset::kFont];
  c.halfPoints = LoadU16le(full.data() + chp_offset::kHalfPoints);
  c.colorIndex = static_cast<uint8_t>(full[chp_offset::kColorUnderline] & 0x1F);
  c.underlineKind = static_cast<uint8_t>(full[chp_offset::kColorUnderline] >> 5);
  c.position = static_cast<int8_t>(full[chp_offset::kPosition]);
  c.picturePos = LoadU32le(full.data() + chp_offset::kPicture);
  return c;
}

bool WfwColorGet(uint8_t index, uint8_t& red, uint8_t& green, uint8_t& blue) {
  if (index >= sizeof kWordColors / sizeof kWordColors[0]) return false;
  red = kWordColors[index].r;
  green = kWordColors[index].g;
  blue = kWordColors[index].b;
  return true;
}

}  // namespace lore
