// Record-group requests (family 0x5) and level requests (family 0x6).
#include "engine/request_builder.h"
#include "engine/requests.h"

namespace lore {

using namespace detail;


// --- Record groups --------------------------------------------------------------

int16_t RecordGroupEnum(uint32_t record_list, uint32_t index, GroupEnumProc callback,
                        intptr_t user_data) {
  using R = wire::RecordGroupEnum;
  Request<R> q;
  q.Set(R::RecordListHandle, record_list);
  q.Set(R::Index, index);
  q.SetAddress(R::Callback, reinterpret_cast<const void*>(callback));
  q.SetAddress(R::UserData, reinterpret_cast<const void*>(user_data));
  return q.Send();
}

// The group is given by number and the record by name. GroupFind and GroupCreate deliver such a
// group id, so one of them normally comes first.
int16_t RecordGroupAdd(uint32_t lorebank, uint32_t group_id, const char* record_name) {
  using R = wire::RecordGroupAdd;
  Request<R> q;
  q.Set(R::LorebankHandle, lorebank);
  q.Set(R::GroupId, group_id);
  q.SetAddress(R::RecordName, record_name);
  return q.Send();
}

// The three arguments are 32 bits wide and are forwarded by position, so their order must match
// the record.
int16_t RecordGroupOp502(uint32_t arg1, uint32_t arg2, uint32_t arg3) {
  return SendArgs<wire::RecordGroupOp502>(arg1, arg2, arg3);
}
int16_t RecordGroupOp503(uint32_t arg1, uint32_t arg2, uint32_t arg3, uint32_t arg4) {
  return SendArgs<wire::RecordGroupOp503>(arg1, arg2, arg3, arg4);
}
int16_t RecordGroupOp504(uint32_t arg1, uint32_t arg2, uint32_t arg3, uint32_t arg4) {
  return SendArgs<wire::RecordGroupOp504>(arg1, arg2, arg3, arg4);
}
int16_t RecordGroupOp505(uint32_t arg1, uint32_t arg2) {
  return SendArgs<wire::RecordGroupOp505>(arg1, arg2);
}

// --- Levels -------------------------------------------------------------------------

int16_t LevelOp600(uint32_t arg1, uint32_t arg2) { return SendArgs<wire::LevelOp600>(arg1, arg2); }

// Turns a level name into the id that LevelNameGet and RecordLevelSet take. *id is written only on
// success, so check the status before passing it on.
int16_t LevelFind(uint32_t lorebank, const char* name, uint32_t* id) {
  using R = wire::LevelFind;
  Request<R> q;
  q.Set(R::LorebankHandle, lorebank);
  q.SetAddress(R::Name, name);
  const int16_t status = q.Send();
  if (status == 0) Put(id, q.Long(R::Id));
  return status;
}

// Follows the same course as FieldEnum but has no kind or subtype to send. The callback and
// user_data go along in the request, and user_data must remain usable until Send returns.
int16_t LevelEnum(uint32_t lorebank, const char* start, const char* pattern, uint16_t* select,
                  uint16_t arg5, LevelEnumProc callback, intptr_t user_data) {
  using R = wire::LevelEnum;
  Request<R> q;
  q.Set(R::LorebankHandle, lorebank);
  q.SetAddress(R::Start, start);
  q.SetAddress(R::Pattern, pattern);
  // The selection word goes out with its current value, so the caller has to initialise it. The
  // store after Send replaces it only when the status is zero.
  q.Set(R::Select, InValue(select));
  q.Set(R::Arg5, arg5);
  q.SetAddress(R::Callback, reinterpret_cast<const void*>(callback));
  q.SetAddress(R::UserData, reinterpret_cast<const void*>(user_data));
  const int16_t status = q.Send();
  if (status == 0) Put(select, q.Word(R::Select));
  return status;
}

int16_t LevelOp603(uint32_t arg1, uint32_t arg2) { return SendArgs<wire::LevelOp603>(arg1, arg2); }

int16_t LevelNameGet(uint32_t lorebank, uint32_t level_id, char* name_buffer) {
  using R = wire::LevelNameGet;
  Request<R> q;
  q.Set(R::LorebankHandle, lorebank);
  // Only the buffer's address is sent, with no length, so the caller must have made it large
  // enough. Nothing is copied after Send, and the status alone tells whether the name can be used.
  q.SetAddress(R::NameBuffer, name_buffer);
  q.Set(R::Id, level_id);
  return q.Send();
}

// previous_id is an input passed by value and id is an output. Since the value is taken before the
// reply is stored, a caller may pass the same variable for both, for instance to create a chain of
// levels. A failed call then leaves the earlier id in place.
int16_t LevelCreate(uint32_t lorebank, const char* name, uint32_t previous_id, uint32_t* id) {
  using R = wire::LevelCreate;
  Request<R> q;
  q.Set(R::LorebankHandle, lorebank);
  q.SetAddress(R::Name, name);
  q.Set(R::PreviousId, previous_id);
  const int16_t status = q.Send();
  if (status == 0) Put(id, q.Long(R::Id));
  return status;
}

int16_t LevelOp606(uint32_t arg1, uint32_t arg2, uint32_t arg3) {
  return SendArgs<wire::LevelOp606>(arg1, arg2, arg3);
}

}  // namespace lore
