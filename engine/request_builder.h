// Internal helpers of the request functions: a record of one request type,
// and the encodings every request shares.
#pragma once

#include <cstdint>

#include "engine/engine.h"
#include "engine/request_layout.h"

namespace lore {
namespace detail {

// The record of request R, value-initialised with its RecordSize set.
template <class R>
struct Request : EngineRequest {
  Request() { EngineRequestInit(*this, R::kLayout); }
  int16_t Send() { return EngineCall(R::kLayout.opcode, this); }
};

// Booleans travel as 1 for any non-zero value and 2 for zero.
inline uint16_t BoolWord(uint32_t v) { return v != 0 ? 1 : 2; }
// Definition kinds travel as kind + 2 and come back as the value minus 2.
inline uint16_t KindWord(int16_t kind) { return static_cast<uint16_t>(kind + 2); }
inline int16_t KindFromWord(uint16_t w) { return static_cast<int16_t>(w - 2); }

// An output written back to the caller; a null pointer receives nothing.
template <class T, class V>
inline void Put(T* out, V value) {
  if (out != nullptr) *out = static_cast<T>(value);
}
// The value an in/out pointer sends: its content, or 0 for a null pointer.
template <class T>
inline T InValue(const T* in) {
  return in != nullptr ? *in : T{0};
}
// Handle outputs read 0 after any failure: cleared before anything else.
template <class T>
inline void Clear(T* out) {
  if (out != nullptr) *out = T{0};
}
// The Result word as the request's return value.
inline int16_t ResultOr(int16_t status, const EngineRequest& r) {
  return status == 0 ? static_cast<int16_t>(r.Result()) : status;
}

// Requests whose fields are all plain 32-bit inputs named Arg1, Arg2, ...:
// each argument goes to the field of its name, wherever the record puts it.
template <class R>
int16_t SendArgs(uint32_t arg1) {
  Request<R> q;
  q.Set(R::Arg1, arg1);
  return q.Send();
}
template <class R>
int16_t SendArgs(uint32_t arg1, uint32_t arg2) {
  Request<R> q;
  q.Set(R::Arg1, arg1);
  q.Set(R::Arg2, arg2);
  return q.Send();
}
template <class R>
int16_t SendArgs(uint32_t arg1, uint32_t arg2, uint32_t arg3) {
  Request<R> q;
  q.Set(R::Arg1, arg1);
  q.Set(R::Arg2, arg2);
  q.Set(R::Arg3, arg3);
  return q.Send();
}
template <class R>
int16_t SendArgs(uint32_t arg1, uint32_t arg2, uint32_t arg3, uint32_t arg4) {
  Request<R> q;
  q.Set(R::Arg1, arg1);
  q.Set(R::Arg2, arg2);
  q.Set(R::Arg3, arg3);
  q.Set(R::Arg4, arg4);
  return q.Send();
}

}  // namespace detail
}  // namespace lore
