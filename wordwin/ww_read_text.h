// The text pass: the main text character by character into records, with
// the property streams stopping it at every change.
#pragma once

#include <cstdint>

#include "wordwin/ww_read_state.h"

namespace lore {

// Converts the main text. 1 without an accepted information block, else 0
// (also after an error, which errorCode and engineFailed keep).
int16_t WfwTextConvert(WfwReader& r);

// Converts the character at file position p (opening a record first when
// none is open); the bytes consumed: 1, or 2 for a carriage return with its
// line feed.
uint32_t WfwCharConvert(WfwReader& r, uint32_t p);

// The character formatting that differs from the paragraph style, written
// again at the start of a record or paragraph.
void WfwRecordStart(WfwReader& r);

// Opens a record at the current level (progress call, RecordNew,
// RecordListAdd) and, unless the caller does it itself, writes the
// character formatting it starts with; false when it failed or the host
// cancelled (errorCode).
bool WfwRecordOpen(WfwReader& r, bool formatWrite = true);

// Ends the open record: the heading bracket closed, the text flushed,
// RecordClose. False when the engine refused (errorCode).
bool WfwRecordEnd(WfwReader& r);

// A field begins whose code the caller has passed over: its text is shown.
void WfwFieldResultBegin(WfwReader& r);

// The text byte at file position p, read through the reader's window; false
// past the file's end or when the read fails.
bool WfwTextByte(WfwReader& r, uint32_t p, uint8_t& c);

// The percentage of the text read at `position`.
int16_t WfwProgressPercent(uint32_t position, uint32_t documentEnd);

}  // namespace lore
