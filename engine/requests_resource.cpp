// Resource requests (family 0x8).
#include "engine/request_builder.h"
#include "engine/requests.h"

namespace lore {

using namespace detail;

// Takes the handle stored by ResourceCreate or ResourceOpen, not the resource id, although both
// are 32-bit numbers. The caller's copy is not reset.
int16_t ResourceClose(uint32_t handle) { return SendHandle<wire::ResourceClose>(handle); }

// Works on an id within a lorebank, such as ResourceFind returns, so the resource need not be
// opened first.
int16_t ResourceDelete(uint32_t lorebank, uint32_t id) {
  using R = wire::ResourceDelete;
  Request<R> q;
  q.Set(R::LorebankHandle, lorebank);
  q.Set(R::Id, id);
  return q.Send();
}

// The class is sent along with the name, so the lookup depends on both. *id changes only on
// success.
int16_t ResourceFind(uint32_t lorebank, const char* name, uint16_t resource_class, uint32_t* id) {
  using R = wire::ResourceFind;
  Request<R> q;
  q.Set(R::LorebankHandle, lorebank);
  q.SetAddress(R::Name, name);
  q.Set(R::Class, resource_class);
  const int16_t status = q.Send();
  if (status == 0) Put(id, q.Long(R::Id));
  return status;
}

// The length is a 32-bit value and can exceed what the 16-bit count of one ResourceRead call
// expresses. A length of 100000, for instance, needs at least two reads.
int16_t ResourceLenGet(uint32_t lorebank, uint32_t id, uint32_t* length, uint16_t* flag) {
  using R = wire::ResourceLenGet;
  Request<R> q;
  q.Set(R::LorebankHandle, lorebank);
  q.Set(R::Id, id);
  const int16_t status = q.Send();
  if (status == 0) {
    Put(length, q.Long(R::Length));
    Put(flag, q.Word(R::Flag));
  }
  return status;
}

int16_t ResourceEnum(uint32_t lorebank, const char* start, const char* pattern,
                     uint16_t resource_class, uint16_t* select, uint16_t arg6,
                     ResourceEnumProc callback, intptr_t user_data) {
  using R = wire::ResourceEnum;
  Request<R> q;
  q.Set(R::LorebankHandle, lorebank);
  q.SetAddress(R::Start, start);
  q.SetAddress(R::Pattern, pattern);
  q.Set(R::Class, resource_class);
  // The caller's selection must be set before the call, because it is sent first. The reply
  // overwrites it only when the status is zero.
  q.Set(R::Select, InValue(select));
  q.Set(R::Arg6, arg6);
  q.SetAddress(R::Callback, reinterpret_cast<const void*>(callback));
  q.SetAddress(R::UserData, reinterpret_cast<const void*>(user_data));
  const int16_t status = q.Send();
  if (status == 0) Put(select, q.Word(R::Select));
  return status;
}

int16_t ResourceOp805(uint32_t arg1, uint32_t arg2) {
  return SendArgs<wire::ResourceOp805>(arg1, arg2);
}

// The name goes through the caller's buffer, passed without a size, and arg4 is copied separately
// from the reply on success.
int16_t ResourceNameGet(uint32_t lorebank, uint32_t id, char* name_buffer, uint16_t* arg4) {
  using R = wire::ResourceNameGet;
  Request<R> q;
  q.Set(R::LorebankHandle, lorebank);
  q.Set(R::Id, id);
  q.SetAddress(R::NameBuffer, name_buffer);
  const int16_t status = q.Send();
  if (status == 0) Put(arg4, q.Word(R::Arg4Out));
  return status;
}

int16_t ResourceCreate(uint32_t lorebank, const char* name, uint16_t resource_class, uint16_t flag,
                       uint32_t* id, uint32_t* handle) {
  using R = wire::ResourceCreate;
  // Only the handle is cleared in advance. If creation fails, *handle holds the cleared value
  // while *id still has its earlier content, so the id alone cannot show whether the call worked.
  Clear(handle);
  Request<R> q;
  q.Set(R::LorebankHandle, lorebank);
  q.SetAddress(R::Name, name);
  q.Set(R::Class, resource_class);
  q.Set(R::Flag, flag);
  const int16_t status = q.Send();
  if (status == 0) {
    // A successful creation yields two numbers: the handle for ResourceWrite and ResourceClose,
    // and the id for calls such as ResourceOpen and ResourceDelete.
    Put(handle, q.Long(R::Handle));
    Put(id, q.Long(R::Id));
  }
  return status;
}

int16_t ResourceOpen(uint32_t lorebank, uint32_t id, uint16_t mode, uint32_t* arg4,
                     uint32_t* handle) {
  using R = wire::ResourceOpen;
  // As in ResourceCreate, the handle is cleared before the request, so a failed open cannot leave
  // an older handle behind. *arg4 gets no such treatment.
  Clear(handle);
  Request<R> q;
  q.Set(R::LorebankHandle, lorebank);
  q.Set(R::Id, id);
  q.Set(R::Mode, mode);
  const int16_t status = q.Send();
  if (status == 0) {
    Put(handle, q.Long(R::Handle));
    Put(arg4, q.Long(R::Arg4Out));
  }
  return status;
}

int16_t ResourceRead(uint32_t handle, void* buffer, uint16_t* count) {
  return SendCountedRead<wire::ResourceRead>(handle, buffer, count);
}

// Mixes long and word arguments, each set in its own slot. arg3 is sent unchanged here, without
// the BoolWord step used for the third argument in several access requests.
int16_t ResourceOp80A(uint32_t arg1, uint32_t arg2, uint16_t arg3, uint32_t arg4, uint16_t arg5) {
  using R = wire::ResourceOp80A;
  Request<R> q;
  q.Set(R::Arg1, arg1);
  q.Set(R::Arg2, arg2);
  q.Set(R::Arg3, arg3);
  q.Set(R::Arg4, arg4);
  q.Set(R::Arg5, arg5);
  return q.Send();
}

int16_t ResourceOp80B(uint32_t arg1, uint32_t* arg2) {
  return SendInOutLong<wire::ResourceOp80B>(arg1, arg2);
}

int16_t ResourceOp80C(uint32_t arg1, uint32_t arg2, uint32_t* arg3) {
  return SendArgsOut<wire::ResourceOp80C>(arg1, arg2, arg3);
}

// Uses the same helper as RecordWrite and has the same 16-bit length, so data longer than 65535
// has to be written in pieces.
int16_t ResourceWrite(uint32_t handle, const void* data, uint16_t length) {
  return SendDataWrite<wire::ResourceWrite>(handle, data, length);
}

}  // namespace lore
