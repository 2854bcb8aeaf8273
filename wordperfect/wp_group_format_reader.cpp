#include "wordperfect/wp_group_format_reader.h"

#include "wordperfect/wp_group_dispatch.h"
#include "wordperfect/wp_group_tables.h"

namespace lore {

namespace {

uint32_t Position32(uint64_t pos) {
  return pos > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(pos);
}

}  // namespace

WpGroupState& WpReaderGroupEnv::Groups() { return r_.conv.groups; }

ParaFormat& WpReaderGroupEnv::BoxDefault(size_t kind) {
  return r_.conv.boxDefaults[kind < kWpBoxKinds ? kind : 0];
}

uint64_t WpReaderGroupEnv::Dispatch(uint64_t pos) {
  uint8_t code = 0;
  if (r_.stepsLeft == 0 || !r_.input.ByteAt(pos, code)) return pos;
  --r_.stepsLeft;
  const uint32_t at = Position32(pos);
  const uint32_t saved = r_.position;
  r_.position = at;
  const uint32_t length = WpCodeDispatch(r_, code, at);
  r_.position = saved;
  return static_cast<uint32_t>(at + length);
}

void WpReaderGroupEnv::RunRange(uint64_t from, uint64_t to, EmbedHook after, void* data) {
  const uint32_t start = Position32(from);
  const uint32_t end = Position32(to);
  if (!after) {
    WpRangeRun(r_, start, end);
    return;
  }
  if (r_.depth >= kWpRangeDepthCap) return;
  const uint32_t savedEnd = r_.rangeEnd;
  const uint32_t savedPosition = r_.position;
  ++r_.depth;
  r_.rangeEnd = end;
  uint32_t pos = start;
  while (pos < end && r_.conv.stopCode == 0 && r_.stepsLeft != 0) {
    --r_.stepsLeft;
    uint8_t code = 0;
    if (!r_.input.ByteAt(pos, code)) break;
    r_.position = pos;
    // A length of 0 comes with the stop code, or from a table code that
    // moves the pass to where it stands (the table's state has moved on).
    const uint32_t length = WpCodeDispatch(r_, code, pos);
    after(*this, data);
    pos += length;
  }
  --r_.depth;
  r_.rangeEnd = savedEnd;
  r_.position = savedPosition;
}

void WpGroupsBody(WpReader& r, WpGroup& g) {
  WpReaderGroupEnv env(r);
  WpGroupCall call;
  call.code = g.code;
  call.sub = g.subfunction;
  call.length = g.length;
  call.start = g.pos;
  call.next = static_cast<uint64_t>(g.pos) + g.consumed;
  WpGroupBodyRun(env, call);
  // A body that moves the pass: the length from the code byte, wrapping for
  // a move back.
  WpGroupLengthSet(g, static_cast<uint32_t>(call.next - g.pos));
}

uint32_t WpTableLineEnd(WpReader& r, uint32_t lineEnd) {
  WpReaderGroupEnv env(r);
  const uint64_t next = WpTableCellLineEnd(env, lineEnd);
  return static_cast<uint32_t>(next - (static_cast<uint64_t>(lineEnd) - 1));
}

}  // namespace lore
