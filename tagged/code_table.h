// The dispatch of code letters: one handler per pair of letters A to Z.
// Anything else after '<' is an unrecognised code.
#pragma once

#include <cstdint>

#include "tagged/tagged_scanner.h"

namespace lore {

using CodeHandler = void (*)(TagCode code);

constexpr uint16_t kCodeTableSize = 26 * 26;

struct CodeTable {
  CodeHandler entries[kCodeTableSize] = {};
};

// Error 11 with the code's letters.
void CodeUnrecognised(TagCode code);

// Every entry becomes CodeUnrecognised.
void CodeTableClear(CodeTable& table);
void CodeTableSet(CodeTable& table, char a, char b, CodeHandler handler);
// Calls the handler of the code's letters; a code and its end form reach
// the same handler, which tells them apart.
void CodeDispatch(const CodeTable& table, TagCode code);

}  // namespace lore
