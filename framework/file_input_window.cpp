// The fixed-window text reader: a file read through one window of bytes, the
// window moving on when the cursor leaves it.
#include <cstring>

#include "framework/buffered_file.h"

namespace lore {

void InputWindowLoad(InputWindow* window, uint32_t position) {
  if (!window || !window->data || window->size == 0) return;
  if (window->mode == kInputWindowNoFile || !window->file) {
    // A zero first byte makes a string read from the window's start end at once with an empty
    // text.
    window->data[0] = 0;
    return;
  }
  // A short read leaves zeros past the end of the file.
  (void)FileReadAt(window->file, position, window->data, window->size);
}

int16_t InputWindowByteGet(InputWindow* window) {
  if (!window || !window->data || window->size == 0) return 0;
  // With a window of 512 bytes at position 0, cursor 512 moves the window to position 512 and
  // restarts at its first byte.
  if (window->cursor < 0 || window->cursor >= window->size) {
    window->position += window->size;
    InputWindowLoad(window, window->position);
    window->cursor = 0;
  }
  window->lookAhead = 0;
  // The byte is sign-extended: 0xE9 comes back as -23. A 0 may be a real zero byte or an unusable
  // window.
  auto byte = static_cast<int8_t>(window->data[window->cursor++]);
  return byte;
}

int32_t InputWindowStringGet(InputWindow* window, char* out, uint16_t n) {
  if (!out || n == 0) return 0;
  int32_t count = 0;
  // One place is kept for the terminator. A longer string is cut, and the next call continues with
  // its remainder.
  while (count < n - 1) {
    char c = static_cast<char>(InputWindowByteGet(window));
    out[count] = c;
    if (c == '\0') return count;
    ++count;
  }
  out[count] = '\0';
  return count;
}

int32_t InputWindowStringGetAt(InputWindow* window, uint32_t position, char* out,
                               uint16_t n) {
  if (!window) return 0;
  window->position = position;
  window->cursor = 0;
  window->lookAhead = 0;
  InputWindowLoad(window, position);
  return InputWindowStringGet(window, out, n);
}

int16_t InputWindowSeek(InputWindow* window, int32_t offset, uint16_t whence) {
  if (!window) return 1;
  window->lookAhead = 0;
  int16_t status = window->file ? FileSeek(window->file, offset, whence) : 1;
  // Asking the file covers relative offsets too. The window is reloaded even when the seek fails.
  window->position = window->file ? FilePositionGet(window->file) : 0;
  window->cursor = 0;
  InputWindowLoad(window, window->position);
  return status;
}

}  // namespace lore
