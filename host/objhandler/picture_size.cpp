/*
 * Works out how large a picture is in twips from the leading bytes of a placeable WMF or a bitmap.
 * PictureSizeRead picks the format by its magic number and hands a byte cursor to the reader for
 * that format. The readers fetch the raw extents and pass them to ToTwips with a resolution, which
 * a bitmap may supply itself. A zero extent on either axis means no size, and the output may
 * already have been changed when the result is false.
 */
#include "host/objhandler/picture_size.h"

#include "platform/bytes.h"

namespace lore {
namespace {

constexpr uint16_t kBmpMagic = 0x4D42;  // "BM"
constexpr size_t kBmpFileHeaderSize = 14;
// Info-header fields, from the start of the info header.
constexpr size_t kCoreHeaderSize = 12;  // 16-bit width and height
constexpr size_t kCoreWidth = 4;
constexpr size_t kCoreHeight = 6;
constexpr size_t kInfoHeaderMinSize = 40;
constexpr size_t kInfoWidth = 4;
constexpr size_t kInfoHeight = 8;
constexpr size_t kInfoXPelsPerMeter = 24;
constexpr size_t kInfoYPelsPerMeter = 28;
constexpr uint32_t kInfoHeaderMaxSize = 124;

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableLeft = 6;
constexpr size_t kPlaceableTop = 8;
constexpr size_t kPlaceableRight = 10;
constexpr size_t kPlaceableBottom = 12;
constexpr size_t kPlaceableUnitsPerInch = 14;

constexpr int64_t kTwipsPerInch = 1440;
constexpr int64_t kTwipsMax = 32767;

// Drops the sign, scales and clips: 640 units at 96 per inch give 9600 twips, while 4000 would
// give 60000 and become 32767. A resolution of zero yields 0, which the callers treat as no size.
uint16_t ToTwips(int64_t units, int64_t unitsPerInch) {
  if (units < 0) units = -units;
  if (unitsPerInch <= 0) return 0;
  int64_t twips = units * kTwipsPerInch / unitsPerInch;
  if (twips > kTwipsMax) twips = kTwipsMax;
  return static_cast<uint16_t>(twips);
}

// Dots per inch from a bitmap's pixels per metre, or the fallback.
int64_t Resolution(uint32_t pelsPerMeter, uint16_t fallback) {
  // An inch is 0.0254 m, so 3780 per metre gives 965120 / 10000 = 96. Zero, or a value too small
  // to round up to 1, takes the fallback.
  int64_t dpi = (static_cast<int64_t>(pelsPerMeter) * 254 + 5000) / 10000;  // rounded
  return dpi > 0 ? dpi : fallback;
}

bool BitmapInfoSize(ByteCursor info, uint16_t dpiX, uint16_t dpiY, PictureSize& out) {
  uint32_t headerSize = 0;
  if (!info.U32le(headerSize)) return false;
  if (headerSize == kCoreHeaderSize) {
    ByteCursor core = info.Window(0, kCoreHeaderSize);
    uint16_t w = 0, h = 0;
    if (!core.Seek(kCoreWidth) || !core.U16le(w) || !core.Seek(kCoreHeight) || !core.U16le(h))
      return false;
    // This short header has no resolution fields, so the caller's dots per inch apply.
    out.width = ToTwips(w, dpiX);
    out.height = ToTwips(h, dpiY);
    return out.width != 0 && out.height != 0;
  }
  if (headerSize < kInfoHeaderMinSize || headerSize > kInfoHeaderMaxSize) return false;
  // Longer headers begin with the same 40 bytes, and the fields read here lie within them. With
  // the 14-byte file header that makes 54 bytes, which fit in kPictureHeaderBytes.
  ByteCursor c = info.Window(0, kInfoHeaderMinSize);
  uint32_t w = 0, h = 0, xppm = 0, yppm = 0;
  if (!c.Seek(kInfoWidth) || !c.U32le(w) || !c.Seek(kInfoHeight) || !c.U32le(h) ||
      !c.Seek(kInfoXPelsPerMeter) || !c.U32le(xppm) || !c.Seek(kInfoYPelsPerMeter) ||
      !c.U32le(yppm))
    return false;
  // Heights are negative for top-down bitmaps.
  out.width = ToTwips(static_cast<int32_t>(w), Resolution(xppm, dpiX));
  // The cast brings the sign back: 0xFFFFFE20 is -480, which ToTwips makes 7200 at 96 dots per
  // inch.
  out.height = ToTwips(static_cast<int32_t>(h), Resolution(yppm, dpiY));
  return out.width != 0 && out.height != 0;
}

bool PlaceableSize(ByteCursor c, PictureSize& out) {
  uint16_t left = 0, top = 0, right = 0, bottom = 0, perInch = 0;
  if (!c.Seek(kPlaceableLeft) || !c.U16le(left) || !c.Seek(kPlaceableTop) || !c.U16le(top) ||
      !c.Seek(kPlaceableRight) || !c.U16le(right) || !c.Seek(kPlaceableBottom) ||
      !c.U16le(bottom) || !c.Seek(kPlaceableUnitsPerInch) || !c.U16le(perInch))
    return false;
  // Corners are signed 16-bit values, widened before subtracting because a difference can reach
  // 65535. A mirrored rectangle gives a negative one, whose sign ToTwips drops.
  int64_t dx = static_cast<int64_t>(static_cast<int16_t>(right)) - static_cast<int16_t>(left);
  int64_t dy = static_cast<int64_t>(static_cast<int16_t>(bottom)) - static_cast<int16_t>(top);
  out.width = ToTwips(dx, perInch);
  out.height = ToTwips(dy, perInch);
  return out.width != 0 && out.height != 0;
}

}  // namespace

bool PictureSizeRead(const uint8_t* data, size_t size, uint16_t dotsPerInchX,
                     uint16_t dotsPerInchY, PictureSize& out) {
  ByteCursor c(data, size);
  uint16_t magic = 0;
  uint32_t key = 0;
  if (c.Window(0, 4).U32le(key) && key == kPlaceableKey) return PlaceableSize(c, out);
  // The size test keeps the subtraction below from wrapping.
  if (c.Window(0, 2).U16le(magic) && magic == kBmpMagic && size > kBmpFileHeaderSize)
    return BitmapInfoSize(c.Window(kBmpFileHeaderSize, size - kBmpFileHeaderSize), dotsPerInchX,
                          dotsPerInchY, out);
  // A device-independent bitmap without its file header.
  return BitmapInfoSize(c, dotsPerInchX, dotsPerInchY, out);
}

}  // namespace lore
