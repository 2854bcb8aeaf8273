// Writing the tagged syntax: plain pieces, formatted pieces, measures, and
// names and texts in their quoted or bare form. Every write goes through the
// file layer, whose short write sets ConversionStatus to 2 (the writer's
// sticky error, looked at by the export between records).
#pragma once

#include <cstddef>
#include <cstdint>

namespace lore {

struct BufferedFile;

// Room for one measure or number in its "%g" or "%i" form.
constexpr size_t kTagNumberSize = 32;

// Writes n bytes. A write to the main file first writes a held-back "<LT>".
void TagWrite(BufferedFile* file, const void* data, size_t n);
void TagText(BufferedFile* file, const char* text);
void TagFormat(BufferedFile* file, const char* format, ...) __attribute__((format(printf, 2, 3)));

// A length in twips as inches, "%g" (1440 gives "1", 720 "0.5").
void MeasureFormat(double twips, char (&out)[kTagNumberSize]);

// A name or short text argument: an empty text as two double quotes, a text
// of letters A to Z, a to z and digits 0 to 9 bare, any other text between
// double quotes with each quote inside doubled. A byte below 32, which no
// quoted item may hold, is written as a blank. Returns 0.
int16_t QuotedNameWrite(const char* text, BufferedFile* file);

// A text that the syntax takes only in quotes (a field's format text, the
// other lorebank of an object link): always quoted, quotes doubled, bytes
// below 32 as blanks.
void QuotedTextWrite(const char* text, BufferedFile* file);

// A long text (document information, query, command) of n bytes, cut at a
// NUL: the quoted form of QuotedNameWrite, except that a line feed stays a
// line feed, which the reader keeps in such a text.
void LongTextWrite(const char* text, size_t n, BufferedFile* file);

// Writes a held-back "<LT>" now.
void BodyEndFlush();

}  // namespace lore
