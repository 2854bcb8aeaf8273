// The definition writers of styles in the tagged syntax: a character-style
// line, the attribute list of a paragraph or level style, the border
// argument, tab stops with their suffixes, font suffixes, and the cleaning of
// a stored query text. They read the style resources back through the engine
// and write to the running writer's definition file unless a file is given.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/format_records.h"

namespace lore {

struct BufferedFile;

// Room for a border argument: sixteen values and two colour marks.
constexpr size_t kBorderTextSize = 320;

// One character-style line. With a kind ("CS" a character style, "LK" a link
// style): "<ST:", the name quoted, ",", the kind, the attributes, ">" CR LF.
// Without one, the attributes and ">" CR LF close the line the caller began.
// A style that cannot be read gives only ">" CR LF (and the message
// "Error #%i ResourceOpen(%lu)." when it cannot be opened). Returns 0.
int16_t CharStyleDefinitionWrite(uint32_t styleId, const char* kind, const char* name);

// The attribute list of a paragraph style (the first 181 bytes of a level
// style read the same) and ">" CR LF. A style that cannot be read gives the
// line end alone, so the line is closed on every path. Returns 0.
int16_t ParaStyleAttributesWrite(uint32_t styleId);

// The attribute list of a loaded paragraph or level style, without the line
// end: each item as ",XX:..." in the order the reader expects, the tab set
// last (no attribute code ends a tab list, so nothing may follow it).
void ParaAttributesWrite(const StyleFormat& style, BufferedFile* file);

// "BR:" and the sixteen border values, or the values alone: the line widths,
// the line colour (",DC" when its flag is 0), the spacings, the shading.
void BorderArgumentFormat(const BorderFormat& border, char (&out)[kBorderTextSize]);
void BorderValuesFormat(const BorderFormat& border, char (&out)[kBorderTextSize]);
// True when a border is worth writing: a line width or the shading flag set.
bool BorderGiven(const BorderFormat& border);

// The alignment (",NM" ",CN" ",RT" ",CA") and leader (",NO" ",DS" ",DO"
// ",DA" ",UN") suffixes of a tab type.
void TabSuffixAppend(uint8_t type, BufferedFile* file);
// The tab stops of a format, separated by ',': "Center", "Right" or the
// position in inches, each with its suffixes. Written stop by stop, so a
// full set of 40 needs no buffer.
void TabStopsWrite(const ParaFormat& para, BufferedFile* file);

// The font family (",SR" ",SN" ",FP" ",SC" ",DV") and character-set (",PC"
// ",SY") suffixes of a format; other values write nothing.
void FontSuffixWrite(const CharFormat& format, BufferedFile* file);

// Keeps the shown parts of a stored query text: bytes 32 to 127 are text,
// bytes 1 to 31 and 128 to 255 separators that switch between a shown and a
// hidden run, starting shown; the separators are dropped. source and
// destination may be the same buffer; the result ends with a NUL.
int16_t QueryTextStrip(const char* source, char* destination);

// Reads a style resource (mode 0) into out: the bytes delivered, or -1 when
// it cannot be opened (status in *openStatus), read or closed.
int32_t StyleResourceRead(uint32_t id, uint8_t* out, uint16_t size, int16_t* openStatus);

// A font resource's name; false when it cannot be read.
bool ResourceNameRead(uint32_t id, char (&out)[256]);

}  // namespace lore
