// The writer's fixed tables against the reader's: the WordPerfect character
// written for each Latin-1 byte reads back as that byte, except for the
// signs WordPerfect writes with a near character; and the size attribute of
// each size.
#include <gtest/gtest.h>

#include <map>

#include "wordperfect/wp_charset.h"
#include "wordperfect/wp_writer_tables.h"

namespace lore {
namespace {

TEST(WpWriterTables, EveryLatin1ByteReadsBackAsItselfOrItsNearCharacter) {
  // Signs that come back as the plain character they are written as.
  const std::map<int, int> nearOnes = {{0xA0, ' '}, {0xA6, '|'}, {0xA8, '"'}, {0xAD, '-'},
                                       {0xAF, '-'}, {0xB4, '\''}, {0xB8, ','}, {0xD7, 'x'}};
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const WpCharCode code = Latin1WpTable[byte - 0x80];
    if (byte < 0xA0) {
      EXPECT_TRUE(code.set == 3 && code.number == 2) << std::hex << byte;
      continue;
    }
    const auto near = nearOnes.find(byte);
    const int expected = near == nearOnes.end() ? byte : near->second;
    EXPECT_EQ(WpExtendedChar(code.number, code.set), expected) << std::hex << byte;
  }
}

TEST(WpWriterTables, SizeAttributes) {
  const struct {
    uint16_t size;
    uint8_t attribute;
  } cases[] = {
      {0, kWpSizeNone},   {100, kWpSizeFine},       {160, kWpSizeSmall},
      {200, kWpSizeNone}, {240, kWpSizeLarge},      {320, kWpSizeVeryLarge},
      {360, kWpSizeExtraLarge}, {440, kWpSizeFine}, {480, kWpSizeFine},
      {1200, kWpSizeVeryLarge}, {2000, kWpSizeExtraLarge}, {0x8000, kWpSizeExtraLarge},
  };
  for (const auto& c : cases) EXPECT_EQ(WpSizeAttributeOf(c.size), c.attribute) << c.size;
}

}  // namespace
}  // namespace lore
