/*
 * Collects the bytes of the running record or object and hands them to the engine in larger
 * writes. The writers append to CurrentOutputBuffer and call OutputFlush when it is full; that
 * runs the installed hook, or else OutputFlushPlain, which picks the object or the record by
 * objectMode. OutputBufferInit points a buffer at the one shared OutputData, so two buffers cannot
 * be filled side by side. An engine failure does not stop the writers but is kept for
 * OutputFailureGet.
 */
#include "framework/output_buffer.h"

#include <cstring>

#include "engine/requests.h"
#include "framework/filter_context.h"
#include "framework/messages.h"

namespace lore {

uint8_t OutputData[kOutputCapacity];

namespace {

OutputFlushHook FlushHook = nullptr;

// The running call's buffer when it is usable, else null.
OutputBuffer* ActiveBuffer() {
  OutputBuffer* buf = CurrentOutputBuffer;
  if (CurrentContext == nullptr || buf == nullptr || buf->data == nullptr) return nullptr;
  if (buf->capacity == 0 || buf->capacity > kOutputCapacity) return nullptr;
  // Keeps capacity - used from wrapping in OutputWrite.
  if (buf->used > buf->capacity) buf->used = buf->capacity;
  return buf;
}

void FailureKeep(OutputBuffer& buf, int16_t status) {
  // Only the first failure is kept and reported, until OutputBufferInit clears it.
  if (status == 0 || buf.failure != 0) return;
  buf.failure = status;
  EngineErrorReport(status);
}

}  // namespace

void OutputBufferInit(OutputBuffer& buffer) {
  buffer.data = OutputData;
  buffer.used = 0;
  buffer.capacity = kOutputCapacity;
  buffer.reserved = 0;
  buffer.failure = 0;
}

void OutputFlushHookSet(OutputFlushHook hook) { FlushHook = hook; }

void OutputFlush() {
  if (FlushHook != nullptr) {
    // The hook replaces the plain flush, so it must empty the buffer, for example through
    // OutputFlushPlain: OutputWrite would loop forever on one left full. Calling OutputFlush from
    // the hook would recurse.
    FlushHook();
    return;
  }
  OutputFlushPlain();
}

void OutputFlushPlain() {
  OutputBuffer* buf = ActiveBuffer();
  if (buf == nullptr) return;
  const FilterContext& ctx = *CurrentContext;
  int16_t status = 0;
  if (ctx.objectMode) {
    status = ResourceWrite(ctx.objectHandle, buf->data, buf->used);
  } else if (buf->used > 0) {
    status = RecordWrite(ctx.recordHandle, buf->data, buf->used);
  }
  // Emptied even when the write failed: those bytes are dropped, but the writers get room again.
  buf->used = 0;
  FailureKeep(*buf, status);
}

int16_t OutputWrite(const uint8_t* data, uint16_t n) {
  OutputBuffer* buf = ActiveBuffer();
  if (buf == nullptr || !CurrentContext->textOn) return 1;
  if (data == nullptr) return n == 0 ? 0 : 1;
  while (n > 0) {
    const uint16_t room = static_cast<uint16_t>(buf->capacity - buf->used);
    const uint16_t piece = n < room ? n : room;
    std::memcpy(buf->data + buf->used, data, piece);
    buf->used = static_cast<uint16_t>(buf->used + piece);
    data += piece;
    n = static_cast<uint16_t>(n - piece);
    // With 100 bytes free, 250 go as 100, a flush, then 150. A buffer that OutputByteWrite left
    // full gives an empty first piece and is flushed here.
    if (buf->used >= buf->capacity) OutputFlush();
  }
  return 0;
}

int16_t OutputWrite(const char* text, uint16_t n) {
  return OutputWrite(reinterpret_cast<const uint8_t*>(text), n);
}

void OutputByteWrite(uint8_t b) {
  OutputBuffer* buf = ActiveBuffer();
  if (buf == nullptr || !CurrentContext->textOn) return;
  if (buf->used >= buf->capacity) OutputFlush();
  buf->data[buf->used] = b;
  buf->used = static_cast<uint16_t>(buf->used + 1);
}

int16_t OutputFailureGet() {
  return CurrentOutputBuffer != nullptr ? CurrentOutputBuffer->failure : 0;
}

void OutputSink::StreamByteWrite(uint8_t b) { OutputByteWrite(b); }

// Bodies travel inline in the stream: nothing is attached to the token.
void OutputSink::StreamBlockWrite(const uint8_t*, uint16_t, uint16_t, uint16_t, uint16_t) {}

}  // namespace lore
