// Record text of a Lexis/Nexis download: single characters staged in a
// 1024-byte piece, lines of text written at once, and the popup split of a
// footnote body that grows past its size.
#include <cstring>

#include "framework/filter_context.h"
#include "framework/output_buffer.h"
#include "framework/qrx_stream.h"
#include "framework/stream_writer.h"
#include "plaintext/lexis_state.h"

namespace lore::lexis {

namespace {

// A popup body is split once it holds this many characters.
constexpr uint32_t kNoteSplit = 3850;
// Also keeps each count within the uint16_t that OutputWrite is given.
constexpr size_t kTextPiece = 256;

void SentCount(uint32_t n, Conversion& c) {
  c.bytesSinceFlush += n;
  if (c.bytesSinceFlush >= kFlushEvery) {
    OutputFlush();
    c.bytesSinceFlush = 0;
  }
}

}  // namespace

// A null text leaves the field empty, since FieldAppend then returns at once.
void FieldSet(char* field, size_t n, const char* text) {
  if (n == 0) return;
  field[0] = '\0';
  FieldAppend(field, n, text);
}

// Cuts what does not fit and always terminates: with n = 5, "ab" plus "cdef" gives "abcd".
void FieldAppend(char* field, size_t n, const char* text) {
  if (n == 0 || !text) return;
  size_t used = strnlen(field, n - 1);
  while (*text && used + 1 < n) field[used++] = *text++;
  field[used] = '\0';
}

void TrailingSpacesCut(char* text) {
  size_t n = std::strlen(text);
  while (n > 0 && text[n - 1] == ' ') text[--n] = '\0';
}

bool Equal(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

bool StartsWith(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool TextOn() { return CurrentContext && CurrentContext->textOn; }

// Empties the count before writing, so the same bytes cannot be sent twice.
void StagingFlush(Conversion& c) {
  if (c.stagingUsed == 0) return;
  const uint16_t n = c.stagingUsed;
  c.stagingUsed = 0;
  (void)OutputWrite(c.staging, n);
  SentCount(n, c);
}

// Codes written straight to the stream would overtake characters still staged, so those go out
// first. Get the stream through here before writing any token.
StreamWriter& TokenStream(Conversion& c) {
  StagingFlush(c);
  return CurrentStream();
}

// Codes do not count towards the size of a footnote and never split it.
void CodeWrite(Conversion& c, uint8_t code) {
  if (c.stagingUsed == kStagingSize) StagingFlush(c);
  c.staging[c.stagingUsed++] = code;
  c.lastLineBreak = code == kCodeLineBreak;
  c.lastCharSpace = false;
}

// Repeated calls give a single break until other text or another code is written.
void LineBreakWrite(Conversion& c) {
  if (!c.lastLineBreak) CodeWrite(c, kCodeLineBreak);
}

void CharWrite(Conversion& c, uint8_t b) {
  if (c.stagingUsed == kStagingSize) StagingFlush(c);
  if (c.noteMode == NoteMode::kInNote) {
    // A long footnote goes on in a further popup at its next space.
    if (b == kSpace && c.noteChars > kNoteSplit) {
      // The space that triggers the split is dropped; the popup break takes its place.
      FootnoteContinue(c);
      return;
    }
    ++c.noteChars;
  }
  c.staging[c.stagingUsed++] = b;
  c.lastLineBreak = false;
  c.lastCharSpace = b == kSpace;
}

void TextWrite(Conversion& c, const char* text, size_t n) {
  StagingFlush(c);
  if (c.noteMode == NoteMode::kInNote) {
    // The split comes before the text, never inside it: at 3800 characters, a line of 80 would
    // make 3880, so it opens the next popup and the count restarts at 80.
    if (c.noteChars + n > kNoteSplit) {
      FootnoteContinue(c);
      c.noteChars = static_cast<uint32_t>(n);
    } else {
      c.noteChars += static_cast<uint32_t>(n);
    }
  }
  uint8_t piece[kTextPiece];
  size_t done = 0;
  while (done < n) {
    size_t k = 0;
    for (; k < kTextPiece && done + k < n; ++k) {
      const uint8_t b = static_cast<uint8_t>(text[done + k]);
      // Control bytes from the source become spaces, so they cannot pass for codes in the record.
      piece[k] = b < kFirstTextByte ? kSpace : b;
    }
    (void)OutputWrite(piece, static_cast<uint16_t>(k));
    SentCount(static_cast<uint32_t>(k), c);
    done += k;
  }
  // Empty text leaves both marks describing what was written before it.
  if (n) {
    c.lastLineBreak = false;
    c.lastCharSpace = text[n - 1] == ' ';
  }
}

void TextWrite(Conversion& c, const char* text) { TextWrite(c, text, std::strlen(text)); }

}  // namespace lore::lexis
