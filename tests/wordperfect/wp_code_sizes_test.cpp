/*
 * Pins down how many bytes a WordPerfect code takes: some lengths hold only if a matching closing
 * byte was read, others follow from the code alone.
 */
#include <gtest/gtest.h>

#include "wordperfect/wp_code_sizes.h"

namespace lore {
namespace {

TEST(WpCodeSizes, FramedCodesNeedTheirClosingByte) {
  struct Case {
    uint8_t code;
    bool read;
    uint8_t closing;
    uint32_t length;
  };
  // The last three rows give length 1: a closing byte that differs from the code, or was not read,
  // makes the code a single byte.
  const Case cases[] = {
      {0xC8, true, 0xC8, 4},  {0xC9, true, 0xC9, 5},  {0xCA, true, 0xCA, 6},  {0xCB, true, 0xCB, 6},
      {0xCC, true, 0xCC, 8},  {0xCD, true, 0xCD, 10}, {0xCE, true, 0xCE, 10}, {0xCF, true, 0xCF, 12},
      {0xC8, true, 0x41, 1},  {0xCF, true, 0xCE, 1},  {0xCC, false, 0xCC, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WpFramedCodeLength(c.code, c.read, c.closing), c.length) << std::hex << int(c.code);
}

TEST(WpCodeSizes, FixedCodesHaveTheirFrames) {
  const uint8_t expected[] = {4, 9, 11, 3, 3, 5, 6, 7};
  for (uint8_t code = 0xC0; code <= 0xC7; ++code) EXPECT_EQ(WpFixedCodeSize(code), expected[code - 0xC0]);
  EXPECT_EQ(WpFixedCodeSize(0x41), 1);
}

}  // namespace
}  // namespace lore
