// Record-list requests (family 0xA): the host's list of the records an
// import created or an export was given.
#include "engine/request_builder.h"
#include "engine/requests.h"

namespace lore {

using namespace detail;

// Four 32-bit arguments are forwarded by position, so a swapped pair would compile and reach the
// wrong slots.
int16_t RecordListOpA00(uint32_t arg1, uint32_t arg2, uint32_t arg3, uint32_t arg4) {
  return SendArgs<wire::RecordListOpA00>(arg1, arg2, arg3, arg4);
}

int16_t RecordListOpA01(uint32_t arg1, uint32_t arg2, uint32_t arg3) {
  return SendArgs<wire::RecordListOpA01>(arg1, arg2, arg3);
}

// The inputs are 32 bits wide but the answer is a single word, so it is read with Word. On failure
// *arg4 is left alone.
int16_t RecordListOpA02(uint32_t arg1, uint32_t arg2, uint32_t arg3, uint16_t* arg4) {
  using R = wire::RecordListOpA02;
  Request<R> q;
  q.Set(R::Arg1, arg1);
  q.Set(R::Arg2, arg2);
  q.Set(R::Arg3, arg3);
  const int16_t status = q.Send();
  if (status == 0) Put(arg4, q.Word(R::Arg4Out));
  return status;
}

int16_t RecordListOpA03(uint32_t arg1, uint32_t arg2, uint32_t arg3, uint32_t arg4, uint16_t arg5,
                        uint32_t* arg6) {
  using R = wire::RecordListOpA03;
  // The value returned through arg6 is a handle, so it is cleared before anything is sent. After a
  // failure the caller finds the cleared value, not a leftover handle.
  Clear(arg6);
  Request<R> q;
  q.Set(R::Arg1, arg1);
  q.Set(R::Arg2, arg2);
  q.Set(R::Arg3, arg3);
  q.Set(R::Arg4, arg4);
  q.Set(R::Arg5, arg5);
  const int16_t status = q.Send();
  if (status == 0) Put(arg6, q.Long(R::Arg6Handle));
  return status;
}

int16_t RecordListOpA04(uint32_t arg1, uint32_t arg2, uint32_t arg3) {
  return SendArgs<wire::RecordListOpA04>(arg1, arg2, arg3);
}

int16_t RecordListOpA05(uint32_t arg1, uint32_t arg2) {
  return SendArgs<wire::RecordListOpA05>(arg1, arg2);
}

int16_t RecordListOpA06(uint32_t arg1) { return SendArgs<wire::RecordListOpA06>(arg1); }

// The output is the last parameter and goes to SendArgsOut together with the inputs, in place of
// the explicit Send and Put used by RecordListOpA0A.
int16_t RecordListOpA07(uint32_t arg1, uint32_t arg2, uint32_t* arg3) {
  return SendArgsOut<wire::RecordListOpA07>(arg1, arg2, arg3);
}

int16_t RecordListOpA08(uint32_t arg1, uint32_t arg2, uint32_t arg3) {
  return SendArgs<wire::RecordListOpA08>(arg1, arg2, arg3);
}

// Both outputs are stored together or not at all: a nonzero status skips the two Puts. Neither is
// cleared first, so after a failure they hold whatever the caller had in them.
int16_t RecordListOpA09(uint32_t arg1, uint32_t arg2, uint32_t arg3, uint16_t arg4,
                        uint32_t* arg5, uint32_t* arg6) {
  using R = wire::RecordListOpA09;
  Request<R> q;
  q.Set(R::Arg1, arg1);
  q.Set(R::Arg2, arg2);
  q.Set(R::Arg3, arg3);
  q.Set(R::Arg4, arg4);
  const int16_t status = q.Send();
  if (status == 0) {
    Put(arg5, q.Long(R::Arg5Out));
    Put(arg6, q.Long(R::Arg6Out));
  }
  return status;
}

// Unlike RecordListOpA03, this does not clear its output before sending, so a caller that ignores
// the status could mistake an old value for the answer.
int16_t RecordListOpA0A(uint32_t arg1, uint32_t* arg2) {
  using R = wire::RecordListOpA0A;
  Request<R> q;
  q.Set(R::Arg1, arg1);
  const int16_t status = q.Send();
  if (status == 0) Put(arg2, q.Long(R::Arg2Out));
  return status;
}

// Adds by record name, and the first argument is a record-list handle, not a lorebank handle. Both
// are plain 32-bit numbers, so the compiler cannot tell them apart.
int16_t RecordListAdd(uint32_t record_list, const char* record_name) {
  using R = wire::RecordListAdd;
  Request<R> q;
  q.Set(R::RecordListHandle, record_list);
  q.SetAddress(R::RecordName, record_name);
  return q.Send();
}

// Picks an entry by its index in the list. The index is passed on without a range check here, so
// an index outside the list shows up only through the returned status. The buffer's size is not
// sent and has to be sufficient.
int16_t RecordListNameGet(uint32_t record_list, uint32_t index, char* name_buffer) {
  using R = wire::RecordListNameGet;
  Request<R> q;
  q.Set(R::RecordListHandle, record_list);
  q.Set(R::Index, index);
  q.SetAddress(R::NameBuffer, name_buffer);
  return q.Send();
}

int16_t RecordListOpA0D(uint32_t arg1, uint32_t arg2, uint32_t arg3) {
  return SendArgs<wire::RecordListOpA0D>(arg1, arg2, arg3);
}

// The two outputs differ in width: arg4 is read as a long and arg5 as a word. Each accessor has to
// match the pointer it feeds.
int16_t RecordListOpA0E(uint32_t arg1, uint32_t arg2, uint32_t arg3, uint32_t* arg4,
                        uint16_t* arg5) {
  using R = wire::RecordListOpA0E;
  Request<R> q;
  q.Set(R::Arg1, arg1);
  q.Set(R::Arg2, arg2);
  q.Set(R::Arg3, arg3);
  const int16_t status = q.Send();
  if (status == 0) {
    Put(arg4, q.Long(R::Arg4Out));
    Put(arg5, q.Word(R::Arg5Out));
  }
  return status;
}

// The output stands between the inputs in the signature. Only arguments 1, 2 and 4 are loaded, and
// the third slot is read after a successful Send.
int16_t RecordListOpA0F(uint32_t arg1, uint32_t arg2, uint32_t* arg3, uint32_t arg4) {
  using R = wire::RecordListOpA0F;
  Request<R> q;
  q.Set(R::Arg1, arg1);
  q.Set(R::Arg2, arg2);
  q.Set(R::Arg4, arg4);
  const int16_t status = q.Send();
  if (status == 0) Put(arg3, q.Long(R::Arg3Out));
  return status;
}

int16_t RecordListOpA10(uint32_t arg1, uint32_t arg2) {
  return SendArgs<wire::RecordListOpA10>(arg1, arg2);
}

// Has the same argument shape as RecordListOpA00, so the template argument is what tells the two
// requests apart.
int16_t RecordListOpA11(uint32_t arg1, uint32_t arg2, uint32_t arg3, uint32_t arg4) {
  return SendArgs<wire::RecordListOpA11>(arg1, arg2, arg3, arg4);
}

}  // namespace lore
