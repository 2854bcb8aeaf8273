// The download reader: one window of 1024 bytes over the source, with
// look-ahead and step-back at absolute positions, and the line and word
// operations the recognisers are built on. Every look stays inside the
// source; every step back stops at its start.
#include <cstring>

#include "plaintext/lexis_state.h"

namespace lore::lexis {

namespace {

// Going backwards, the window is placed so that the bytes just before the
// target stay in it too.
constexpr uint32_t kBackwardKeep = 768;

void WindowLoad(Input& in, uint32_t p, bool backwards) {
  uint32_t start = p;
  if (backwards) start = p > kBackwardKeep ? p - kBackwardKeep : 0;
  in.window.position = start;
  InputWindowLoad(&in.window, start);
  in.windowStart = start;
  const uint32_t left = in.size - start;
  in.windowValid = left < kWindowSize ? left : kWindowSize;
}

// Copies a byte into a buffer of kLineSize, cutting what does not fit.
void BufferPut(char* buffer, size_t& used, int b) {
  if (used + 1 < kLineSize) buffer[used++] = static_cast<char>(b);
  buffer[used] = '\0';
}

}  // namespace

bool IsWhiteSpace(int b) {
  return b == kTab || b == kLineFeed || b == kVerticalTab || b == kFormFeed ||
         b == kCarriageReturn || b == kSpace;
}

bool InputOpen(Conversion& c, const char* path) {
  Input& in = c.in;
  FileNew(&in.file);
  if (FileOpen(&in.file, kFileModeShared, path) != 0) return false;
  in.open = true;
  in.size = FileSizeGet(&in.file);
  in.window = InputWindow();
  in.window.data = in.data;
  in.window.size = kWindowSize;
  in.window.file = &in.file;
  in.pos = 0;
  in.endOfSource = false;
  in.consumed = 0;
  WindowLoad(in, 0, false);
  c.stagingUsed = 0;
  return true;
}

void InputClose(Conversion& c) {
  if (c.in.open) FileClose(&c.in.file, 0);
  c.in.open = false;
}

int Peek(Conversion& c, uint32_t offset) {
  Input& in = c.in;
  if (in.pos >= in.size || offset >= in.size - in.pos) return kNoByte;
  const uint32_t p = in.pos + offset;
  if (p < in.windowStart || p - in.windowStart >= in.windowValid)
    WindowLoad(in, p, p < in.windowStart);
  return in.data[p - in.windowStart];
}

int Take(Conversion& c) {
  const int b = Peek(c);
  if (b == kNoByte) {
    c.in.endOfSource = true;
    if (c.parseError == 0) c.parseError = kErrEndOfFile;
    return kNoByte;
  }
  ++c.in.pos;
  return b;
}

int TakeCounted(Conversion& c) {
  const int b = Take(c);
  if (b != kNoByte) ++c.in.consumed;
  return b;
}

void StepBack(Conversion& c, uint32_t n) {
  c.in.pos -= n < c.in.pos ? n : c.in.pos;
  c.in.endOfSource = false;
}

void ConsumedReset(Conversion& c) { c.in.consumed = 0; }

void ConsumedStepBack(Conversion& c) {
  StepBack(c, c.in.consumed);
  c.in.consumed = 0;
}

bool PeekEquals(Conversion& c, const char* text, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (Peek(c, static_cast<uint32_t>(i)) != static_cast<uint8_t>(text[i])) return false;
  }
  return true;
}

int16_t BlankLineTest(Conversion& c) {
  uint32_t k = 0;
  while (Peek(c, k) == kSpace) ++k;
  const int after = Peek(c, k);
  const bool probing = c.parseState == ParseState::kProbing;
  if (after != kCarriageReturn && after != kLineFeed) {
    if (!probing) {
      c.lineEndPending = false;
      c.paraEnded = false;
    }
    return 0;
  }
  if (!probing) {
    c.lineEndPending = true;
    c.lineMode = LineMode::kText;
  }
  for (uint32_t i = 0; i < k; ++i) (void)TakeCounted(c);
  return 1;
}

void BlankLinesConsume(Conversion& c) {
  for (;;) {
    uint32_t k = 0;
    while (Peek(c, k) == kSpace) ++k;
    const int b = Peek(c, k);
    if (b != kCarriageReturn && b != kLineFeed) return;
    for (uint32_t i = 0; i <= k; ++i) (void)TakeCounted(c);
  }
}

int16_t LineRead(Conversion& c, char* buffer) {
  size_t used = 0;
  buffer[0] = '\0';
  while (IsWhiteSpace(Peek(c))) (void)TakeCounted(c);
  for (;;) {
    const int b = TakeCounted(c);
    if (b == kNoByte) return -1;
    if (b == kCarriageReturn || b == kLineFeed) break;
    BufferPut(buffer, used, b);
  }
  int next = Peek(c);
  if (next != kCarriageReturn && next != kLineFeed) return next == kFormFeed ? kLineEndsBlock : 0;
  (void)TakeCounted(c);
  next = Peek(c);
  // A form feed after the line end ends the block as well: the next page.
  if (next == kCarriageReturn || next == kLineFeed || next == kFormFeed) return kLineEndsBlock;
  if (next == kSpace) return BlankLineTest(c) ? kLineEndsBlock : 0;
  if (next == kNoByte) return 0;
  BufferPut(buffer, used, kSpace);
  return 0;
}

int16_t WordRead(Conversion& c, char* buffer, int n) {
  buffer[0] = '\0';
  for (int i = 0; i < n; ++i) {
    size_t used = 0;
    buffer[0] = '\0';
    while (IsWhiteSpace(Peek(c))) (void)TakeCounted(c);
    for (;;) {
      const int b = Peek(c);
      if (b == kNoByte) return used ? 0 : -1;
      (void)TakeCounted(c);
      if (b < 33 || b > 126) {
        // The delimiter is read again after the last word; an empty word
        // keeps the odd byte consumed, so that every read moves on.
        if (i == n - 1 && used) {
          StepBack(c, 1);
          --c.in.consumed;
        }
        break;
      }
      BufferPut(buffer, used, b);
    }
  }
  return 0;
}

int16_t SkipPast(Conversion& c, uint8_t byte, int n) {
  int seen = 0;
  while (seen < n) {
    const int b = TakeCounted(c);
    if (b == kNoByte) return 0;
    if (b == byte || (byte == kCarriageReturn && b == kLineFeed)) ++seen;
  }
  return 1;
}

int16_t LineWidthCheck(Conversion& c) {
  constexpr uint32_t kWidest = 135;
  const uint32_t start = c.in.pos;
  int16_t result = 0;
  for (int line = 0; line < 3 && result == 0; ++line) {
    uint32_t width = 0;
    for (;;) {
      const int b = Peek(c);
      if (b == kNoByte) {
        result = -1;
        break;
      }
      ++c.in.pos;
      if (b == kCarriageReturn) {
        // CR LF ends one line.
        if (Peek(c) == kLineFeed) ++c.in.pos;
        break;
      }
      if (b == kLineFeed) break;
      if (++width > kWidest) {
        result = kErrInvalidFormat;
        break;
      }
    }
  }
  c.in.pos = start;
  c.in.endOfSource = false;
  return result;
}

}  // namespace lore::lexis
