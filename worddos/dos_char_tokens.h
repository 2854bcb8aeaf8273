// One character property taken over into the properties in force and
// written as its token.
#pragma once

#include <cstdint>

#include "worddos/dos_props.h"
#include "worddos/dos_reader.h"

namespace lore {

// Takes the property of change bit `bit` (chp_change) from `from` into the
// properties in force and writes its token. Underline takes the underline
// or the double underline of `from`.
void DosCharTake(DosReader& r, uint16_t bit, const DosCharProps& from);
// Writes the token of one property of `props` without taking it over.
void DosCharTokenWrite(DosReader& r, uint16_t bit, const DosCharProps& props);
// Writes every property in which the properties in force differ from the
// character style in force: the restatement at the head of a record.
void DosCharRestate(DosReader& r);
// The characters of a picture reference at `start` (".G.name;x;y;z" and
// its CR LF), or 0 when it is not a whole one.
uint32_t PictureReferenceSkip(DosReader& r, uint32_t start);

}  // namespace lore
