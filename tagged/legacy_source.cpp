// The 2.x source through its 4096-byte window.
#include "framework/buffered_file.h"
#include "framework/filter_context.h"
#include "tagged/legacy_state.h"

namespace lore {
namespace legacy {

LegacySource Source;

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
  if (w.cursor < 0 || w.cursor >= w.size) {
    // The window moves on to begin at the byte to be read.
    w.position = ReadPosition();
    w.cursor = 0;
    InputWindowLoad(&w, w.position);
  }
  return w.data[w.cursor];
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
