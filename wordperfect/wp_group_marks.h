// Groups that mark text or stand for it: marked text (0xD7: heading levels,
// contents entries, cross-references and their targets), dates and times
// (0xD8), comments (0xD9) and character styles (0xDB).
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

#include "wordperfect/wp_group_env.h"

namespace lore {

// Names of cross-references and their targets: at most 127 characters.
constexpr size_t kWpMarkNameSize = 128;
// A date text: at most 79 characters.
constexpr size_t kWpDateTextSize = 80;

void WpMarkedTextGroup(WpGroupEnv& env, WpGroupCall& call);  // 0xD7
void WpDateGroup(WpGroupEnv& env, WpGroupCall& call);        // 0xD8
void WpCommentGroup(WpGroupEnv& env, WpGroupCall& call);     // 0xD9
void WpStyleGroup(WpGroupEnv& env, WpGroupCall& call);       // 0xDB

// The text of a date format at a given time (format characters "0" to "9",
// with "%" and "$" prefixes); bytes below 32 are dropped, the text is cut
// at 79 characters.
std::string WpDateText(const uint8_t* format, size_t n, const std::tm& when);

// Which parts a date format shows: bit 0 the date (characters 1 to 6), bit 1
// the time (0, 7, 8, 9); dateFirst when the date's last character comes
// before the time's.
struct WpDateParts {
  bool date = false;
  bool time = false;
  bool dateFirst = true;
};
WpDateParts WpDatePartsOf(const uint8_t* format, size_t n);

}  // namespace lore
