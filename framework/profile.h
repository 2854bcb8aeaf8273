// The host profile file: values read by section and key, and the profile
// path of the running call.
//
// The profile is a text file of lines: a section starts with a line whose
// first character is '['; lines starting with ';' are comments; an entry is
// key '=' value. Sections and keys are matched by case-insensitive prefix
// (a section name "Object" also matches the line "[Object Handlers]", a key
// "Bitmap" also the line "BitmapX=...").
#pragma once

#include <cstddef>
#include <cstdint>

namespace lore {

// Copies the default into out (bounded, zero-filled), then looks up the
// key in the section; a found value (what follows the line's first '=',
// without its CR or LF) replaces it. out always ends with a NUL within its
// size. 0 found, 1 not found or no readable file.
int16_t ProfileStringGet(const char* section, const char* key, const char* defaultValue,
                         char* out, uint16_t size, const char* profilePath);

// Copies the running call's profile path (ProfilePath) into out, always
// terminated within outSize. 0.
int16_t ProfilePathGet(char* out, size_t outSize);

}  // namespace lore
