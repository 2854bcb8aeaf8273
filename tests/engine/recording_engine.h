// The recording engine: a filter engine for tests (build/lib/recording_engine.so,
// CMake target `recording_engine`). It exports "zqMethod" like the host's
// engine, keeps a byte-for-byte copy of every request record it receives,
// and answers from a script.
//
// Use: bind a filter (or the engine client linked into a test) with
//   INITFILTER(LORE_LIB_DIR "/recording_engine.so", host_handle)
// and steer the engine through the functions below. A test that links the
// target `recording_engine` (lore_gtest(... LIBS recording_engine)) shares
// the very instance that INITFILTER loads, so scripts and recordings carry
// across the filter's unload at the end of each conversion.
//
// Defaults, when nothing is scripted: every request answers status 0 and a
// Result word of 0;
//   - WorkBufferAlloc hands out a non-zero handle, WorkBufferLock the
//     address of a real 4096-byte buffer;
//   - every handle output (RecordNew, RecordOpen, ResourceCreate,
//     ResourceOpen, RecordListOpA03) gets a fresh non-zero handle and every
//     id output (FieldFind, FieldCreate, LevelFind, LevelCreate,
//     ResourceFind, ...) a fresh non-zero id;
//   - RecordNew writes the name "R<n>" (n counting from 1) into its buffer;
//   - RecordRead and ResourceRead deliver the scripted stream of the handle
//     (see RecordingEngineScriptStream) in pieces of at most the count asked
//     for, and a count of 0 at its end or when nothing is scripted;
//   - enumerations call no callback unless items are scripted.
// Nothing is answered for a record whose opcode has no request or whose
// RecordSize is not that request's: it is recorded and answers
// kRecordingEngineBadRecord.
//
// Scripts name a request by opcode and occurrence: `nth` counts the requests
// of that opcode since the last reset from 1; nth 0 stands for every
// occurrence that has no rule of its own. Field scripts are applied whatever
// the status, so a test can check that a failing request writes nothing
// back to its caller.
#pragma once

#include <cstddef>
#include <cstdint>

// The status of a record that the recording engine cannot decode.
constexpr int16_t kRecordingEngineBadRecord = -999;

extern "C" {

// Forgets every recording, script, stream and open handle.
void RecordingEngineReset(void);

// --- Scripts --------------------------------------------------------------------

// The nth request of `opcode` answers `status`.
void RecordingEngineScriptStatus(uint16_t opcode, uint32_t nth, int16_t status);
// ... leaves `result` in its Result word.
void RecordingEngineScriptResult(uint16_t opcode, uint32_t nth, uint16_t result);
// ... writes `value` into field `field` (index in the request's layout, as
// the enums of engine/request_layout.h name it), truncated to its width.
void RecordingEngineScriptField(uint16_t opcode, uint32_t nth, uint32_t field, uint64_t value);
// ... copies `size` bytes into the buffer that field `field` addresses (a
// name or text buffer). Nothing is copied through a null address.
void RecordingEngineScriptBytes(uint16_t opcode, uint32_t nth, uint32_t field, const void* data,
                                uint32_t size);
// ... copies `text` and its NUL into the buffer that field `field` addresses.
void RecordingEngineScriptText(uint16_t opcode, uint32_t nth, uint32_t field, const char* text);
// An enumeration (0x403, 0x500, 0x602, 0x804) calls its callback once per
// scripted item, in the order scripted, with the request's user data:
// 0x403 (name, kind, id, 0, user data), 0x804 (name, class, id, 0, user
// data), 0x602 (name, id, 0, user data), 0x500 (name, id, user data).
// `kind_or_class` is ignored by 0x602 and 0x500.
void RecordingEngineScriptItem(uint16_t opcode, uint32_t nth, const char* name, uint32_t id,
                               uint16_t kind_or_class);
// The text that RecordRead (0x708) or ResourceRead (0x809) delivers for
// `handle`; handle 0 serves every handle without a stream of its own. Each
// handle reads its stream once, from the start.
void RecordingEngineScriptStream(uint16_t opcode, uint32_t handle, const void* data,
                                 uint32_t size);

// --- Recordings -----------------------------------------------------------------

// Number of requests received since the last reset.
uint32_t RecordingEngineRequestCount(void);
// Opcode of request `index` (0-based), or 0 when there is none.
uint16_t RecordingEngineRequestOpcode(uint32_t index);
// Copies at most `capacity` bytes of request `index` as it was received
// (before the engine answered) and returns its RecordSize (0: no such request).
uint32_t RecordingEngineRequestBytes(uint32_t index, uint8_t* out, uint32_t capacity);
// The NUL-terminated text that field `field` of request `index` addressed
// when it arrived, for text fields (names, patterns, titles); null when the
// field is no text or its address was null. Valid until the next reset.
const char* RecordingEngineRequestText(uint32_t index, uint32_t field);
// The data bytes that RecordWrite or ResourceWrite request `index` carried
// (its Length bytes); null for other requests. `size` receives the length.
const uint8_t* RecordingEngineRequestData(uint32_t index, uint32_t* size);
// Index of the nth (from 1) request of `opcode`, or -1.
int32_t RecordingEngineRequestFind(uint16_t opcode, uint32_t nth);
// Number of requests of `opcode` received.
uint32_t RecordingEngineOpcodeCount(uint16_t opcode);
// Records, resources and work buffers handed out and not yet closed or
// freed, plus work-buffer locks not yet unlocked. 0 after a clean conversion.
uint32_t RecordingEngineOpenCount(void);
// The address of the 4096-byte work buffer that WorkBufferLock hands out.
void* RecordingEngineWorkBuffer(void);

}  // extern "C"
