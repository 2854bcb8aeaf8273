// Record requests (family 0x7).
#include "engine/request_builder.h"
#include "engine/requests.h"

namespace lore {

using namespace detail;

// Takes the handle that RecordOpen or RecordNew stored. It is passed by value, so the caller's
// variable still holds the old number afterwards and must not be used again after a successful
// close.
int16_t RecordClose(uint32_t handle, uint16_t arg2) {
  using R = wire::RecordClose;
  Request<R> q;
  q.Set(R::Handle, handle);
  q.Set(R::Arg2, arg2);
  return q.Send();
}

int16_t RecordOp701(uint32_t arg1, uint32_t arg2, uint16_t arg3) {
  return SendArgs<wire::RecordOp701>(arg1, arg2, arg3);
}

// The record is named rather than opened, so no handle is needed. The id stored here on success is
// of the same sort that RecordLevelSet accepts.
int16_t RecordLevelGet(uint32_t lorebank, const char* record_name, uint32_t* level_id) {
  using R = wire::RecordLevelGet;
  Request<R> q;
  q.Set(R::LorebankHandle, lorebank);
  q.SetAddress(R::RecordName, record_name);
  const int16_t status = q.Send();
  if (status == 0) Put(level_id, q.Long(R::LevelId));
  return status;
}

int16_t RecordLevelSet(uint32_t lorebank, const char* record_name, uint32_t level_id) {
  using R = wire::RecordLevelSet;
  Request<R> q;
  q.Set(R::LorebankHandle, lorebank);
  q.SetAddress(R::RecordName, record_name);
  q.Set(R::LevelId, level_id);
  return q.Send();
}

int16_t RecordOp704(uint32_t arg1, uint32_t arg2) { return SendArgs<wire::RecordOp704>(arg1, arg2); }

int16_t RecordNew(uint32_t lorebank, const char* follow_name, uint32_t level_id, char* name_buffer,
                  uint32_t* handle) {
  using R = wire::RecordNew;
  // Clearing comes before the send, so a failed request cannot leave a handle from an earlier call
  // in the caller's variable.
  Clear(handle);
  Request<R> q;
  q.Set(R::LorebankHandle, lorebank);
  q.SetAddress(R::FollowName, follow_name);
  q.Set(R::LevelId, level_id);
  // The name buffer is passed by address without a size, while the handle is copied from the
  // reply. Only the handle has a defined state after failure.
  q.SetAddress(R::NameBuffer, name_buffer);
  const int16_t status = q.Send();
  if (status == 0) Put(handle, q.Long(R::Handle));
  return status;
}

int16_t RecordOpen(uint32_t lorebank, const char* record_name, uint16_t arg3, uint32_t* level_id,
                   uint32_t* arg5, uint32_t* handle) {
  using R = wire::RecordOpen;
  // Only the handle is cleared up front; *level_id and *arg5 keep their old contents if the
  // request fails.
  Clear(handle);
  Request<R> q;
  q.Set(R::LorebankHandle, lorebank);
  q.SetAddress(R::RecordName, record_name);
  q.Set(R::Arg3, arg3);
  const int16_t status = q.Send();
  if (status == 0) {
    Put(handle, q.Long(R::Handle));
    Put(arg5, q.Long(R::Arg5Out));
    Put(level_id, q.Long(R::LevelId));
  }
  // The outputs are already stored at this point. ResultOr receives the reply too, so this result
  // is not simply the status that RecordNew returns.
  return ResultOr(status, q);
}

int16_t RecordOp707(uint32_t arg1, uint32_t arg2, uint32_t arg3, uint32_t arg4) {
  return SendArgs<wire::RecordOp707>(arg1, arg2, arg3, arg4);
}

// Shares SendCountedRead with ResourceRead, so a change to the count handling there affects both.
// count is a pointer to a 16-bit word, which limits one call to 65535.
int16_t RecordRead(uint32_t handle, void* buffer, uint16_t* count) {
  return SendCountedRead<wire::RecordRead>(handle, buffer, count);
}

int16_t RecordOp709(uint32_t arg1, uint32_t* arg2) {
  return SendInOutLong<wire::RecordOp709>(arg1, arg2);
}

int16_t RecordOp70A(uint32_t arg1, uint32_t arg2, uint32_t* arg3) {
  return SendArgsOut<wire::RecordOp70A>(arg1, arg2, arg3);
}

// The length is 16 bits wide. Passing 70000 would arrive as 4464 (70000 - 65536), so callers must
// split longer data into several writes.
int16_t RecordWrite(uint32_t handle, const void* data, uint16_t length) {
  return SendDataWrite<wire::RecordWrite>(handle, data, length);
}

int16_t RecordOp70C(uint32_t arg1, uint32_t arg2) { return SendArgs<wire::RecordOp70C>(arg1, arg2); }

}  // namespace lore
