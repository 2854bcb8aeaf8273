// The natural size of a picture, read from its BMP or WMF header.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lore {

struct PictureSize {
  uint16_t width = 0;   // twips
  uint16_t height = 0;  // twips
};

// How many leading bytes of an object PictureSizeRead wants to see.
constexpr size_t kPictureHeaderBytes = 64;

// Reads the size of a BMP file (with or without its 14-byte file header, any
// of the usual info-header sizes) or of a placeable WMF. Pixels become twips
// through the bitmap's own resolution when it gives one, else through
// `dotsPerInch`. False when the bytes carry no size.
bool PictureSizeRead(const uint8_t* data, size_t size, uint16_t dotsPerInchX,
                     uint16_t dotsPerInchY, PictureSize& out);

}  // namespace lore
