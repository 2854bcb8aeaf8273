// Records (family 0x7) and record lists (0xA).
#include "host/engine/request_context.h"

namespace lore::host {
namespace {

using wire::RecordClose;
using wire::RecordLevelGet;
using wire::RecordLevelSet;
using wire::RecordListAdd;
using wire::RecordListNameGet;
using wire::RecordNew;
using wire::RecordOpen;
using wire::RecordRead;
using wire::RecordWrite;

// One more than the longest name, so that a name of 257 characters and its terminating zero fit in
// 258 bytes.
constexpr size_t kRecordNameBufferSize = kRecordNameMax + 1;

// A record name from a request: at most 257 characters.
int16_t RecordNameRead(RequestContext& r, size_t field, std::string& name) {
  bool wasNull = false;
  // Only the null flag gives kStatusBadArgument. An empty name that does not set it passes, and
  // the store or the list judges it.
  if (!r.Text(field, name, &wasNull) || name.size() > kRecordNameMax) return kStatusTooLong;
  return wasNull ? kStatusBadArgument : kStatusOk;
}

// Makes the record in the store, copies its name into the caller's buffer and opens a writing
// handle on it. Each failure returns before HandleNew, so a failed request leaves no entry in
// records().
int16_t New(RequestContext& r) {
  Lorebank* store = r.StoreOf(RecordNew::LorebankHandle);
  if (store == nullptr) return kStatusNoSuchHandle;
  // Tested before RecordCreate: with nowhere to put the name, no record must be made.
  void* nameBuffer = r.Address(RecordNew::NameBuffer);
  if (nameBuffer == nullptr) return kStatusBadArgument;
  // The name to follow is copied before anything is written: callers pass
  // one buffer for both.
  std::string follow;
  // The null flag is not asked for here, unlike in RecordNameRead, so the text is refused only for
  // its length or a failed read.
  if (!r.Text(RecordNew::FollowName, follow) || follow.size() > kRecordNameMax) {
    return kStatusTooLong;
  }
  std::string name;
  int64_t key = 0;
  int16_t status = store->RecordCreate(&follow, r.L(RecordNew::LevelId), name, key);
  if (status != kStatusOk) return status;
  status = TextToBuffer(name, nameBuffer, kRecordNameBufferSize);
  if (status != kStatusOk) return status;
  uint32_t handle = r.engine.HandleNew();
  // Indexing with the new handle makes the entry. Its bank, recordKey and `writing` are what Open
  // searches for when the same record is opened while this handle still writes it.
  OpenItem& item = r.engine.records()[handle];
  item.host = r.conn.host;
  item.bank = r.conn.bank;
  item.writing = true;
  item.record = true;
  item.recordKey = key;
  item.name = name;
  r.Store(RecordNew::Handle, handle);
  return kStatusOk;
}

// The record named by a request: its lorebank's store, name, key and level.
struct NamedRecord {
  Lorebank* store = nullptr;
  std::string name;
  int64_t key = 0;
  uint32_t level = 0;
};

// Open and LevelGet keep the lorebank handle and the name in fields of their own layouts, hence
// the two field parameters. The first step that fails ends the lookup and may leave `record`
// partly filled, so it is to be used only after kStatusOk.
int16_t RecordLookup(RequestContext& r, size_t lorebankField, size_t nameField,
                     NamedRecord& record) {
  record.store = r.StoreOf(lorebankField);
  if (record.store == nullptr) return kStatusNoSuchHandle;
  int16_t status = RecordNameRead(r, nameField, record.name);
  if (status != kStatusOk) return status;
  return record.store->RecordFind(record.name, record.key, record.level);
}

int16_t Open(RequestContext& r) {
  NamedRecord record;
  int16_t status = RecordLookup(r, RecordOpen::LorebankHandle, RecordOpen::RecordName, record);
  if (status != kStatusOk) return status;
  const int64_t key = record.key;
  // A record still being written reads as far as it is written: its stored
  // chunks, then a copy of the bytes its writer holds.
  const OpenItem* writer = nullptr;
  // The map belongs to the engine and not to this connection, so the bank has to match as well as
  // the key.
  for (const auto& entry : r.engine.records()) {
    if (entry.second.writing && entry.second.bank == r.conn.bank &&
        entry.second.recordKey == key) {
      writer = &entry.second;
    }
  }
  // Stays at the maximum, which is no limit, when nobody is writing the record.
  uint32_t chunkLimit = UINT32_MAX;
  std::string tail;
  if (writer != nullptr) {
    // Limit and tail belong together: bytes the writer moves into a chunk after this point lie
    // past the limit and are already in the copy. Both are taken before the new entry goes into
    // the same map.
    chunkLimit = writer->chunkSeq;
    tail = writer->bytes;
  }
  uint32_t handle = r.engine.HandleNew();
  OpenItem& item = r.engine.records()[handle];
  item.host = r.conn.host;
  item.bank = r.conn.bank;
  item.record = true;
  item.recordKey = key;
  item.name = record.name;
  item.chunkLimit = chunkLimit;
  item.tail = std::move(tail);
  r.Store(RecordOpen::Handle, handle);
  r.Store(RecordOpen::Arg5Out, 0);
  r.Store(RecordOpen::LevelId, record.level);
  return kStatusOk;
}

int16_t Close(RequestContext& r) {
  return OpenItemClose(r, ItemKind::Record, r.L(RecordClose::Handle));
}

// No status is decided here: the item found goes straight to OpenItemRead, and its result answers
// the request.
int16_t Read(RequestContext& r) {
  OpenItem* item = OpenItemFind(r, ItemKind::Record, r.L(RecordRead::Handle));
  return OpenItemRead(r, item, RecordRead::Buffer, RecordRead::Count);
}

int16_t Write(RequestContext& r) {
  OpenItem* item = OpenItemFind(r, ItemKind::Record, r.L(RecordWrite::Handle));
  return OpenItemWrite(r, item, RecordWrite::Data, RecordWrite::Length);
}

int16_t LevelGet(RequestContext& r) {
  NamedRecord record;
  int16_t status =
      RecordLookup(r, RecordLevelGet::LorebankHandle, RecordLevelGet::RecordName, record);
  // The output field is written only on success.
  if (status == kStatusOk) r.Store(RecordLevelGet::LevelId, record.level);
  return status;
}

// Passes the name to the store directly, since neither key nor old level is needed and
// RecordLookup would only add a search.
int16_t LevelSet(RequestContext& r) {
  Lorebank* store = r.StoreOf(RecordLevelSet::LorebankHandle);
  if (store == nullptr) return kStatusNoSuchHandle;
  std::string name;
  int16_t status = RecordNameRead(r, RecordLevelSet::RecordName, name);
  if (status != kStatusOk) return status;
  return store->RecordLevelSet(name, r.L(RecordLevelSet::LevelId));
}

}  // namespace

// The opcodes serve as case labels, so they must be compile-time constants, and two layouts with
// the same opcode would not compile.
int16_t HandleRecord(RequestContext& r) {
  switch (r.layout.opcode) {
    case RecordClose::kLayout.opcode: return Close(r);
    case RecordLevelGet::kLayout.opcode: return LevelGet(r);
    case RecordLevelSet::kLayout.opcode: return LevelSet(r);
    case RecordNew::kLayout.opcode: return New(r);
    case RecordOpen::kLayout.opcode: return Open(r);
    case RecordRead::kLayout.opcode: return Read(r);
    case RecordWrite::kLayout.opcode: return Write(r);
    default: return kStatusUnsupported;
  }
}

int16_t HandleRecordList(RequestContext& r) {
  const uint16_t op = r.layout.opcode;
  if (op != RecordListAdd::kLayout.opcode && op != RecordListNameGet::kLayout.opcode) {
    return kStatusUnsupported;
  }
  // Both requests start with the record-list handle.
  const uint32_t list = r.L(0);
  RecordLists& lists = r.engine.lists();
  // A list answers only to the host that owns it; for another host its handle counts as unknown.
  if (lists.HostOf(list) != r.conn.host) return kStatusNoSuchHandle;
  if (op == RecordListAdd::kLayout.opcode) {
    std::string name;
    int16_t status = RecordNameRead(r, RecordListAdd::RecordName, name);
    if (status != kStatusOk) return status;
    return lists.Add(list, name);
  }
  std::string name;
  // Each failure of NameAt becomes the same status, whatever its cause.
  if (lists.NameAt(list, r.L(RecordListNameGet::Index), name) != kStatusOk) {
    return kStatusNoSuchHandle;
  }
  return TextToBuffer(name, r.Address(RecordListNameGet::NameBuffer), kRecordNameBufferSize);
}

}  // namespace lore::host
