// Access requests (family 0x9): users, user groups, memberships and rights.
#include "engine/request_builder.h"
#include "engine/requests.h"

namespace lore {

using namespace detail;

// The request object holds the arguments and, after Send, the reply, so both outputs are read from
// it. On a nonzero status neither arg4 nor arg5 is written, and the caller's old values stay. The
// result goes through ResultOr, which is given the reply as well as the status, whereas
// AccessOp901 returns the bare status.
int16_t AccessOp900(uint32_t arg1, uint32_t arg2, uint16_t arg3, uint32_t* arg4, uint32_t* arg5) {
  using R = wire::AccessOp900;
  Request<R> q;
  q.Set(R::Arg1, arg1);
  q.Set(R::Arg2, arg2);
  q.Set(R::Arg3Bool, BoolWord(arg3));
  const int16_t status = q.Send();
  if (status == 0) {
    Put(arg4, q.Long(R::Arg4Out));
    Put(arg5, q.Long(R::Arg5Out));
  }
  return ResultOr(status, q);
}

int16_t AccessOp901(uint32_t arg1, uint32_t arg2, uint16_t arg3, uint32_t arg4) {
  using R = wire::AccessOp901;
  Request<R> q;
  q.Set(R::Arg1, arg1);
  q.Set(R::Arg2, arg2);
  q.Set(R::Arg3Bool, BoolWord(arg3));
  q.Set(R::Arg4, arg4);
  return q.Send();
}

int16_t AccessOp902(uint32_t arg1, uint32_t arg2, uint16_t arg3) {
  using R = wire::AccessOp902;
  Request<R> q;
  q.Set(R::Arg1, arg1);
  q.Set(R::Arg2, arg2);
  q.Set(R::Arg3Bool, BoolWord(arg3));
  return q.Send();
}

int16_t AccessOp903(uint32_t arg1, uint32_t arg2, uint16_t arg3, uint32_t arg4, uint16_t* arg5,
                    uint16_t arg6, uint32_t arg7, uint32_t arg8) {
  using R = wire::AccessOp903;
  Request<R> q;
  q.Set(R::Arg1, arg1);
  q.Set(R::Arg2, arg2);
  // Arg3Bool passes through BoolWord, while the word arg6 below is sent as it is. Keep that
  // difference when changing the 16-bit arguments.
  q.Set(R::Arg3Bool, BoolWord(arg3));
  q.Set(R::Arg4, arg4);
  // This slot works in both directions: the caller's value has to be loaded before Send, and the
  // same slot is read again afterwards. A failed request leaves the caller's word unchanged.
  q.Set(R::Arg5InOut, InValue(arg5));
  q.Set(R::Arg6, arg6);
  q.Set(R::Arg7, arg7);
  q.Set(R::Arg8, arg8);
  const int16_t status = q.Send();
  if (status == 0) Put(arg5, q.Word(R::Arg5InOut));
  return status;
}

int16_t AccessCreate(uint32_t lorebank, const char* name, uint16_t is_group, uint32_t rights) {
  using R = wire::AccessCreate;
  Request<R> q;
  q.Set(R::LorebankHandle, lorebank);
  q.SetAddress(R::Name, name);
  q.Set(R::IsGroup, BoolWord(is_group));
  q.Set(R::Rights, rights);
  return q.Send();
}

int16_t AccessOp905(uint32_t arg1, uint32_t arg2, uint16_t arg3, uint32_t arg4) {
  using R = wire::AccessOp905;
  Request<R> q;
  q.Set(R::Arg1, arg1);
  q.Set(R::Arg2, arg2);
  q.Set(R::Arg3Bool, BoolWord(arg3));
  q.Set(R::Arg4, arg4);
  return q.Send();
}

int16_t AccessMemberAdd(uint32_t lorebank, const char* name, uint16_t order,
                        const char* first_name) {
  using R = wire::AccessMemberAdd;
  Request<R> q;
  q.Set(R::LorebankHandle, lorebank);
  // Zero puts name ahead of first_name, and any other value swaps them. With name "A" and
  // first_name "B", order 0 sends A then B, and order 1 sends B then A. Both lines must test order
  // the same way, or one name would be sent twice and the other lost.
  q.SetAddress(R::FirstName, order == 0 ? name : first_name);
  q.SetAddress(R::SecondName, order == 0 ? first_name : name);
  return q.Send();
}

int16_t AccessOp907(uint32_t arg1, uint32_t arg2, uint16_t order, uint32_t arg4) {
  using R = wire::AccessOp907;
  Request<R> q;
  q.Set(R::Arg1, arg1);
  // The swap of AccessMemberAdd, applied to numbers: with arg2 = 5 and arg4 = 9, order 0 sends 5
  // then 9, and order 2 sends 9 then 5. The order value itself is not sent.
  q.Set(R::First, order == 0 ? arg2 : arg4);
  q.Set(R::Second, order == 0 ? arg4 : arg2);
  return q.Send();
}

int16_t AccessOp908(uint32_t arg1, uint32_t arg2, uint16_t arg3, uint32_t arg4, uint32_t arg5) {
  using R = wire::AccessOp908;
  Request<R> q;
  q.Set(R::Arg1, arg1);
  q.Set(R::Arg2, arg2);
  q.Set(R::Arg3Bool, BoolWord(arg3));
  q.Set(R::Arg4, arg4);
  q.Set(R::Arg5, arg5);
  return q.Send();
}

int16_t AccessUserTextSet(uint32_t lorebank, const char* user_name, const char* text) {
  using R = wire::AccessUserTextSet;
  Request<R> q;
  q.Set(R::LorebankHandle, lorebank);
  q.SetAddress(R::UserName, user_name);
  q.SetAddress(R::Text, text);
  return q.Send();
}

int16_t AccessOp90A(uint32_t arg1, uint32_t arg2, uint32_t arg3) {
  using R = wire::AccessOp90A;
  Request<R> q;
  q.Set(R::Arg1, arg1);
  q.Set(R::Arg2, arg2);
  q.Set(R::Arg3, arg3);
  // There is no output to copy, yet the reply still takes part in the result through ResultOr, as
  // in AccessOp900.
  return ResultOr(q.Send(), q);
}

}  // namespace lore
