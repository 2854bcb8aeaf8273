// The state of one Word for DOS conversion: the header, the style tables the
// style sheet fills, the properties in force, the running-head and footnote
// states, and the working formats of the token writers. One object per
// FILTERIMPORT call, reset at the start of every pass.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/format_records.h"
#include "framework/stream_writer.h"
#include "worddos/dos_header.h"
#include "worddos/dos_props.h"

namespace lore {

struct BufferedFile;

// Usage codes: 0-29 character styles, 30-103 paragraph styles (30 the
// standard paragraph, 88-94 the headings), 104-127 other sheet entries.
constexpr uint8_t kUsageCharStyles = 30;
constexpr uint8_t kUsageStandard = 30;
constexpr uint8_t kUsageHeadingFirst = 88;
constexpr uint8_t kUsageHeadingLast = 94;
constexpr uint8_t kUsageNamed = 104;  // codes below this have a name
constexpr size_t kUsageCodes = 128;
constexpr size_t kStyleNameSize = 30;  // 29 characters and the NUL

constexpr bool UsageIsHeading(uint8_t u) { return u >= kUsageHeadingFirst && u <= kUsageHeadingLast; }

struct DosStyles {
  char names[kUsageNamed][kStyleNameSize];
  bool used[kUsageCodes];
  DosCharProps charTable[kUsageCharStyles];
  DosParaProps paraTable[kUsageNamed];  // 30..103 are used
  // The built-in names, nothing used but 0 and 30, default properties.
  void Reset();
};

// Running-head kinds.
constexpr uint8_t kHeadNone = 0;
constexpr uint8_t kHeadHeader = 1;
constexpr uint8_t kHeadFooter = 2;

constexpr uint32_t kNoBoundary = 0xFFFFFFFF;

// Where a running head's text and tokens go while it collects: the output
// buffer, never flushed (no record is open); once the buffer is full the
// rest of the head is dropped.
class HeadSink final : public StreamWriter {
 public:
  void StreamByteWrite(uint8_t b) override;
  void StreamBlockWrite(const uint8_t*, uint16_t, uint16_t, uint16_t, uint16_t) override {}
  bool cut = false;
};

struct DosReader {
  BufferedFile* text = nullptr;   // header, summary and characters
  BufferedFile* pages = nullptr;  // property pages and the note tables
  DosHeader header;
  bool headerValid = false;

  DosStyles styles;
  DosCharProps currentChar;
  uint8_t currentCharStyle = 0;
  uint8_t currentParaStyle = kUsageStandard;

  uint32_t mainTextEnd = kDosPageSize;
  bool recordOpen = false;       // a record takes the text
  uint8_t headKind = kHeadNone;  // a running head takes the text
  HeadSink headSink;
  StreamWriter* savedStream = nullptr;  // the call's stream while a head collects
  bool inFootnote = false;       // a footnote's text is being written
  bool suppressed = false;       // inside a hidden field result (19 to 20)
  uint32_t paragraphCounter = 0;
  uint32_t convertEnd = 0;  // end of the text being written (main text or a footnote)

  // The first failure or cancel of the pass; non-zero ends it.
  int16_t stopStatus = 0;
  bool engineFailed = false;  // the engine refused a record request
  // A record whose close was refused: asked once more when the pass ends.
  bool recordUnclosed = false;
  uint32_t unclosedRecord = 0;

  // Page reads left in this pass: a bound on the walks, which go back to a
  // list's first page whenever a footnote is written.
  uint64_t pageReadsLeft = 0;

  CharFormat scratch;  // argument of the character token writers
  ParaFormat para;     // justification, indents, spacing, tabs
  ParaFormat border;   // the border of ParaBorderFromStyle

  // Everything but the files and the header starts again.
  void PassReset();
};

}  // namespace lore
