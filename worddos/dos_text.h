// The text pass's output: characters, the record and running-head states
// and the flush that respects them.
#pragma once

#include <cstdint>

#include "framework/stream_writer.h"
#include "worddos/dos_reader.h"

namespace lore {

// The stream the conversion writes to now: the running head's sink while
// one collects, else the call's stream.
StreamWriter& DosStream();
// Sends the buffer to the open record; nothing while a running head
// collects or no record is open.
void DosFlush(DosReader& r);
// Starts collecting a running head of a kind: text output on, no record.
void DosHeadBegin(DosReader& r, uint8_t kind);
// Stores the collected head as the "Header" or "Footer" resource (full pass)
// and ends it: buffer emptied, text output off, standard character
// properties again.
void DosHeadStore(DosReader& r);
// Flushes and closes the open record; its status ends the pass when it fails.
void DosRecordClose(DosReader& r);
// Converts the character at a position: the characters it consumed (1, or
// 2 for CR LF).
uint32_t DosTextEmit(DosReader& r, uint32_t position);
// Reads n bytes at a position without moving the text file.
bool DosTextPeek(DosReader& r, uint32_t position, uint8_t* out, uint16_t n);

}  // namespace lore
