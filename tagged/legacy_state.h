// The state of one 2.x import and the operations its parts share: the
// source window, the record start and end, and the stream's byte appends.
#pragma once

#include <cstdint>

#include "framework/buffered_file.h"
#include "tagged/legacy_import.h"

namespace lore::legacy {

// Control bytes of a 2.x file.
constexpr uint8_t kJustifyRight = 1;
constexpr uint8_t kCentre = 2;
constexpr uint8_t kIndent = 3;
constexpr uint8_t kSkipToggle = 4;
constexpr uint8_t kRecordStartAlt = 5;
constexpr uint8_t kTab = 9;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kVerticalTab = 11;
constexpr uint8_t kFormFeed = 12;
constexpr uint8_t kCarriageReturn = 13;
constexpr uint8_t kUnderlineOn = 14;
constexpr uint8_t kUnderlineOff = 15;
constexpr uint8_t kRecordStart = 16;
constexpr uint8_t kGroup = 18;
constexpr uint8_t kBoldOn = 22;
constexpr uint8_t kBoldOff = 23;
constexpr uint8_t kProgramLink = 29;
constexpr uint8_t kQueryLink = 31;
// Bytes read as a blank.
constexpr uint8_t kHardSpace = 160;
constexpr uint8_t kDelete = 127;

// The state of the running conversion (the filter serves one at a time),
// reset at the start of every pass.
struct LegacyImport {
  // Ids of the field and styles the stream refers to (0 when missing).
  uint32_t referenceFieldId = 0;
  uint32_t boldStyleId = 0;
  uint32_t underlineStyleId = 0;
  uint32_t boldUnderlineStyleId = 0;
  uint32_t queryStyleId = 0;
  uint32_t programStyleId = 0;
  bool boldOn = false;
  bool underlineOn = false;
  bool skipMode = false;
  bool inReferenceLine = false;
  bool paragraphStart = false;
  uint32_t recordCounter = 0;
  uint32_t progressStep = 1;
  int16_t documentResult = 3;
  bool cancelled = false;  // the host's progress callback asked to stop
};

extern LegacyImport State;

// The source, read through its window. Past the end of the file every read
// and peek gives NUL and the window stays on the file.
struct LegacySource {
  uint32_t size = 0;
  InputWindow window;
  uint8_t data[kLegacyWindowSize] = {};
};

extern LegacySource Source;

uint32_t ReadPosition();
bool SourceLeft();
uint8_t ByteRead();
uint8_t BytePeek();
// Appends the text bytes (32 and above) that follow in the window in one
// go, a 127 or 160 as a blank; the count taken (0 when the next byte is a
// control byte or the window must move first).
uint32_t TextRunAppend();

// The stop code of the conversion: the first engine failure or the host's
// cancel (ConversionStatus); 0 while the import goes on.
int16_t& StopStatus();

// Stream bytes, dropped while no record is open.
void ByteAppend(uint8_t b);
void WordAppend(uint16_t w);
void IdAppend(uint32_t id);

// Ends the open record and starts the next one (bytes 5 and 16).
void RecordStartHandle();
// Closes the open record, ending its reference span first when the record
// ends inside its reference line.
void RecordEnd();

// The field and the styles of the stream (every pass: the field; the full
// pass: the styles), and the state of a new pass.
void LegacySetup();

// The control bytes below 32.
void ControlByteHandle(uint8_t b);

// The codes that read on: a group (byte 18), a program link (29), a query
// link (31). Each reads its bytes after the code byte.
void GroupRead();
void ProgramLinkRead();
void QueryLinkRead();

}  // namespace lore::legacy
