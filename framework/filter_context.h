// The per-call state of one conversion and the shell globals that reach it.
//
// FILTERIMPORT and FILTEREXPORT build a FilterContext on their own stack and
// point CurrentContext at it for the duration of the call; every reader,
// writer, builder and token writer of the filter finds the conversion's
// handles, callbacks, pass bytes and stream object through it. Every field
// starts at 0 (or null), so a context that a shell leaves partly unset never
// holds stale bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace lore {

struct BufferedFile;
class StreamWriter;
class StreamReader;
struct OutputBuffer;

// The host's callbacks. Progress gets the callback data, a percentage and a
// running count; a non-zero answer stops the pass. Message gets the callback
// data and a NUL-terminated text.
using ProgressProc = int16_t (*)(uint32_t callbackData, int16_t percent, uint32_t count);
using MessageProc = void (*)(uint32_t callbackData, const char* text);

// Sizes of the fixed buffers of the context.
constexpr size_t kRecordNameSize = 258;
constexpr size_t kContextPathSize = 512;
// The profile path keeps a whole Linux path (PATH_MAX), not the 128 bytes of
// a DOS path.
constexpr size_t kProfilePathSize = 4096;

// Values of FilterContext::linkKind.
constexpr uint8_t kLinkKindNone = 0;
constexpr uint8_t kLinkKindJump = 1;
constexpr uint8_t kLinkKindQuery = 2;
constexpr uint8_t kLinkKindObject = 3;
constexpr uint8_t kLinkKindProgram = 5;

struct FilterContext {
  // Pass bytes: 1 when the pass is wanted.
  uint8_t levelPass = 0;  // flag 0x01: define levels
  uint8_t textPass = 0;   // flag 0x02 or 0x08: text only, no resources
  uint8_t fullPass = 0;   // flag 0x04: styles, resources, objects, messages
  // 1 while the filter wants stream output; the output buffer drops bytes
  // while it is 0.
  uint8_t textOn = 0;
  uint8_t auxFlag = 0;      // free for the filter
  uint8_t paraPending = 0;  // a paragraph the import reader has pending
  uint8_t linkKind = 0;     // kind of the open link (kLinkKind...)

  uint32_t lorebankHandle = 0;
  uint32_t listHandle = 0;
  uint32_t recordHandle = 0;  // the open record: target of OutputFlush
  uint32_t objectHandle = 0;  // the open resource of object-mode output
  uint32_t firstRecord = 0;   // export: index of the first selected record
  char recordName[kRecordNameSize] = {};
  uint32_t recordCount = 0;   // export: number of selected records
  char path[kContextPathSize] = {};  // source (import) or output (export) path

  MessageProc messageProc = nullptr;    // may be null
  ProgressProc progressProc = nullptr;  // may be null: then never called
  uint32_t callbackData = 0;            // passed back to both callbacks

  uint16_t workBuffer = 0;   // engine work-buffer handle
  int16_t nestDepth = 0;     // open popups (import) or note/popup bodies (export)
  uint32_t popupSpanId = 0;  // span definition around the outermost popup
  uint16_t objectMode = 0;   // 1: OutputFlush writes to objectHandle

  // The call's stream object: the import's writer (an OutputSink) or the
  // export's reader. Only the one of the running direction is set.
  StreamWriter* stream = nullptr;
  StreamReader* reader = nullptr;
};

// Copies a host's text (a path, a name) into one of the call's fixed
// buffers; false, and nothing copied, when it does not fit with its
// terminator. A null text copies as "".
template <size_t N>
bool ContextTextCopy(const char* text, char (&out)[N]) {
  const size_t length = text ? std::strlen(text) : 0;
  if (length >= N) return false;
  if (length) std::memcpy(out, text, length);
  out[length] = '\0';
  return true;
}

// The shell globals, one set per filter library. They point at the running
// call's stack objects from the moment the shell fills them until it returns.
extern FilterContext* CurrentContext;
extern OutputBuffer* CurrentOutputBuffer;
extern BufferedFile* DocumentFile;
// Copy of the host's profile file path, always NUL-terminated.
extern char ProfilePath[kProfilePathSize];

}  // namespace lore
