/*
 * Carries the text of the tagged codes to the main and definition files. Names and texts are first
 * put into bare or quoted form, then pass through TagWrite, which writes out a pending "<LT>"
 * before anything else reaches the main file. That pending mark lives in the shared writer state,
 * so main file output that bypassed TagWrite would come before the mark. A null file is accepted
 * and ignored.
 */
#include "tagged/tag_writer_output.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "framework/buffered_file.h"
#include "tagged/tag_writer_state.h"

namespace lore {

// Null whenever no export runs; TaggedDocumentExport points it at state on its own stack and
// clears it at the end.
TagWriterState* CurrentTagWriter = nullptr;

namespace {

constexpr char kBodyEnd[] = "<LT>";
constexpr char kQuote = '"';
constexpr uint8_t kBlank = ' ';
constexpr uint8_t kLineFeed = '\n';
// Bytes gathered before a quoted text goes to the file.
constexpr size_t kQuotedPiece = 256;

// Plain ASCII ranges, independent of the locale; a byte outside them, such as a blank, a dot or an
// accented letter, forces quotes.
bool IsBareChar(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

void FileBytesWrite(BufferedFile* file, const void* data, size_t n) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  while (n > 0) {
    // FileWrite takes a 16-bit count, so 70000 bytes go out as 65535 and then 4465.
    const uint16_t piece = n > UINT16_MAX ? UINT16_MAX : static_cast<uint16_t>(n);
    FileWrite(file, p, piece);
    p += piece;
    n -= piece;
  }
}

// The quoted form: quotes doubled, bytes below 32 blank unless kept.
void QuotedWrite(const char* text, size_t n, BufferedFile* file, bool keepLineFeed) {
  // A round starts with at most 255 bytes gathered and adds at most two, for a doubled quote, so
  // no more than 257 of the 258 bytes are used.
  uint8_t piece[kQuotedPiece + 2];
  size_t used = 0;
  piece[used++] = kQuote;
  for (size_t i = 0; i < n && text[i] != '\0'; ++i) {
    uint8_t c = static_cast<uint8_t>(text[i]);
    if (c < 32 && !(keepLineFeed && c == kLineFeed)) c = kBlank;
    piece[used++] = c;
    // The text a"b becomes "a""b". Both quotes are stored before the size test, so a pair is never
    // split between two writes.
    if (c == kQuote) piece[used++] = kQuote;
    if (used >= kQuotedPiece) {
      TagWrite(file, piece, used);
      used = 0;
    }
  }
  piece[used++] = kQuote;
  TagWrite(file, piece, used);
}

}  // namespace

void BodyEndFlush() {
  TagWriterState* state = CurrentTagWriter;
  if (!state || !state->bodyEndPending) return;
  // The mark is cleared before the write, and the write goes around TagWrite, so the flush cannot
  // call itself again.
  state->bodyEndPending = false;
  FileBytesWrite(state->mainFile, kBodyEnd, sizeof kBodyEnd - 1);
}

void TagWrite(BufferedFile* file, const void* data, size_t n) {
  if (!file) return;
  TagWriterState* state = CurrentTagWriter;
  // Only output to the main file settles the pending mark; definition lines written in between
  // leave it waiting.
  if (state && state->bodyEndPending && file == state->mainFile) BodyEndFlush();
  FileBytesWrite(file, data, n);
}

void TagText(BufferedFile* file, const char* text) { TagWrite(file, text, std::strlen(text)); }

void TagFormat(BufferedFile* file, const char* format, ...) {
  char text[kTagNameSize];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // vsnprintf returns the length the full text would have had, so a longer text is cut to what the
  // buffer holds, less its terminator.
  if (n <= 0) return;
  TagWrite(file, text, static_cast<size_t>(n) < sizeof text ? static_cast<size_t>(n)
                                                              : sizeof text - 1);
}

void MeasureFormat(double twips, char (&out)[kTagNumberSize]) {
  // Measures repeat (tab stops, indents, spacings): the last text of each
  // whole-twips value is kept in a small direct-mapped table, since "%g"
  // formatting is the costliest step of a record's codes.
  struct Entry {
    int32_t twips;
    bool used;
    char text[kTagNumberSize];
  };
  static Entry cache[256];
  // The range is tested before the cast, which keeps the cast defined for huge values and for NaN;
  // such values and fractions are formatted below without the table.
  const bool whole =
      twips >= -65536.0 && twips <= 65535.0 && twips == static_cast<double>(static_cast<int32_t>(twips));
  if (whole) {
    const int32_t key = static_cast<int32_t>(twips);
    // The low eight bits choose the slot, also for negative values: 720 and 976 both fall into
    // slot 208, so the stored key must be compared and the later value replaces the earlier.
    Entry& entry = cache[static_cast<uint32_t>(key) & 0xFF];
    if (entry.used && entry.twips == key) {
      std::memcpy(out, entry.text, sizeof out);
      return;
    }
    // 720 gives "0.5" and 2160 gives "1.5".
    std::snprintf(entry.text, sizeof entry.text, "%g", twips / 1440.0);
    entry.twips = key;
    entry.used = true;
    std::memcpy(out, entry.text, sizeof out);
    return;
  }
  std::snprintf(out, sizeof out, "%g", twips / 1440.0);
}

int16_t QuotedNameWrite(const char* text, BufferedFile* file) {
  if (!text) text = "";
  const size_t n = std::strlen(text);
  // An empty name is not bare: it is written as two quotes, so its field stays visible between the
  // commas.
  bool bare = n > 0;
  for (size_t i = 0; i < n && bare; ++i) bare = IsBareChar(static_cast<uint8_t>(text[i]));
  if (bare)
    TagWrite(file, text, n);
  else
    QuotedWrite(text, n, file, false);
  return 0;
}

// Quotes even a text that QuotedNameWrite would leave bare.
void QuotedTextWrite(const char* text, BufferedFile* file) {
  if (!text) text = "";
  QuotedWrite(text, std::strlen(text), file, false);
}

void LongTextWrite(const char* text, size_t n, BufferedFile* file) {
  if (!text) text = "";
  // The text ends at n or at its first zero byte, whichever comes first, so it needs no terminator
  // within n bytes.
  size_t length = 0;
  while (length < n && text[length] != '\0') ++length;
  bool bare = length > 0;
  for (size_t i = 0; i < length && bare; ++i) bare = IsBareChar(static_cast<uint8_t>(text[i]));
  if (bare)
    TagWrite(file, text, length);
  else
    QuotedWrite(text, length, file, true);
}

}  // namespace lore
