// Word for DOS paragraph properties as the host's paragraph format: border
// widths and sides, shading, tab types, and the whole format of a style.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/format_records.h"
#include "worddos/dos_props.h"

namespace lore {

// Line width of a border of thickness t: t x 20 + 20 twips.
constexpr uint16_t DosLineWidth(uint8_t thickness) { return static_cast<uint16_t>(thickness * 20 + 20); }

// The four widths: a box on every side, chosen sides on theirs, none else.
void DosBorderWidthsSet(const DosParaProps& p, BorderFormat& b);
// The shading colour at its percentage (clamped to 100), flag 255.
void DosShadingSet(const DosParaProps& p, BorderFormat& b);
// Widths, line colour, spacings and shading together.
void DosBorderFromProps(const DosParaProps& p, BorderFormat& b);

// The host's tab type of a stop's type byte (alignment plus leader); false
// for a stop that is not converted.
bool DosTabType(uint8_t typeByte, uint8_t& type);

// The format of a style's paragraph properties (`stored` bytes given): each
// field that differs from the defaults is taken over.
void DosParaFormatFromStyle(const DosParaProps& p, size_t stored, ParaFormat& f);

}  // namespace lore
