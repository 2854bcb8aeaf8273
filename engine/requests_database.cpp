// Lorebank requests (family 0xB) and engine requests (family 0x1).
#include "engine/request_builder.h"
#include "engine/requests.h"

namespace lore {

using namespace detail;

// The record type picks the request and the arguments follow in signature order. arg1 and arg3 are
// both 32 bits wide, so swapping them would still compile.
int16_t EngineOp100(uint32_t arg1, uint16_t arg2, uint32_t arg3) {
  return SendArgs<wire::EngineOp100>(arg1, arg2, arg3);
}

int16_t EngineOp110(uint32_t arg1) { return SendArgs<wire::EngineOp110>(arg1); }

int16_t DatabaseOpB01(uint32_t arg1, uint16_t* arg2) {
  using R = wire::DatabaseOpB01;
  Request<R> q;
  q.Set(R::Arg1, arg1);
  const int16_t status = q.Send();
  // The reply is read only on success, so after a failure the caller must not take *arg2 for an
  // answer.
  if (status == 0) Put(arg2, q.Word(R::Arg2Out));
  return status;
}

int16_t DatabaseInfoGet(uint32_t lorebank, DatabaseInfo* info) {
  using R = wire::DatabaseInfoGet;
  Request<R> q;
  q.Set(R::LorebankHandle, lorebank);
  // The request carries the address of the caller's structure and no Put follows, so info has to
  // stay valid until Send returns.
  q.SetAddress(R::Info, info);
  return q.Send();
}

int16_t DatabaseTitleSet(uint32_t lorebank, const char* title) {
  using R = wire::DatabaseTitleSet;
  Request<R> q;
  q.Set(R::LorebankHandle, lorebank);
  q.SetAddress(R::Title, title);
  return q.Send();
}

int16_t DatabaseOpB05(uint32_t arg1) { return SendArgs<wire::DatabaseOpB05>(arg1); }

int16_t DatabaseOpB06(uint32_t arg1, uint32_t arg2, uint16_t* arg3) {
  using R = wire::DatabaseOpB06;
  Request<R> q;
  q.Set(R::Arg1, arg1);
  q.Set(R::Arg2, arg2);
  const int16_t status = q.Send();
  if (status == 0) Put(arg3, q.Word(R::Arg3Out));
  return status;
}

// The counter is chosen by a 16-bit number but its value is 32 bits wide, which is why the reply
// is read with Long here and with Word in DatabaseOpB06. On failure *value keeps what it held
// before.
int16_t DatabaseCounterGet(uint32_t lorebank, uint16_t counter, uint32_t* value) {
  using R = wire::DatabaseCounterGet;
  Request<R> q;
  q.Set(R::LorebankHandle, lorebank);
  q.Set(R::Counter, counter);
  const int16_t status = q.Send();
  if (status == 0) Put(value, q.Long(R::Value));
  return status;
}

int16_t DatabaseOpB09(uint32_t arg1, uint16_t arg2, uint32_t arg3) {
  return SendArgs<wire::DatabaseOpB09>(arg1, arg2, arg3);
}

int16_t DatabaseOpB0A(uint32_t arg1) { return SendArgs<wire::DatabaseOpB0A>(arg1); }

int16_t DatabaseOpB0C(uint32_t arg1, uint32_t arg2) {
  return SendArgs<wire::DatabaseOpB0C>(arg1, arg2);
}

int16_t DatabaseOpB0D(uint32_t arg1, uint32_t arg2) {
  return SendArgs<wire::DatabaseOpB0D>(arg1, arg2);
}

}  // namespace lore
