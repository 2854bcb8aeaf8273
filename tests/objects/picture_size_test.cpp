// Picture sizes from BMP and WMF headers, as the stand-in handler reads them.
#include <gtest/gtest.h>

#include <string>

#include "host/objhandler/picture_size.h"
#include "tests/objects/object_test_support.h"

namespace lore::test {
namespace {

std::string Placeable(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t perInch) {
  ByteBuild b;
  b.Long(0x9AC6CDD7).Word(0);
  b.Word(static_cast<uint16_t>(left)).Word(static_cast<uint16_t>(top));
  b.Word(static_cast<uint16_t>(right)).Word(static_cast<uint16_t>(bottom));
  b.Word(perInch).Long(0).Word(0);
  return std::string(b.bytes().begin(), b.bytes().end());
}

TEST(PictureSize, Headers) {
  const std::string bmp = BmpMake(100, 50);
  const struct {
    std::string bytes;
    bool sized;
    uint16_t width, height;
  } cases[] = {
      {bmp, true, 1500, 750},                        // 96 dpi from the device
      {BmpMake(100, -50), true, 1500, 750},          // top-down rows
      {BmpMake(300, 300, 11811), true, 1440, 1440},  // 300 dpi from the bitmap
      {bmp.substr(14), true, 1500, 750},             // no file header
      {Placeable(0, 0, 2880, 1440, 1440), true, 2880, 1440},
      {Placeable(-100, -100, 1100, 500, 600), true, 2880, 1440},
      {Placeable(0, 0, 0, 100, 1440), false, 0, 0},
      {bmp.substr(0, 30), false, 0, 0},              // cut inside the header
      {BmpMake(40000, 1), true, 32767, 15},          // clamped to the twips range
      {"plain text", false, 0, 0},
      {"", false, 0, 0},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    const auto& c = cases[i];
    PictureSize size;
    const bool sized = PictureSizeRead(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                       c.bytes.size(), 96, 96, size);
    EXPECT_EQ(sized, c.sized) << i;
    if (c.sized) {
      EXPECT_EQ(size.width, c.width) << i;
      EXPECT_EQ(size.height, c.height) << i;
    }
  }
}

}  // namespace
}  // namespace lore::test
