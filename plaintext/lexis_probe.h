// A look ahead through the reader that leaves no trace: the read position,
// the consumed count, the end-of-source mark and the parse error are put
// back when the probe ends, and the blank-line test changes no text state
// meanwhile.
#pragma once

#include "plaintext/lexis_state.h"

namespace lore::lexis {

class Probe {
 public:
  explicit Probe(Conversion& c)
      : c_(c),
        pos_(c.in.pos),
        consumed_(c.in.consumed),
        end_(c.in.endOfSource),
        error_(c.parseError),
        state_(c.parseState) {
    c.parseState = ParseState::kProbing;
  }
  ~Probe() {
    c_.in.pos = pos_;
    c_.in.consumed = consumed_;
    c_.in.endOfSource = end_;
    c_.parseError = error_;
    c_.parseState = state_;
  }
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;

 private:
  Conversion& c_;
  uint32_t pos_;
  uint32_t consumed_;
  bool end_;
  int16_t error_;
  ParseState state_;
};

}  // namespace lore::lexis
