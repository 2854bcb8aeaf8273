// Definition requests (family 0x4): fields, highlighters, the anonymous
// definitions of notes, popups, jump destinations and bookmarks, and record
// groups, which are definitions of kind -1.
#include "engine/request_builder.h"
#include "engine/requests.h"

namespace lore {

using namespace detail;

namespace {
// The text that stands for a missing one.
const char kEmptyText[] = "";
}  // namespace

int16_t FieldOp400(uint32_t arg1, uint32_t arg2) { return SendArgs<wire::FieldOp400>(arg1, arg2); }

// Looks up a definition by name and kind together. GroupFind relies on this by fixing the kind to
// kKindGroup, so a change here also affects group lookups. *id is written only when the status is
// zero.
int16_t FieldFind(uint32_t lorebank, const char* name, int16_t kind, uint32_t* id) {
  using R = wire::FieldFind;
  Request<R> q;
  q.Set(R::LorebankHandle, lorebank);
  q.SetAddress(R::Name, name);
  // Kinds are signed in this interface (groups are -1) but travel as words, so they go through
  // KindWord on the way out and KindFromWord on the way back.
  q.Set(R::Kind, KindWord(kind));
  const int16_t status = q.Send();
  if (status == 0) Put(id, q.Long(R::Id));
  return status;
}

// The results arrive by two routes: the text buffer is handed over by address, while the two
// attributes are copied out of the reply after success. No buffer size is sent, so the caller has
// to provide enough room.
int16_t FieldAttrGet(uint32_t lorebank, uint32_t id, uint16_t* attribute1, uint16_t* attribute2,
                     char* text_buffer) {
  using R = wire::FieldAttrGet;
  Request<R> q;
  q.Set(R::LorebankHandle, lorebank);
  q.Set(R::Id, id);
  q.SetAddress(R::TextBuffer, text_buffer);
  const int16_t status = q.Send();
  if (status == 0) {
    Put(attribute1, q.Word(R::Attribute1));
    Put(attribute2, q.Word(R::Attribute2));
  }
  return status;
}

// The callback and user_data travel inside the request, so whatever user_data refers to must stay
// valid until Send returns. GroupEnum calls this with a fixed kind and a subtype of 0.
int16_t FieldEnum(uint32_t lorebank, const char* start, const char* pattern, int16_t kind,
                  uint16_t subtype, uint16_t* select, uint16_t arg7, FieldEnumProc callback,
                  intptr_t user_data) {
  using R = wire::FieldEnum;
  Request<R> q;
  q.Set(R::LorebankHandle, lorebank);
  q.SetAddress(R::Start, start);
  q.SetAddress(R::Pattern, pattern);
  // The parameters come as kind, then subtype, the reverse of the order here. Both are 16-bit
  // integers, so a mix-up at a call site would compile without an error.
  q.Set(R::Subtype, subtype);
  q.Set(R::Kind, KindWord(kind));
  // Select is sent and received in one slot. Its input must be loaded before Send, and the updated
  // word is stored only on success, so a failed enumeration leaves the caller's selection as it
  // was.
  q.Set(R::Select, InValue(select));
  q.Set(R::Arg7, arg7);
  q.SetAddress(R::Callback, reinterpret_cast<const void*>(callback));
  q.SetAddress(R::UserData, reinterpret_cast<const void*>(user_data));
  const int16_t status = q.Send();
  if (status == 0) Put(select, q.Word(R::Select));
  return status;
}

int16_t FieldOp404(uint32_t arg1, uint32_t arg2) { return SendArgs<wire::FieldOp404>(arg1, arg2); }

int16_t FieldInfoGet(uint32_t lorebank, uint32_t id, char* name_buffer, int16_t* kind) {
  using R = wire::FieldInfoGet;
  Request<R> q;
  q.Set(R::LorebankHandle, lorebank);
  q.Set(R::Id, id);
  q.SetAddress(R::NameBuffer, name_buffer);
  const int16_t status = q.Send();
  // Kind is purely an output here and is not set before Send. It needs KindFromWord so that the
  // caller gets a signed kind back, comparable with kKindGroup.
  if (status == 0) Put(kind, KindFromWord(q.Word(R::Kind)));
  return status;
}

int16_t FieldCreate(uint32_t lorebank, const char* name, int16_t kind, uint16_t attribute1,
                    uint16_t attribute2, const char* text, uint32_t* id) {
  using R = wire::FieldCreate;
  Request<R> q;
  q.Set(R::LorebankHandle, lorebank);
  q.SetAddress(R::Name, name);
  q.Set(R::Kind, KindWord(kind));
  q.Set(R::Attribute1, attribute1);
  q.Set(R::Attribute2, attribute2);
  // A null text is replaced by kEmptyText, so the request carries a non-null address. The array
  // has static lifetime and therefore outlasts the send.
  q.SetAddress(R::Text, text != nullptr ? text : kEmptyText);
  const int16_t status = q.Send();
  if (status == 0) Put(id, q.Long(R::Id));
  return status;
}

int16_t FieldOp407(uint32_t arg1, uint32_t arg2, uint32_t arg3) {
  return SendArgs<wire::FieldOp407>(arg1, arg2, arg3);
}

int16_t FieldOp408(uint32_t arg1, uint32_t arg2, int16_t arg3, uint32_t arg4, int16_t arg5) {
  using R = wire::FieldOp408;
  Request<R> q;
  q.Set(R::Arg1, arg1);
  q.Set(R::Arg2, arg2);
  // Two separate kinds are sent, one after arg2 and one after arg4, and each needs the KindWord
  // conversion. GroupOp408 fills the same two places with kKindGroup.
  q.Set(R::Arg3Kind, KindWord(arg3));
  q.Set(R::Arg4, arg4);
  q.Set(R::Arg5Kind, KindWord(arg5));
  return q.Send();
}

namespace {
// 0x409 and 0x40A share one record and differ in where arguments 2 to 4 go.
template <class R>
int16_t FieldOp409Shape(uint32_t arg1, uint32_t l16, uint32_t l22, uint32_t l26, uint16_t* arg5,
                        uint16_t arg6, uint32_t arg7, uint32_t arg8) {
  // The slot names are common to both record types, which lets one body serve the two requests.
  // The callers decide what goes into L16, L22 and L26; the remaining arguments keep their places.
  Request<R> q;
  q.Set(R::L12, arg1);
  q.Set(R::L16, l16);
  q.Set(R::L22, l22);
  q.Set(R::L26, l26);
  // W30 is loaded from the caller's word before Send and copied back to it only after success.
  q.Set(R::W30, InValue(arg5));
  q.Set(R::W32, arg6);
  q.Set(R::L34, arg7);
  q.Set(R::L38, arg8);
  const int16_t status = q.Send();
  if (status == 0) Put(arg5, q.Word(R::W30));
  return status;
}
}  // namespace

int16_t FieldOp409(uint32_t arg1, uint32_t arg2, uint32_t arg3, uint32_t arg4, uint16_t* arg5,
                   uint16_t arg6, uint32_t arg7, uint32_t arg8) {
  return FieldOp409Shape<wire::FieldOp409>(arg1, arg2, arg3, arg4, arg5, arg6, arg7, arg8);
}

int16_t FieldOp40A(uint32_t arg1, uint32_t arg2, uint32_t arg3, uint32_t arg4, uint16_t* arg5,
                   uint16_t arg6, uint32_t arg7, uint32_t arg8) {
  // The middle arguments are rotated: arg4 moves to the front, and arg2 and arg3 shift back one
  // place. With arg2 = 2, arg3 = 3 and arg4 = 4, L16 gets 4, L22 gets 2 and L26 gets 3, where
  // FieldOp409 would send 2, 3, 4. All three are 32-bit, so the compiler cannot catch a wrong
  // order.
  return FieldOp409Shape<wire::FieldOp40A>(arg1, arg4, arg2, arg3, arg5, arg6, arg7, arg8);
}

int16_t FieldOp40B(uint32_t arg1, uint32_t arg2, uint32_t arg3, uint32_t arg4) {
  return SendArgs<wire::FieldOp40B>(arg1, arg2, arg3, arg4);
}

int16_t FieldOp40C(uint32_t arg1, uint32_t arg2, uint32_t arg3) {
  return SendArgs<wire::FieldOp40C>(arg1, arg2, arg3);
}

// --- Groups -------------------------------------------------------------------

int16_t GroupFind(uint32_t lorebank, const char* name, uint32_t* id) {
  return FieldFind(lorebank, name, kKindGroup, id);
}

int16_t GroupEnum(uint32_t lorebank, const char* start, const char* pattern, uint16_t* select,
                  uint16_t arg5, FieldEnumProc callback, intptr_t user_data) {
  return FieldEnum(lorebank, start, pattern, kKindGroup, 0, select, arg5, callback, user_data);
}

// This does not forward to FieldInfoGet: it has its own record, in which the kind is an input. The
// name comes through the caller's buffer, whose size is not sent.
int16_t GroupNameGet(uint32_t lorebank, uint32_t id, char* name_buffer) {
  using R = wire::GroupNameGet;
  Request<R> q;
  q.Set(R::LorebankHandle, lorebank);
  q.Set(R::Id, id);
  q.SetAddress(R::NameBuffer, name_buffer);
  q.Set(R::Kind, KindWord(kKindGroup));  // nothing is read back
  return q.Send();
}

int16_t GroupCreate(uint32_t lorebank, const char* name, uint32_t* id) {
  // Groups are created with both attributes 0 and kEmptyText as text, the same text FieldCreate
  // would substitute for null.
  return FieldCreate(lorebank, name, kKindGroup, 0, 0, kEmptyText, id);
}

// Takes three arguments but fills five slots. GroupOp408(1, 2, 3) places its values as
// FieldOp408(1, 2, kKindGroup, 3, kKindGroup) would, so arg3 lands in Arg4 rather than in the
// third slot.
int16_t GroupOp408(uint32_t arg1, uint32_t arg2, uint32_t arg3) {
  using R = wire::GroupOp408;
  Request<R> q;
  q.Set(R::Arg1, arg1);
  q.Set(R::Arg2, arg2);
  q.Set(R::Arg3Kind, KindWord(kKindGroup));
  q.Set(R::Arg4, arg3);
  q.Set(R::Arg5Kind, KindWord(kKindGroup));
  return q.Send();
}

}  // namespace lore
