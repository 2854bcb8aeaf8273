// The import's output buffer: record text collects in a 4096-byte area and
// reaches the lorebank at a flush, into the open record or, in object mode,
// into the open resource.
//
// Every operation works on the running call through CurrentContext and
// CurrentOutputBuffer; with either unset, writes are dropped and a flush
// does nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/stream_writer.h"

namespace lore {

constexpr uint16_t kOutputCapacity = 4096;

// The filter's buffer area.
extern uint8_t OutputData[kOutputCapacity];

struct OutputBuffer {
  uint8_t* data = nullptr;
  uint16_t used = 0;
  uint16_t capacity = 0;
  uint16_t reserved = 0;  // always 0
  // The first engine failure of a flush in this call (0 while none). Text
  // of a failed flush is lost; the shell turns this into a failed import.
  int16_t failure = 0;
};

// Points the descriptor at OutputData, empty, with no failure kept.
void OutputBufferInit(OutputBuffer& buffer);

// Sends the used bytes to the engine and empties the buffer: to objectHandle
// with ResourceWrite when objectMode is set (even with nothing used), else to
// recordHandle with RecordWrite when at least one byte is used. The first
// failing status is kept in the descriptor and reported once as "Error #%i
// in call to Engine"; the buffer is emptied all the same.
void OutputFlush();

// A reader's own flush rule. While a hook is set, OutputFlush calls it
// instead of its own rule; the hook may still call OutputFlushPlain for the
// ordinary case. FILTERIMPORT clears the hook whenever it returns.
using OutputFlushHook = void (*)();
void OutputFlushHookSet(OutputFlushHook hook);
// The shell's own rule, as OutputFlush applies it when no hook is set.
void OutputFlushPlain();

// Appends n bytes, flushing whenever the buffer fills. 1 when textOn is 0 or
// no buffer is set up (nothing written), else 0.
int16_t OutputWrite(const uint8_t* data, uint16_t n);
int16_t OutputWrite(const char* text, uint16_t n);

// Appends one byte, flushing first when the buffer is full; dropped while
// textOn is 0.
void OutputByteWrite(uint8_t b);

// The first flush failure of the running call, 0 when none.
int16_t OutputFailureGet();

// The import shell's stream writer: bytes go to the output buffer, attached
// bodies nowhere (bodies travel inline in the stream).
class OutputSink final : public StreamWriter {
 public:
  void StreamByteWrite(uint8_t b) override;
  void StreamBlockWrite(const uint8_t* data, uint16_t length, uint16_t a, uint16_t b,
                        uint16_t c) override;
};

}  // namespace lore
