// The plain-text import: a text file becomes records of the lorebank, one
// per paragraph (a blank line ends a paragraph, the lines of a paragraph are
// joined by one space) or, for line-oriented text, one per line.
//
// Bytes are taken as they are: every byte of 32 and above is text; a TAB
// becomes a tab, a form feed a page break that also ends the record; CR LF,
// CR and LF each end a line; every other control byte is dropped.
#pragma once

#include <cstdint>

namespace lore {

// The source is read through one window of this size.
constexpr uint16_t kSourceWindowSize = 4096;

// Which line ends end a record.
enum class LineEndRule : uint8_t {
  kBlankLine,  // a paragraph ends at a blank line (ascii)
  kEveryLine,  // every line end ends the record (generic)
};

// The opening step of the plain-text shell: opens DocumentFile shared and
// read-only on CurrentContext->path, takes its size and loads the first
// window. 0, or 2 when the source cannot be opened.
int16_t PlainTextSourceOpen();

// The import main: a pass over the source in the full pass and another in
// the text pass (the second finds the source consumed and adds one empty
// record). When an engine request fails or the host cancels, the pass stops
// and "Error #%i." reports the status; the records made so far stay. 0 on
// success and after a cancel, 2 when an engine failure ended the pass.
int16_t PlainTextDocumentImport(LineEndRule rule);

inline int16_t AsciiDocumentImport() { return PlainTextDocumentImport(LineEndRule::kBlankLine); }
inline int16_t GenericDocumentImport() { return PlainTextDocumentImport(LineEndRule::kEveryLine); }

}  // namespace lore
