// The state of one Word for Windows conversion: the information block, the
// document's fonts and styles as the lorebank knows them, the character
// states the runs are compared with, and the mode flags of the text pass.
// Everything starts over at the beginning of each pass.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/buffered_file.h"
#include "framework/builders_styles.h"
#include "framework/format_records.h"
#include "wordwin/ww_read_fib.h"
#include "wordwin/ww_read_stylesheet.h"

namespace lore {

constexpr size_t kWfwFontMax = 256;
constexpr size_t kWfwStyleCodes = 256;
constexpr size_t kWfwPageSize = 512;
constexpr uint16_t kWfwInputBufferSize = 4096;

// Style codes with a meaning of their own.
constexpr uint8_t kStcNormal = 0;
constexpr uint8_t kStcNoName = 222;
constexpr uint8_t kStcHeading9 = 246;
constexpr uint8_t kStcHeading1 = 254;

// Character properties as the stream has them: the CharFormat fields, then
// the document's font and colour numbers and the paragraph settings that
// change how text is written.
struct WfwCharState {
  CharFormat chr;
  uint8_t fontIndex = 0;
  uint8_t colorIndex = 0;     // 0 = automatic
  uint8_t underlineKind = 0;  // 0 = none
  uint8_t justification = 0;  // repeated after each paragraph end, 0 = none
  uint8_t capitals = 0;
  uint8_t smallCapitals = 0;
};

class WfwPropertyMerger;

struct WfwReader {
  WfwFib fib;
  bool headerValid = false;
  BufferedFile* input = nullptr;  // the source document, read through its buffer
  BufferedFile pageFile;          // the same file, unbuffered, for property pages
  uint32_t documentEnd = 0;

  // Import-wide: what the levels and styles made.
  uint16_t fontCount = 0;
  std::array<uint32_t, kWfwFontMax> fontIds{};
  WfwStyleSheet sheet;
  std::array<std::unique_ptr<ParaStyleDef>, kWfwStyleCodes> styleDefs;
  std::array<std::string, kWfwStyleCodes> styleNames;
  std::bitset<kWfwStyleCodes> styleNamed;       // styleNames[stc] is set
  std::bitset<kWfwStyleCodes> styleInProgress;  // being built (cycle guard)
  std::array<WfwCharState, kWfwStyleCodes> styleCharStates{};
  std::string styleNameBuffer;

  // The pass.
  int16_t errorCode = 0;
  bool engineFailed = false;  // an engine refusal ended the pass
  WfwCharState current;
  WfwCharState paragraph;
  uint8_t inTable = 0;
  uint8_t cellWordEnd = 0;     // a word ended inside the current cell
  uint8_t cellBreak = 0;       // a paragraph or line ended inside the current cell
  uint32_t rowEndMark = 0;     // position of the row-end mark of the row just converted
  WfwPropertyMerger* merger = nullptr;  // the text pass's, while it runs
  // The text is read through a window of the input buffer's size.
  std::array<uint8_t, kWfwInputBufferSize> textWindow{};
  uint32_t textWindowStart = 0;
  uint32_t textWindowLength = 0;
  uint8_t inMainText = 1;
  uint8_t inFieldCode = 0;     // inside the code of a field: its text is not shown
  uint16_t fieldDepth = 0;     // open fields, nested ones included
  uint64_t fieldCodeMask = 0;  // bit d: the field at depth d is still in its code
  uint8_t previousChar = 0;    // the text character converted last
  uint16_t linkCountdown = 0;
  uint32_t currentLevel = 0;
  uint32_t progressCount = 0;
  uint8_t lastParagraphStyle = 223;
  uint8_t paragraphJustification = 0;  // of the current PAPX, for the table rows
  // Notes, fields and bookmarks.
  bool linkOpen = false;          // a jump or note link awaits its end
  bool oleObjectPending = false;  // an embedding field: its picture is not imported
  uint16_t sequenceNumber = 1;    // of the automatic numbering fields
  std::unique_ptr<LinkRecord> scratchLink;
  std::vector<std::string> bookmarkNames;
  // Paragraph style ids and heading level ids, looked up once per pass.
  std::array<uint32_t, kWfwStyleCodes> paraStyleIds{};
  std::bitset<kWfwStyleCodes> paraStyleLooked;

  // The state of a new pass: fonts, styles and character states cleared.
  void PassReset();
  bool InMainText() const { return inMainText != 0; }
};

// The initial character state of a style: CharFormatInit with 10 points.
WfwCharState WfwStyleCharStateInit();

}  // namespace lore
