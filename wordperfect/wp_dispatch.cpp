#include "framework/filter_context.h"
#include "framework/messages.h"
#include "framework/output_buffer.h"
#include "wordperfect/wp_reader.h"

namespace lore {

WpReader* CurrentReader = nullptr;

namespace {

constexpr char kUnknownCodeMessage[] = "Help Other token encountered";

}  // namespace

uint32_t WpCharWrite(WpReader& r, uint8_t c) {
  if (WpSuppressed(r)) return 1;
  r.conv.textSeen = 1;
  if (CurrentContext && CurrentContext->textOn) {
    OutputByteWrite(c);
    r.conv.lastChar = c;
  }
  return 1;
}

void WpByteWrite(uint8_t b) { OutputByteWrite(b); }

void WpTextWrite(const char* text) {
  for (; *text; ++text) OutputByteWrite(static_cast<uint8_t>(*text));
}

void WpParagraphEndWrite() {
  if (CurrentContext && CurrentContext->paraPending) {
    CurrentContext->paraPending = 0;
    WpByteWrite(0);
  }
  WpByteWrite(9);
}

uint32_t WpGroupProcess(WpReader& r, uint8_t code, uint32_t pos, const WpGroupClass& cls) {
  uint8_t head[3];
  const uint64_t remaining = r.fileSize() > pos ? r.fileSize() - pos : 0;
  if (!r.input.ReadAt(static_cast<uint64_t>(pos) + 1, head, sizeof head)) {
    return static_cast<uint32_t>(remaining);  // a group cut by the end of the file ends the pass
  }
  WpGroup g;
  g.code = code;
  g.subfunction = head[0];
  g.length = LoadU16le(head + 1);
  g.pos = pos;
  g.dataPos = pos + kWpGroupHeadSize;
  g.consumed = kWpGroupHeadSize + g.length;
  // A group longer than the rest of the file ends the pass; one too short to
  // hold its closing bytes is passed over without its body.
  if (g.consumed > remaining) return static_cast<uint32_t>(remaining);
  if (g.length < kWpGroupMinLength) return g.consumed;
  const bool suppressed = (cls.tableCode && r.conv.tableMode) ? false : WpSuppressed(r);
  if (!suppressed && cls.body) cls.body(r, g);
  return g.consumed;
}

uint32_t WpCodeDispatch(WpReader& r, uint8_t code, uint32_t pos) {
  if (code < 0x20 || (code >= 0x80 && code < kWpFixedFirst)) return WpSingleByteCode(r, code, pos);
  if (code < 0x80) return WpCharWrite(r, code);
  if (code <= kWpFixedLast) return WpFixedCode(r, code, pos);
  if (code <= kWpGroupLast) return WpGroupProcess(r, code, pos, kWpGroupClasses[code - kWpGroupFirst]);
  if (code == kWpExtendedGroup) return WpGroupProcess(r, code, pos, WpGroupClass{});
  MessageReport(kUnknownCodeMessage);
  r.conv.stopCode = code;
  return 0;
}

namespace {

// A run of plain characters (0x20 to 0x7F) from pos, within the window and
// the range and the step budget, handled at once as WpCharWrite would handle
// each of them: one copy into the output instead of a dispatch per byte.
// Returns the length of the run, at least 1 (the byte at pos is a character).
uint32_t TextRun(WpReader& r, uint32_t pos, uint32_t to) {
  const uint8_t* data = nullptr;
  size_t n = r.input.SpanAt(pos, data);
  const uint64_t steps = r.stepsLeft + 1;  // the caller took the step of the first byte
  if (n > to - pos) n = to - pos;
  if (n > steps) n = static_cast<size_t>(steps);
  size_t run = 1;
  while (run < n && data[run] >= 0x20 && data[run] < 0x80) ++run;
  r.stepsLeft -= run - 1;
  r.position = pos + static_cast<uint32_t>(run - 1);
  if (WpSuppressed(r)) return static_cast<uint32_t>(run);
  r.conv.textSeen = 1;
  if (CurrentContext && CurrentContext->textOn) {
    OutputWrite(data, static_cast<uint16_t>(run));
    r.conv.lastChar = data[run - 1];
  }
  return static_cast<uint32_t>(run);
}

}  // namespace

void WpRangeRun(WpReader& r, uint32_t from, uint32_t to) {
  if (r.depth >= kWpRangeDepthCap) return;
  const uint32_t savedEnd = r.rangeEnd;
  const uint32_t savedPosition = r.position;
  ++r.depth;
  r.rangeEnd = to;
  uint32_t pos = from;
  while (pos < to && r.conv.stopCode == 0 && r.stepsLeft != 0) {
    --r.stepsLeft;
    uint8_t code = 0;
    if (!r.input.ByteAt(pos, code)) break;
    r.position = pos;
    const uint32_t length =
        code >= 0x20 && code < 0x80 ? TextRun(r, pos, to) : WpCodeDispatch(r, code, pos);
    // Positions wrap like the 32-bit file positions they are: a table cell
    // moves the pass back by a length that wraps around.
    pos += length;
  }
  --r.depth;
  r.rangeEnd = savedEnd;
  r.position = savedPosition;
}

uint16_t WpUnitsToTwips(uint16_t units) {
  const uint32_t twips = static_cast<uint32_t>(units) * 6u / 5u;
  return twips > 0xFFFFu ? 0xFFFFu : static_cast<uint16_t>(twips);
}

int16_t WpUnitsToTwipsSigned(int32_t units) {
  const int64_t twips = static_cast<int64_t>(units) * 6 / 5;  // truncates toward zero
  if (twips > INT16_MAX) return INT16_MAX;
  if (twips < INT16_MIN) return INT16_MIN;
  return static_cast<int16_t>(twips);
}

}  // namespace lore
