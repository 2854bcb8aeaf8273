// The WordPerfect reader: the document's header and input, the conversion
// state, and the dispatch of every code byte of the document area to its
// handler.
#pragma once

#include <cstdint>

#include "wordperfect/wp_code_sizes.h"
#include "wordperfect/wp_header.h"
#include "wordperfect/wp_input.h"
#include "wordperfect/wp_state.h"

namespace lore {

// Nested dispatch ranges (codes embedded in groups) deeper than this are
// passed over.
constexpr uint16_t kWpRangeDepthCap = 8;
// A pass dispatches at most this many codes per byte of the file (table
// cells make it read parts of the file again), plus a fixed allowance.
constexpr uint64_t kWpStepsPerByte = 64;
constexpr uint64_t kWpStepAllowance = 1u << 20;

struct WpReader {
  explicit WpReader(WpInput& in) : input(in) {}

  WpInput& input;
  WpHeader header;
  uint16_t headerValid = 0;
  WpConversion conv;

  uint32_t position = 0;  // position of the code being dispatched
  uint32_t rangeEnd = 0;  // end of the dispatch range that code lies in
  uint16_t depth = 0;     // open dispatch ranges
  uint64_t stepsLeft = 0;

  uint64_t fileSize() const { return header.fileSize; }
};

// The reader of the running import (set by the import main for its call).
extern WpReader* CurrentReader;

// A variable-length group being processed.
struct WpGroup {
  uint8_t code = 0;
  uint8_t subfunction = 0;
  uint16_t length = 0;    // the length word: bytes after it, closing bytes included
  uint32_t pos = 0;       // position of the code byte
  uint32_t dataPos = 0;   // position of the group data
  uint32_t consumed = 0;  // what the pass moves on by (4 + length)
  // End of the data: the closing length word, subfunction and code follow.
  uint32_t DataEnd() const { return dataPos + length - kWpGroupMinLength; }
};

// The body of a group of one code, and whether the group is processed inside
// suppressed text while a table is read (the table codes).
using WpGroupBody = void (*)(WpReader&, WpGroup&);
struct WpGroupClass {
  WpGroupBody body = nullptr;  // null: the group is passed over by its length
  bool tableCode = false;
};

// Bodies of 0xD0 to 0xDF, by code - 0xD0.
extern const WpGroupClass kWpGroupClasses[16];

// Dispatches the code byte at `pos` (the reader's position); returns the bytes
// it consumed, counted from the code byte.
uint32_t WpCodeDispatch(WpReader& r, uint8_t code, uint32_t pos);

// Dispatches the codes of [from, to) one after another, each where the one
// before ended, until the range ends, the pass stops or its step budget runs
// out. Ranges nest up to kWpRangeDepthCap.
void WpRangeRun(WpReader& r, uint32_t from, uint32_t to);

// A group: reads its subfunction and length, runs its body unless text is
// suppressed, and returns what the pass moves on by.
uint32_t WpGroupProcess(WpReader& r, uint8_t code, uint32_t pos, const WpGroupClass& cls);
// Makes the pass resume at pos + length instead (a body that jumps).
inline void WpGroupLengthSet(WpGroup& g, uint32_t length) { g.consumed = length; }

// Text suppression as the base handlers see it.
inline bool WpSuppressed(const WpReader& r) { return r.conv.suppressText != 0; }

// A plain character; 1.
uint32_t WpCharWrite(WpReader& r, uint8_t c);
// A byte or a text written to the record (dropped while textOn is 0).
void WpByteWrite(uint8_t b);
void WpTextWrite(const char* text);
// A paragraph end, closing an open heading bracket first.
void WpParagraphEndWrite();

// Ends the current record and opens the next (inside headers, footers and
// notes: a paragraph end). 0, or the failing status (also in stopCode).
int16_t WpRecordStart(WpReader& r);

// Lengths: WordPerfect units (1/1200 inch) to twips, clamped to the result's
// range.
uint16_t WpUnitsToTwips(uint16_t units);
int16_t WpUnitsToTwipsSigned(int32_t units);

// The handlers of the single-byte and fixed-length codes.
uint32_t WpSingleByteCode(WpReader& r, uint8_t code, uint32_t pos);
uint32_t WpFixedCode(WpReader& r, uint8_t code, uint32_t pos);

// The cell line end of a table (hard and soft returns and soft hyphens inside
// a table): the bytes the pass moves on by.
uint32_t WpColumnAdvance(WpReader& r, uint32_t pos);

}  // namespace lore
