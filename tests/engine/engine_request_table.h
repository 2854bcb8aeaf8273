// The request tables of the engine tests: for every request function, the
// record the engine must receive, and for every request with outputs, where
// the outputs come from. Offsets are written out by hand from the protocol
// (addresses 8 bytes wide) so that the tables check the layout description
// rather than restate it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace lore_test {

// Distinct argument values: a wrong field position shows as a wrong value.
constexpr uint32_t L1 = 0x11111101, L2 = 0x22222202, L3 = 0x33333303, L4 = 0x44444404;
constexpr uint32_t L5 = 0x55555505, L6 = 0x66666606, L7 = 0x77777707, L8 = 0x88888808;
constexpr uint16_t W2 = 0xB202, W3 = 0xB303, W4 = 0xB404, W5 = 0xB505, W6 = 0xB606, W7 = 0xB707;

// One field of a received record. 'W', 'L': a value; 'A': an address whose
// 64 bits are `value`; 'S': a non-null address of a text equal to `text`.
struct Expect {
  size_t offset;
  char kind;
  uint64_t value;
  const char* text = nullptr;
};

struct RequestRow {
  const char* name;
  uint16_t opcode;
  size_t size;  // RecordSize
  std::function<int16_t()> send;
  std::vector<Expect> fields;  // every other byte after the header is 0
};

const std::vector<RequestRow>& RequestRows();

// The caller's output variables of one call.
struct Outs {
  uint16_t w0, w1;
  uint32_t l0, l1, l2;
  int16_t k0;
};
enum class Slot { W0, W1, Long0, Long1, Long2, K0 };

struct OutSpec {
  size_t offset;        // where the engine leaves the value
  char kind;            // 'W' or 'L'
  Slot slot;            // which caller variable receives it
  bool handle = false;  // cleared before the request
  bool inout = false;   // also sent: a null pointer sends 0
};

struct OutRow {
  const char* name;
  uint16_t opcode;
  // Calls the request with the variables of `outs`, or with null output
  // pointers when `outs` is null.
  std::function<int16_t(Outs*)> send;
  std::vector<OutSpec> outs;
};

const std::vector<OutRow>& OutRows();

}  // namespace lore_test
