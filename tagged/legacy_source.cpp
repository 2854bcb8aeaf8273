// The 2.x source through its 4096-byte window.
#include "framework/buffered_file.h"
#include "framework/filter_context.h"
#include "framework/output_buffer.h"
#include "tagged/legacy_state.h"

namespace lore {
namespace legacy {

LegacySource Source;

// The window's file offset plus the cursor, with a negative cursor counted as 0. The sum is made
// in 64 bits so that it cannot wrap before it is held to the file size: offset 4096 and cursor 10
// give 4106.
uint32_t ReadPosition() {
  const InputWindow& w = Source.window;
  const int32_t cursor = w.cursor < 0 ? 0 : w.cursor;
  const uint64_t position = static_cast<uint64_t>(w.position) + static_cast<uint64_t>(cursor);
  return position > Source.size ? Source.size : static_cast<uint32_t>(position);
}

bool SourceLeft() { return ReadPosition() < Source.size; }

uint8_t ByteRead() {
  if (!SourceLeft()) return 0;
  return static_cast<uint8_t>(InputWindowByteGet(&Source.window));
}

uint8_t BytePeek() {
  if (!SourceLeft()) return 0;
  InputWindow& w = Source.window;
  // The new offset must be taken while the cursor still holds its old value, because ReadPosition
  // adds the two. Offset 0 with cursor 4096 becomes offset 4096 with cursor 0.
  if (w.cursor < 0 || w.cursor >= w.size) {
    // The window moves on to begin at the byte to be read.
    w.position = ReadPosition();
    w.cursor = 0;
    InputWindowLoad(&w, w.position);
  }
  return w.data[w.cursor];
}

uint32_t TextRunAppend() {
  InputWindow& w = Source.window;
  if (w.cursor < 0 || w.cursor >= w.size) return 0;
  const uint32_t at = static_cast<uint32_t>(w.cursor);
  const uint32_t inWindow = w.size - at;
  const uint32_t inFile = Source.size - ReadPosition();
  // The last window may reach past the end of the file, so the run stops at the nearer limit. In a
  // 5000-byte file with the window at 4096 and the cursor at 0, end is 904.
  const uint32_t end = at + (inWindow < inFile ? inWindow : inFile);
  uint32_t i = at;
  uint32_t start = at;
  for (; i < end && w.data[i] >= 32; ++i) {
    if (w.data[i] != kDelete && w.data[i] != kHardSpace) continue;
    // The bytes before the replaced one go out first, which keeps the order: "ab", 127, "c" is
    // written as "ab", a blank, "c".
    OutputWrite(w.data + start, static_cast<uint16_t>(i - start));
    OutputByteWrite(' ');
    start = i + 1;
  }
  OutputWrite(w.data + start, static_cast<uint16_t>(i - start));
  w.cursor = static_cast<int32_t>(i);
  w.lookAhead = 0;
  return i - at;
}

}  // namespace legacy

int16_t LegacySourceOpen() {
  constexpr int16_t kSourceUnreadable = 2;
  FilterContext* ctx = CurrentContext;
  if (!ctx || !DocumentFile) return kSourceUnreadable;
  if (FileOpen(DocumentFile, kFileModeShared, ctx->path) != 0) return kSourceUnreadable;
  legacy::LegacySource& s = legacy::Source;
  s.size = FileSizeGet(DocumentFile);
  InputWindow& w = s.window;
  w = InputWindow();
  w.data = s.data;
  w.size = kLegacyWindowSize;
  w.file = DocumentFile;
  InputWindowLoad(&w, 0);
  return 0;
}

}  // namespace lore
