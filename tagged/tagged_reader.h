// The state of one tagged-text conversion pass: the scanner over the file
// being read, the line count of the error reports, the formats the codes
// carry from one to the next, the reader's fixed text buffers and the way
// the pass ends. One object per library (a filter serves one conversion at
// a time), reset at the start of every pass.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/format_records.h"
#include "tagged/tagged_scanner.h"

namespace lore {

struct BufferedFile;

// Comments up to the longest text one QRX token carries.
constexpr uint16_t kCommentLimit = 32767;
// Document information, the longest long text, with its terminator.
constexpr uint16_t kDocumentInfoLimit = 4096;
constexpr uint16_t kQueryLimit = 1024;
constexpr uint16_t kCommandLimit = 512;
// Note and popup bodies open one inside the other.
constexpr int16_t kBodyDepthLimit = 32;
// Field spans open at one time.
constexpr uint8_t kOpenFieldLimit = 32;

struct TaggedReaderState {
  uint8_t hfOpen = 0;           // header or footer text is being collected
  uint32_t penId = 0;           // open highlighter span
  uint32_t lineNumber = 1;      // current line, from 1
  uint32_t lineStart = 0;       // file offset of the current line's first byte
  uint8_t hfTooLong = 0;        // the header or footer text is dropped at its end
  uint16_t definitionPhase = 0; // 1 while the definition include is handled
};

// One open note or popup body: its kind and whether a link begun inside it
// is open.
struct BodyLevel {
  bool popup = false;
  bool linkOpen = false;
};

// What was open in the record when its outermost body began: a body whose
// text is dropped takes back everything it opened.
struct BodySnapshot {
  bool linkOpen = false;
  uint8_t openFieldCount = 0;
  uint32_t penId = 0;
};

struct TaggedReader {
  TaggedScanner scanner;
  TaggedReaderState state;
  // Set by every parse error, cleared after each code: a missing '>' after
  // a faulty code is not reported a second time.
  bool errorFlag = false;
  uint32_t recordCounter = 0;
  uint32_t progressStep = 1;
  int16_t documentResult = 3;   // 3 until a record, header or footer code is met
  // How the pass stopped: the host's progress callback asked to, or an
  // engine request the reader needed failed.
  bool cancelled = false;
  bool engineFailed = false;
  bool recordOpen = false;      // recordHandle names an open record
  bool hfResourceOpen = false;  // objectHandle names the open header or footer

  // What the record has open: a link (its token written), the field spans
  // begun and not ended (the innermost last), a highlighter in state.penId.
  bool linkOpen = false;
  uint8_t openFieldCount = 0;
  uint32_t openFields[kOpenFieldLimit] = {};
  LinkRecord link;
  BodyLevel bodies[kBodyDepthLimit];
  BodySnapshot bodySnapshot;
  uint16_t refusedBodies = 0;
  // A body was dropped while a code wrote: the rest of what that code
  // writes is dropped too, and text goes on after it.
  bool textResume = false;  // note and popup opens refused: their ends do nothing

  // Carried from code to code for the whole pass.
  CharFormat charFormat;
  uint16_t togglePresence = 0;
  ParaFormat paraFormat;

  // How far a search for a comment's end code found none: offsets from
  // commentScanFrom up to commentScanMark hold no end code and no NUL.
  bool commentScanValid = false;
  uint32_t commentScanFrom = 0;
  uint32_t commentScanMark = 0;

  // The reader's own text buffers, each sized for the longest text it holds.
  uint8_t commentText[kCommentLimit] = {};
  char longText[kDocumentInfoLimit + 1] = {};
};

extern TaggedReader Reader;

// Back to the state of a new pass (the scanner is left alone).
void TaggedReaderReset();

// Points the scanner at a file (open, of that size) from its start.
void ReaderFileAttach(BufferedFile* file, uint32_t size);

// A line ended just before the cursor: the line count goes on.
void ReaderLineEnd();

// True once the pass must stop (an engine failure or a cancel).
bool ReaderStopped();
// Stops the pass after a failed engine request.
void ReaderEngineFailed(int16_t status);

// Whether a link is open at the current body depth.
bool& LinkOpenHere();

// Appends one byte, or n bytes, of text while text is on (the output
// buffer flushes through the reader's own rule when it fills).
void TextByteAppend(uint8_t b);
void TextAppend(const char* text);

}  // namespace lore
