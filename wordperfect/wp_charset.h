// WordPerfect character sets 0 to 12 mapped to the host's Latin-1 bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace lore {

constexpr size_t kWpCharsetCount = 13;
// Characters in each WordPerfect character set.
constexpr std::array<uint8_t, kWpCharsetCount> CharsetCounts = {127, 234, 28, 88, 79, 35, 219,
                                                                223, 200, 44, 102, 100, 0};

constexpr size_t WpCharsetTotal() {
  size_t sum = 0;
  for (uint8_t n : CharsetCounts) sum += n;
  return sum;
}
constexpr size_t kWpCharsetTotal = WpCharsetTotal();
static_assert(kWpCharsetTotal == 1479, "the sets hold 1479 characters");

// Index of the first character of set s in CharsetAnsi.
constexpr size_t WpCharsetBase(size_t set) {
  size_t sum = 0;
  for (size_t s = 0; s < set && s < kWpCharsetCount; ++s) sum += CharsetCounts[s];
  return sum;
}

// The host byte of every WordPerfect character, set after set: its Latin-1
// byte, a plain ASCII form (quotes, dashes), the base letter of a Latin
// letter Latin-1 lacks (č → c), or a space where Latin-1 has nothing like it;
// 0 only for set 0's control characters, which are dropped.
extern const std::array<uint8_t, kWpCharsetTotal> CharsetAnsi;

// The host byte of character c of set s; 0 for a control character of set 0
// and for a character outside its set.
uint8_t WpExtendedChar(uint8_t c, uint8_t s);

}  // namespace lore
