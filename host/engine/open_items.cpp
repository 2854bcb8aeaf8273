// Reading and appending through the handles of open records and resources.
#include "host/engine/request_context.h"

namespace lore::host {
namespace {

// Records and resources live in two separate maps, so a handle means something only together with
// its kind.
std::map<uint32_t, OpenItem>& Items(RequestContext& r, ItemKind kind) {
  return kind == ItemKind::Record ? r.engine.records() : r.engine.resources();
}

}  // namespace

// A handle owned by another host gets the same null as an unknown one, so the caller cannot tell
// them apart. The pointer leads into the map and stays valid until that entry is erased.
OpenItem* OpenItemFind(RequestContext& r, ItemKind kind, uint32_t handle) {
  auto& items = Items(r, kind);
  auto it = items.find(handle);
  if (it == items.end() || it->second.host != r.conn.host) return nullptr;
  return &it->second;
}

// The handle is gone after this call even when the last store fails; the status then is the only
// trace of the failure. The store must come before the erase, since `item` points into the map.
int16_t OpenItemClose(RequestContext& r, ItemKind kind, uint32_t handle) {
  OpenItem* item = OpenItemFind(r, kind, handle);
  if (item == nullptr) return kStatusNoSuchHandle;
  int16_t status = kStatusOk;
  if (item->writing) status = r.engine.ItemStore(*item);
  Items(r, kind).erase(handle);
  return status;
}

namespace {

// Makes the next bytes of a record reader ready in `bytes`: its next stored
// chunk, then the tail it took at open. False at the end of the text.
bool RecordChunkNext(RequestContext& r, OpenItem& item, int16_t& status) {
  Lorebank* store = r.engine.BankStore(item.bank);
  if (store == nullptr) {
    status = kStatusNoSuchHandle;
    return false;
  }
  while (item.chunkSeq < item.chunkLimit) {
    bool found = false;
    status = store->RecordChunkGet(item.recordKey, item.chunkSeq, item.bytes, found);
    item.cursor = 0;
    if (status != kStatusOk) return false;
    if (!found) {
      // A missing chunk ends the stored part early. With a limit of 5 and chunk 3 missing, the
      // limit becomes 3, so later calls skip the loop and go to the tail.
      item.chunkLimit = item.chunkSeq;
      break;
    }
    ++item.chunkSeq;
    if (!item.bytes.empty()) return true;
  }
  if (item.tailRead) return false;
  // The tail is handed out once; without this flag each call after the end would go through it
  // again.
  item.tailRead = true;
  item.bytes = std::move(item.tail);
  item.tail = std::string();
  item.cursor = 0;
  return !item.bytes.empty();
}

}  // namespace

int16_t OpenItemRead(RequestContext& r, OpenItem* item, size_t bufferField, size_t countField) {
  if (item == nullptr) return kStatusNoSuchHandle;
  if (item->writing) return kStatusRefused;
  const uint16_t wanted = r.W(countField);
  char* buffer = static_cast<char*>(r.Address(bufferField));
  if (buffer == nullptr && wanted > 0) return kStatusBadArgument;
  size_t done = 0;
  while (done < wanted) {
    if (item->cursor >= item->bytes.size()) {
      int16_t status = kStatusOk;
      // Only records fetch more. A resource is read entirely from `bytes`, so its end is reached
      // when the cursor is.
      if (!item->record || !RecordChunkNext(r, *item, status)) {
        if (status != kStatusOk) return status;
        break;
      }
    }
    const size_t left = item->bytes.size() - item->cursor;
    // A read may span chunks: with 100 bytes wanted and 30 left, 30 are copied here and the loop
    // loads the next chunk for the other 70.
    const size_t n = wanted - done < left ? wanted - done : left;
    std::memcpy(buffer + done, item->bytes.data() + item->cursor, n);
    item->cursor += n;
    done += n;
  }
  // The count field is both input and output. A value below the one asked for, down to 0, tells
  // the caller that the text has ended.
  r.Store(countField, done);
  return kStatusOk;
}

int16_t OpenItemWrite(RequestContext& r, OpenItem* item, size_t dataField, size_t lengthField) {
  if (item == nullptr) return kStatusNoSuchHandle;
  if (!item->writing) return kStatusRefused;
  const uint16_t length = r.W(lengthField);
  const char* data = static_cast<const char*>(r.Address(dataField));
  if (data == nullptr && length > 0) return kStatusBadArgument;
  if (!item->record) {
    // A resource grows in memory with each write and is handed to the store by OpenItemClose.
    if (length > 0) item->bytes.append(data, length);
    return kStatusOk;
  }
  // A record's text goes to the store whenever a chunk is full.
  size_t at = 0;
  while (at < length) {
    // The loop needs ItemStore to leave `bytes` empty after a full chunk; otherwise the room would
    // stay 0 and `at` would stop advancing.
    const size_t room = kRecordChunkSize - item->bytes.size();
    const size_t n = length - at < room ? length - at : room;
    item->bytes.append(data + at, n);
    at += n;
    if (item->bytes.size() == kRecordChunkSize) {
      int16_t status = r.engine.ItemStore(*item);
      if (status != kStatusOk) return status;
    }
  }
  return kStatusOk;
}

}  // namespace lore::host
