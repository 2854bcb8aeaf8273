// Work-buffer requests (family 0x0).
#include "engine/request_builder.h"
#include "engine/requests.h"

namespace lore {

using namespace detail;

int16_t WorkBufferAlloc(uint16_t* handle) {
  using R = wire::WorkBufferAlloc;
  // Done before the send, so that after a failed request the caller sees the cleared handle and
  // not an old one.
  Clear(handle);
  Request<R> q;
  const int16_t status = q.Send();
  if (status == 0) Put(handle, q.Word(R::Handle));
  return status;
}

int16_t WorkBufferFree(uint16_t handle) { return SendHandle<wire::WorkBufferFree>(handle); }

int16_t WorkBufferLock(uint16_t handle, void** buffer) {
  using R = wire::WorkBufferLock;
  Request<R> q;
  q.Set(R::Handle, handle);
  const int16_t status = q.Send();
  // Only status 0 carries an address; on any other status the caller's pointer keeps what it held.
  if (status == 0) Put(buffer, q.Address(R::Buffer));
  return status;
}

int16_t WorkBufferUnlock(uint16_t handle) { return SendHandle<wire::WorkBufferUnlock>(handle); }

}  // namespace lore
