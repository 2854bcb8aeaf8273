#include "wordperfect/wp_group_env.h"

namespace lore {

namespace {

// Keeps the nesting count of embedded texts balanced on every path.
class EmbedGuard {
 public:
  explicit EmbedGuard(WpGroupState& s) : s_(s), ok_(s.embedDepth < kWpEmbedDepthMax) {
    if (ok_) ++s_.embedDepth;
  }
  ~EmbedGuard() {
    if (ok_) --s_.embedDepth;
  }
  bool ok() const { return ok_; }

 private:
  WpGroupState& s_;
  bool ok_;
};

}  // namespace

uint16_t WpTwipsU16(int32_t twips) {
  if (twips < 0) return 0;
  return twips > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(twips);
}

int16_t WpTwipsS16(int32_t twips) {
  if (twips > 32767) return 32767;
  if (twips < -32768) return -32768;
  return static_cast<int16_t>(twips);
}

uint8_t WpShadeFromPercent(uint32_t percent) {
  const uint32_t p = percent > 100 ? 100 : percent;
  return static_cast<uint8_t>((25500 - p * 255) / 100);
}

uint16_t WpFontPointsGet(WpGroupEnv& env, uint8_t fontNumber) {
  const uint8_t points = env.Fonts().sizes[fontNumber];
  return points ? points : kWpDefaultPointSize;
}

void WpTextWrite(WpGroupEnv& env, const char* text) {
  StreamWriter& w = env.Stream();
  for (const char* p = text; *p; ++p) {
    const auto b = static_cast<uint8_t>(*p);
    if (b >= 32) w.StreamByteWrite(b);
  }
}

void WpEmbeddedRun(WpGroupEnv& env, uint64_t from, uint64_t to, WpEmbedHook after, void* data) {
  env.RunRange(from, to, after, data);
}

void WpGroupEnv::RunRange(uint64_t from, uint64_t to, EmbedHook after, void* data) {
  WpGroupEnv& env = *this;
  EmbedGuard guard(env.Groups());
  if (!guard.ok()) return;
  const uint64_t end = to < env.Input().size() ? to : env.Input().size();
  // Table codes may move the pass back to a cell's next line; the table
  // keeps its own budget of such jumps, and this one bounds the run as a
  // whole.
  uint64_t budget = (end > from ? end - from : 0) * 64 + 1024;
  uint64_t pos = from;
  while (pos < end && budget-- > 0) {
    const uint64_t next = env.Dispatch(pos);
    if (env.Stopped() || next == pos) break;
    if (after) after(env, data);
    pos = next;
  }
}

}  // namespace lore
