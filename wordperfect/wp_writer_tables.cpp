/*
 * Holds the constant data the WordPerfect writer looks things up in, and two functions that choose
 * from it by font size or by font family and character set. The character and attribute tables
 * translate host values to WordPerfect numbers, while the tab codes are complete byte strings.
 * Nothing here changes at run time, so calls may come in any order.
 */
#include "wordperfect/wp_writer_tables.h"

#include "framework/format_records.h"

namespace lore {

namespace {
// The 32 copies of this value keep byte 0xA0 at entry 32, since an entry is found by byte minus
// 0x80. Byte 0xE9 is entry 105, {1, 41}, and its extended character is 0xC0, 41, 1, 0xC0: number
// before set.
constexpr WpCharCode kControl = {3, 2};
}  // namespace

// clang-format off
const std::array<WpCharCode, 128> Latin1WpTable = {{
    // 0x80 to 0x9F: control characters.
    kControl, kControl, kControl, kControl, kControl, kControl, kControl, kControl,
    kControl, kControl, kControl, kControl, kControl, kControl, kControl, kControl,
    kControl, kControl, kControl, kControl, kControl, kControl, kControl, kControl,
    kControl, kControl, kControl, kControl, kControl, kControl, kControl, kControl,
    // 0xA0 to 0xAF
    {0, 32}, {4, 7}, {4, 19}, {4, 11}, {4, 24}, {4, 12}, {0, 124}, {4, 6},
    {4, 30}, {4, 23}, {4, 15}, {4, 9}, {3, 11}, {4, 33}, {4, 22}, {1, 21},
    // 0xB0 to 0xBF
    {1, 14}, {6, 1}, {4, 20}, {4, 26}, {4, 27}, {6, 37}, {4, 5}, {4, 47},
    {4, 62}, {4, 78}, {4, 16}, {4, 10}, {4, 18}, {4, 17}, {4, 25}, {4, 8},
    // 0xC0 to 0xCF
    {1, 32}, {1, 26}, {1, 28}, {1, 76}, {1, 30}, {1, 34}, {1, 36}, {1, 38},
    {1, 46}, {1, 40}, {1, 42}, {1, 44}, {1, 54}, {1, 48}, {1, 50}, {1, 52},
    // 0xD0 to 0xDF
    {1, 78}, {1, 56}, {1, 64}, {1, 58}, {1, 60}, {1, 82}, {1, 62}, {0, 120},
    {1, 80}, {1, 72}, {1, 66}, {1, 68}, {1, 70}, {1, 84}, {1, 88}, {1, 23},
    // 0xE0 to 0xEF
    {1, 33}, {1, 27}, {1, 29}, {1, 77}, {1, 31}, {1, 35}, {1, 37}, {1, 39},
    {1, 47}, {1, 41}, {1, 43}, {1, 45}, {1, 55}, {1, 49}, {1, 51}, {1, 53},
    // 0xF0 to 0xFF
    {1, 79}, {1, 57}, {1, 65}, {1, 59}, {1, 61}, {1, 83}, {1, 63}, {6, 8},
    {1, 81}, {1, 73}, {1, 67}, {1, 69}, {1, 71}, {1, 85}, {1, 89}, {1, 75},
}};

namespace {
constexpr size_t kFontFamilies = 5;
// Families 1 to 5 lie at family - 1, and the extra last row is the fallback. Bytes 28 and 29, the
// place of the size word, are zero in every row.
const std::array<WpFontDescriptor, kFontFamilies + 1> kFontDescriptors = {{
    {0, 88, 2, 144, 0, 207, 25, 190, 16, 166, 8, 0, 0, 0, 16, 32, 80, 236, 0, 15, 106, 81, 17, 3, 16, 4, 14, 59, 0, 0, 80},
    {0, 88, 2, 88, 0, 228, 27, 50, 20, 188, 7, 0, 0, 0, 0, 16, 80, 177, 0, 138, 6, 81, 17, 3, 16, 5, 106, 243, 0, 0, 80},
    {0, 248, 1, 100, 0, 254, 21, 54, 16, 88, 7, 0, 0, 0, 4, 17, 64, 201, 0, 63, 66, 81, 17, 3, 16, 3, 235, 9, 0, 0, 64},
    {0, 248, 1, 57, 0, 228, 27, 232, 13, 140, 10, 235, 4, 64, 72, 16, 120, 253, 0, 240, 14, 81, 17, 3, 16, 6, 224, 12, 0, 0, 88},
    {0, 88, 2, 116, 0, 244, 26, 92, 18, 26, 9, 0, 0, 5, 16, 32, 80, 91, 0, 162, 15, 178, 18, 65, 17, 2, 146, 101, 0, 0, 80},
    // Any other family.
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 80},
}};
constexpr uint8_t kCharSetSymbol = 3;
constexpr uint8_t kFamilySymbol = 5;
}  // namespace
// clang-format on

const std::array<WpAttributeCode, 6> WpAttributeCodes = {{
    {kAttrBold, 12},
    {kAttrItalic, 8},
    {kAttrUnderline, 14},
    {kAttrStrikeout, 13},
    {kAttrOutline, 7},
    {kAttrShadow, 9},
}};

const std::array<uint8_t, kWpTabCodeSize> kWpTabCode = {0xC1, 0x02, 0, 0, 0, 0, 0, 0, 0xC1};
const std::array<uint8_t, kWpTabCodeSize> kWpMarginReleaseCode = {0xC1, 0x80, 0, 0, 0,
                                                                  0,    0,    0, 0xC1};

// Sizes are judged against a base font, 10 points below 440 and 40 points from there on; a
// quotient of 10 is the base itself. So 200 / 20 and 800 / 80 both give no attribute, while 439 /
// 20 = 21 is extra large and 440 / 80 = 5 is fine. The size word in the descriptor must switch at
// the same threshold.
uint8_t WpSizeAttributeOf(uint16_t size) {
  // Values from 0x8000 up become negative: 0xFFFF is -1, which divides to 0 and gives no
  // attribute, but any quotient below 0 ends as extra large.
  const int32_t signedSize = static_cast<int16_t>(size);
  const int32_t b = signedSize >= kWpLargeFontFrom ? signedSize / 80 : signedSize / 20;
  if (b == 0) return kWpSizeNone;
  if (b >= 1 && b <= 6) return kWpSizeFine;
  if (b == 7 || b == 8) return kWpSizeSmall;
  if (b >= 9 && b <= 11) return kWpSizeNone;
  if (b == 12 || b == 13) return kWpSizeLarge;
  if (b >= 14 && b <= 16) return kWpSizeVeryLarge;
  return kWpSizeExtraLarge;
}

const WpFontDescriptor& WpFontDescriptorOf(uint8_t family, uint8_t charSet) {
  // Tested before the family, so character set 3 wins whatever family comes with it.
  if (charSet == kCharSetSymbol) return kFontDescriptors[kFamilySymbol - 1];
  if (family >= 1 && family <= kFontFamilies) return kFontDescriptors[family - 1];
  // Family 0 and families above 5 end here instead of indexing outside the table. The result
  // refers to shared constant data, so a size word has to go into a copy.
  return kFontDescriptors[kFontFamilies];
}

}  // namespace lore
