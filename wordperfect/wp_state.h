// The state of one WordPerfect conversion: the current character and
// paragraph settings from which every record starts, the working formats of
// the token writers, and the reader's flags and counters.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "framework/format_records.h"
#include "wordperfect/wp_prefix.h"

namespace lore {

// The document's current settings. Cleared at the start of every pass,
// saved and restored around headers, footers and box texts, kept per table
// column.
struct WpState {
  uint8_t attributes = 0;  // CharFormat attribute bits of the current text
  uint8_t fontNumber = 0;  // index into the font table, 0 = none
  uint8_t fontFamily = 0;  // low three bits: family 1 to 5
  uint8_t fontItalic = 0;  // 1 while the font itself is italic
  uint8_t fontBold = 0;    // 1 while the font itself is bold
  uint16_t size = 0;       // twentieths of a point
  uint8_t colour[3] = {};  // red, green, blue
  int8_t offset = 0;       // twips: -60 superscript, 60 subscript
  uint16_t lineHeight = 0; // twips, 0 = not set
  uint16_t lineSpacing = 0;  // low byte whole lines, high byte 256ths
  uint8_t justification = 0;
  uint8_t tabCount = 0;    // stops of the document's tab set, 0 = none set
  TabStop tabs[kMaxTabs] = {};
  uint32_t redlineSpan = 0;  // open redline span, 0 = none
};

// A table being read: its columns, each with the position of its cell's
// next line and its character format, and the table's layout.
constexpr size_t kWpTableColumnsMax = 32;

// Column flags.
constexpr uint8_t kColumnFinished = 0x01;  // the cell is done for this row
constexpr uint8_t kColumnStarted = 0x02;   // the cell's first position is known
constexpr uint8_t kColumnTabBefore = 0x04; // a tab goes before the cell's text

struct WpTableColumn {
  uint64_t resumePos = 0;  // where the cell's next line begins
  uint8_t flags = 0;
  WpState state;           // the cell's character format
};

struct WpTableState {
  std::array<WpTableColumn, kWpTableColumnsMax> columns{};
  std::array<WpTableColumn, kWpTableColumnsMax> defaults{};
  uint16_t columnCount = 0;
  uint8_t currentColumn = 0;
  uint64_t rowPos = 0;        // position of the last row or end code
  uint16_t headerRowsLeft = 0;
  uint8_t borderDone = 0;
  uint8_t shading = 0;        // percent
  WpState tableState;         // the state at the definition
  // The table's paragraph layout, written again at each record a row opens.
  uint16_t tableWidth = 0;
  uint8_t tableTabCount = 0;
  TabStop tableTabs[kMaxTabs] = {};
  // A table whose layout was refused (too many columns, a definition that
  // does not fit its group): its cells come in as plain tab-separated lines.
  bool refused = false;
  bool refusedCellSeen = false;
  // Backward jumps to cell lines, per row and per table.
  uint32_t rowJumps = 0;
  uint32_t tableJumps = 0;
};

// Nested embedded texts (notes, headers, boxes, embedded codes) deeper than
// this are passed over.
constexpr int kWpEmbedDepthMax = 8;

// What the group bodies keep from one group to the next within a pass; a
// default-made object is the state at the start of a pass.
struct WpGroupState {
  WpTableState table;
  int embedDepth = 0;  // open embedded texts (when the reader has no count of its own)
  // Bytes the pass went back over to read cell lines again, all tables.
  uint64_t tableReread = 0;
};

// Box kinds 0 to 4 of the box group, each with its border defaults.
constexpr size_t kWpBoxKinds = 5;

// Everything a pass reads and changes. `PassReset` starts a pass from an
// empty state (the initial codes then fill it); the import-wide counters
// survive it.
struct WpConversion {
  // Taken from the prefix at the start of the pass.
  WpPrefix prefix;

  WpState state;
  CharFormat scratchChar;  // argument of the character token writers
  ParaFormat scratchPara;  // argument of the paragraph token writers; its
                           // tabs are the working tab set of the paragraph
  ParaFormat boxDefaults[kWpBoxKinds];
  WpGroupState groups;  // tables and nesting of the group bodies

  uint32_t suppressText = 0;  // non-zero: text codes produce nothing
  uint8_t tableMode = 0;      // 1 from a table's definition to its end
  uint16_t columnOn = 0;      // between the column on and off codes
  uint8_t inHeaderFooter = 0;
  uint8_t lastChar = 0;       // last plain character; 1 = hyphen at a line end
  uint8_t textSeen = 0;       // a plain character in the current record
  int16_t indentLeft = 0;     // indent sums of the paragraph, WordPerfect units
  int16_t indentRight = 0;
  uint8_t sizeFont = 0;       // font whose point size the size attributes use
  uint8_t tocTabPending = 0;  // a contents tab to remove at the next 0x9B
  uint16_t noteNumber = 0;

  // Set when a pass must end: a failing record request, a cancel, a code
  // byte the reader does not know.
  int16_t stopCode = 0;
  // The pass ended because the engine refused a record request.
  bool engineFailed = false;
  // A record whose close was refused; closed again when the pass ends.
  bool recordUnclosed = false;
  uint32_t unclosedRecord = 0;

  // Import-wide.
  uint16_t pageCounter = 1;
  uint32_t recordCounter = 0;  // progress calls made
  uint32_t progressSpan = 0;   // file size - body start, from the first record start

  void PassReset() {
    WpConversion fresh;
    fresh.pageCounter = pageCounter;
    fresh.recordCounter = recordCounter;
    fresh.progressSpan = progressSpan;
    *this = fresh;
  }
};

}  // namespace lore
