// Definitions (family 0x4, groups included), record groups (0x5) and
// levels (0x6). Enumerations take a snapshot first and then call the
// filter's callback once per item, on the caller's stack: a callback may
// send requests of its own.
#include "host/engine/request_context.h"

namespace lore::host {
namespace {

using wire::FieldAttrGet;
using wire::FieldCreate;
using wire::FieldEnum;
using wire::FieldFind;
using wire::FieldInfoGet;
using wire::LevelCreate;
using wire::LevelEnum;
using wire::LevelFind;
using wire::LevelNameGet;
using wire::RecordGroupAdd;
using wire::RecordGroupEnum;

// Both limits, the general one for reading a text and the tighter one for names, come back as
// kStatusTooLong. A null address passes as the empty name, leaving the store to decide about it.
int16_t NameRead(RequestContext& r, size_t field, std::string& name) {
  if (!r.Text(field, name) || name.size() > kNameMax) return kStatusTooLong;
  return kStatusOk;
}

int16_t Find(RequestContext& r) {
  Lorebank* store = r.StoreOf(FieldFind::LorebankHandle);
  if (store == nullptr) return kStatusNoSuchHandle;
  std::string name;
  int16_t status = NameRead(r, FieldFind::Name, name);
  if (status != kStatusOk) return status;
  uint32_t id = 0;
  // Negative kinds fit the unsigned field thanks to the offset: a wire value of 1 arrives here as
  // kind -1, and 3 as kind 1.
  status = store->DefinitionFind(KindFromWire(r.W(FieldFind::Kind)), name, id);
  // The id field is written only on success, so after a failure the caller still finds its own old
  // value there.
  if (status == kStatusOk) r.Store(FieldFind::Id, id);
  return status;
}

int16_t AttrGet(RequestContext& r) {
  Lorebank* store = r.StoreOf(FieldAttrGet::LorebankHandle);
  if (store == nullptr) return kStatusNoSuchHandle;
  DefinitionView d;
  int16_t status = store->DefinitionGet(r.L(FieldAttrGet::Id), d);
  if (status != kStatusOk) return status;
  void* buffer = r.Address(FieldAttrGet::TextBuffer);
  // The text is optional: with a null buffer the caller gets just the two attributes. A text that
  // does not fit ends the request before either attribute is stored.
  if (buffer != nullptr) {
    status = TextToBuffer(d.text, buffer, kTextBufferSize);
    if (status != kStatusOk) return status;
  }
  r.Store(FieldAttrGet::Attribute1, d.attribute1);
  r.Store(FieldAttrGet::Attribute2, d.attribute2);
  return kStatusOk;
}

int16_t InfoGet(RequestContext& r) {
  Lorebank* store = r.StoreOf(FieldInfoGet::LorebankHandle);
  if (store == nullptr) return kStatusNoSuchHandle;
  DefinitionView d;
  int16_t status = store->DefinitionGet(r.L(FieldInfoGet::Id), d);
  if (status != kStatusOk) return status;
  // A null name buffer asks only for the kind.
  void* buffer = r.Address(FieldInfoGet::NameBuffer);
  if (buffer != nullptr) {
    status = TextToBuffer(d.name, buffer, kTextBufferSize);
    if (status != kStatusOk) return status;
  }
  // Stored last, so a name that does not fit leaves the kind field unchanged as well.
  r.Store(FieldInfoGet::Kind, KindToWire(d.kind));
  return kStatusOk;
}

int16_t Create(RequestContext& r) {
  Lorebank* store = r.StoreOf(FieldCreate::LorebankHandle);
  if (store == nullptr) return kStatusNoSuchHandle;
  std::string name, text;
  int16_t status = NameRead(r, FieldCreate::Name, name);
  if (status != kStatusOk) return status;
  // The text goes through the same reader as the name and so has the same length limit. Both are
  // checked before the store is called, which means a refused request creates no definition.
  status = NameRead(r, FieldCreate::Text, text);
  if (status != kStatusOk) return status;
  uint32_t id = 0;
  status = store->DefinitionCreate(KindFromWire(r.W(FieldCreate::Kind)), name,
                                   r.W(FieldCreate::Attribute1), r.W(FieldCreate::Attribute2),
                                   text, id);
  if (status == kStatusOk) r.Store(FieldCreate::Id, id);
  return status;
}

int16_t Enumerate(RequestContext& r) {
  Lorebank* store = r.StoreOf(FieldEnum::LorebankHandle);
  if (store == nullptr) return kStatusNoSuchHandle;
  auto callback = reinterpret_cast<FieldEnumProc>(r.Address(FieldEnum::Callback));
  if (callback == nullptr) return kStatusBadArgument;
  std::string pattern;
  if (!r.Text(FieldEnum::Pattern, pattern)) return kStatusTooLong;
  int16_t kind = KindFromWire(r.W(FieldEnum::Kind));
  // Kind 0, a wire value of 2, is not accepted for enumeration; the check comes before the store
  // is asked.
  if (kind == 0) return kStatusBadArgument;
  // Read before the first callback, so the loop no longer depends on the request record while the
  // caller's code runs.
  const intptr_t userData = reinterpret_cast<intptr_t>(r.Address(FieldEnum::UserData));
  // The loop walks this private copy. Definitions that a callback creates do not show up in the
  // running enumeration and cannot disturb its iterator.
  std::vector<DefinitionView> snapshot;
  int16_t status = store->Definitions(kind, r.W(FieldEnum::Subtype), snapshot);
  if (status != kStatusOk) return status;
  for (const DefinitionView& d : snapshot) {
    if (!PatternMatches(pattern, d.name)) continue;
    // string::copy adds no terminator, so the zero fill supplies it. The buffer is made anew for
    // each item, so a callback that changes it does not affect the next name.
    char name[kTextBufferSize] = {};
    d.name.copy(name, kNameMax);
    // A non-zero answer ends the enumeration.
    if (callback(name, static_cast<uint16_t>(d.kind), d.id, 0, userData) != 0) break;
  }
  return kStatusOk;
}

int16_t GroupEnumerate(RequestContext& r) {
  const uint32_t list = r.L(RecordGroupEnum::RecordListHandle);
  // HostOf gives 0 for an unknown list, so one comparison rejects both unknown and foreign lists.
  // This relies on no connection having host 0.
  if (r.engine.lists().HostOf(list) != r.conn.host) return kStatusNoSuchHandle;
  // Counts from 0 in the order the names were added, and selects the one record whose groups are
  // listed.
  uint32_t index = r.L(RecordGroupEnum::Index);
  std::string record;
  if (r.engine.lists().NameAt(list, index, record) != kStatusOk) return kStatusNoSuchHandle;
  auto callback = reinterpret_cast<GroupEnumProc>(r.Address(RecordGroupEnum::Callback));
  if (callback == nullptr) return kStatusBadArgument;
  // This request works on the connection's own current lorebank, unlike the others here, which
  // take the handle from a field.
  Lorebank* store = r.engine.StoreFor(r.conn, r.conn.bank);
  if (store == nullptr) return kStatusNoSuchHandle;
  std::vector<DefinitionView> groups;
  // The groups are copied out before any callback runs, for the same reason as in Enumerate.
  int16_t status = store->RecordGroups(record, groups);
  if (status != kStatusOk) return status;
  const intptr_t userData = reinterpret_cast<intptr_t>(r.Address(RecordGroupEnum::UserData));
  for (const DefinitionView& g : groups) {
    char name[kTextBufferSize] = {};
    g.name.copy(name, kNameMax);
    if (callback(name, g.id, userData) != 0) break;
  }
  return kStatusOk;
}

int16_t GroupAdd(RequestContext& r) {
  Lorebank* store = r.StoreOf(RecordGroupAdd::LorebankHandle);
  if (store == nullptr) return kStatusNoSuchHandle;
  std::string record;
  bool wasNull = false;
  // Record names have their own limit, so NameRead, which applies the one for definition names, is
  // not used.
  if (!r.Text(RecordGroupAdd::RecordName, record, &wasNull) || record.size() > kRecordNameMax) {
    return kStatusTooLong;
  }
  // A null address has already passed the length check as an empty text; only the flag shows that
  // no name was given.
  if (wasNull) return kStatusBadArgument;
  return store->RecordGroupAdd(record, r.L(RecordGroupAdd::GroupId));
}

int16_t LevelFindRequest(RequestContext& r) {
  Lorebank* store = r.StoreOf(LevelFind::LorebankHandle);
  if (store == nullptr) return kStatusNoSuchHandle;
  std::string name;
  // Level names share the length limit of definition names.
  int16_t status = NameRead(r, LevelFind::Name, name);
  if (status != kStatusOk) return status;
  uint32_t id = 0;
  status = store->LevelFind(name, id);
  if (status == kStatusOk) r.Store(LevelFind::Id, id);
  return status;
}

int16_t LevelEnumerate(RequestContext& r) {
  Lorebank* store = r.StoreOf(LevelEnum::LorebankHandle);
  if (store == nullptr) return kStatusNoSuchHandle;
  auto callback = reinterpret_cast<LevelEnumProc>(r.Address(LevelEnum::Callback));
  if (callback == nullptr) return kStatusBadArgument;
  std::string pattern;
  if (!r.Text(LevelEnum::Pattern, pattern)) return kStatusTooLong;
  std::vector<LevelView> snapshot;
  int16_t status = store->Levels(snapshot);
  if (status != kStatusOk) return status;
  // The default level comes first, then the stored levels in order.
  snapshot.insert(snapshot.begin(), LevelView{0, kNormalLevelName});
  const intptr_t userData = reinterpret_cast<intptr_t>(r.Address(LevelEnum::UserData));
  for (const LevelView& level : snapshot) {
    if (!PatternMatches(pattern, level.name)) continue;
    char name[kTextBufferSize] = {};
    level.name.copy(name, kNameMax);
    if (callback(name, level.id, 0, userData) != 0) break;
  }
  return kStatusOk;
}

int16_t LevelNameGetRequest(RequestContext& r) {
  Lorebank* store = r.StoreOf(LevelNameGet::LorebankHandle);
  if (store == nullptr) return kStatusNoSuchHandle;
  void* buffer = r.Address(LevelNameGet::NameBuffer);
  // Here the name is the whole answer, so a null buffer is an error, whereas InfoGet accepts one.
  if (buffer == nullptr) return kStatusBadArgument;
  std::string name;
  int16_t status = store->LevelName(r.L(LevelNameGet::Id), name);
  if (status != kStatusOk) return status;
  // A name too long for the buffer is refused whole rather than cut.
  return TextToBuffer(name, buffer, kTextBufferSize);
}

int16_t LevelCreateRequest(RequestContext& r) {
  Lorebank* store = r.StoreOf(LevelCreate::LorebankHandle);
  if (store == nullptr) return kStatusNoSuchHandle;
  std::string name;
  int16_t status = NameRead(r, LevelCreate::Name, name);
  if (status != kStatusOk) return status;
  uint32_t id = 0;
  // The new id comes back through `id` and reaches the request only when the level was created.
  status = store->LevelCreate(name, r.L(LevelCreate::PreviousId), id);
  if (status == kStatusOk) r.Store(LevelCreate::Id, id);
  return status;
}

}  // namespace

// The case labels are compile-time constants, so two requests with the same opcode in one switch
// would fail to build.
int16_t HandleDefinition(RequestContext& r) {
  switch (r.layout.opcode) {
    case FieldFind::kLayout.opcode: return Find(r);
    case FieldAttrGet::kLayout.opcode: return AttrGet(r);
    case FieldEnum::kLayout.opcode: return Enumerate(r);
    case FieldInfoGet::kLayout.opcode: return InfoGet(r);
    case FieldCreate::kLayout.opcode: return Create(r);
    default: return kStatusUnsupported;
  }
}

// Serves two families from one switch, so their opcodes must differ from each other in full, not
// only within a family.
int16_t HandleGroupOrLevel(RequestContext& r) {
  switch (r.layout.opcode) {
    case RecordGroupEnum::kLayout.opcode: return GroupEnumerate(r);
    case RecordGroupAdd::kLayout.opcode: return GroupAdd(r);
    case LevelFind::kLayout.opcode: return LevelFindRequest(r);
    case LevelEnum::kLayout.opcode: return LevelEnumerate(r);
    case LevelNameGet::kLayout.opcode: return LevelNameGetRequest(r);
    case LevelCreate::kLayout.opcode: return LevelCreateRequest(r);
    default: return kStatusUnsupported;
  }
}

}  // namespace lore::host
