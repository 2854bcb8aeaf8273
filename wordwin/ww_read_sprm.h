// Operand sizes of the Word for Windows 2.0 and 1.x property modifiers
// (sprms): one table for every sprm number, used wherever a paragraph or
// style property list is walked.
#pragma once

#include <cstdint>

#include "platform/bytes.h"

namespace lore {

enum class SprmForm : uint8_t {
  kUnknown,     // no known operand: the walk cannot go on reliably
  kFixed,       // `size` operand bytes
  kLengthByte,  // a length byte, then that many bytes
  kLengthWord,  // a length word, then that many bytes (table row definitions)
};

struct SprmOperand {
  SprmForm form = SprmForm::kUnknown;
  uint8_t size = 0;
};

// The operand form of a sprm number.
SprmOperand SprmOperandOf(uint8_t sprm);

// Takes the operand of `sprm` from `c` (positioned right after the sprm
// byte) into `operand`: false, `c` failed, when the sprm is unknown or its
// operand does not fit what is left. A cut length-word operand (a property
// list drops its trailing zero bytes) is taken as far as it goes when
// `allowCut` is set.
bool SprmOperandTake(uint8_t sprm, ByteCursor& c, ByteCursor& operand, bool allowCut = false);

}  // namespace lore
