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

// The shapes that several families share, field names and all.

// Two 32-bit inputs, one 32-bit output written back on success
// (RecordOp70A, ResourceOp80C, RecordListOpA07).
template <class R>
int16_t SendArgsOut(uint32_t arg1, uint32_t arg2, uint32_t* arg3) {
  Request<R> q;
  q.Set(R::Arg1, arg1);
  q.Set(R::Arg2, arg2);
  const int16_t status = q.Send();
  if (status == 0) Put(arg3, q.Long(R::Arg3Out));
  return status;
}

// One 32-bit input and one 32-bit in/out value (RecordOp709, ResourceOp80B).
template <class R>
int16_t SendInOutLong(uint32_t arg1, uint32_t* arg2) {
  Request<R> q;
  q.Set(R::Arg1, arg1);
  q.Set(R::Arg2, InValue(arg2));
  const int16_t status = q.Send();
  if (status == 0) Put(arg2, q.Long(R::Arg2));
  return status;
}

// A read into the caller's buffer: the count goes in as the size wanted and
// comes back, on success only, as the bytes delivered (RecordRead,
// ResourceRead).
template <class R>
int16_t SendCountedRead(uint32_t handle, void* buffer, uint16_t* count) {
  Request<R> q;
  q.Set(R::Handle, handle);
  q.SetAddress(R::Buffer, buffer);
  q.Set(R::Count, InValue(count));
  const int16_t status = q.Send();
  if (status == 0) Put(count, q.Word(R::Count));
  return status;
}

// Data appended to an open record or resource (RecordWrite, ResourceWrite).
template <class R>
int16_t SendDataWrite(uint32_t handle, const void* data, uint16_t length) {
  Request<R> q;
  q.Set(R::Handle, handle);
  q.SetAddress(R::Data, data);
  q.Set(R::Length, length);
  return q.Send();
}

// A handle and nothing else (WorkBufferFree, WorkBufferUnlock,
// ResourceClose); the field's width decides how much of it travels.
template <class R>
int16_t SendHandle(uint32_t handle) {
  Request<R> q;
  q.Set(R::Handle, handle);
  return q.Send();
}

}  // namespace detail
}  // namespace lore
