// Reading and appending through the handles of open records and resources.
#include "host/engine/request_context.h"

namespace lore::host {
namespace {

std::map<uint32_t, OpenItem>& Items(RequestContext& r, ItemKind kind) {
  return kind == ItemKind::Record ? r.engine.records() : r.engine.resources();
}

}  // namespace

OpenItem* OpenItemFind(RequestContext& r, ItemKind kind, uint32_t handle) {
  auto& items = Items(r, kind);
  auto it = items.find(handle);
  if (it == items.end() || it->second.host != r.conn.host) return nullptr;
  return &it->second;
}

int16_t OpenItemClose(RequestContext& r, ItemKind kind, uint32_t handle) {
  OpenItem* item = OpenItemFind(r, kind, handle);
  if (item == nullptr) return kStatusNoSuchHandle;
  int16_t status = kStatusOk;
  if (item->writing) status = r.engine.ItemStore(*item, kind == ItemKind::Record);
  Items(r, kind).erase(handle);
  return status;
}

int16_t OpenItemRead(RequestContext& r, OpenItem* item, size_t bufferField, size_t countField) {
  if (item == nullptr) return kStatusNoSuchHandle;
  if (item->writing) return kStatusRefused;
  const uint16_t wanted = r.W(countField);
  void* buffer = r.Address(bufferField);
  if (buffer == nullptr && wanted > 0) return kStatusBadArgument;
  const size_t left = item->bytes.size() - item->cursor;
  const size_t n = wanted < left ? wanted : left;
  if (n > 0) std::memcpy(buffer, item->bytes.data() + item->cursor, n);
  item->cursor += n;
  r.Store(countField, n);
  return kStatusOk;
}

int16_t OpenItemWrite(RequestContext& r, OpenItem* item, size_t dataField, size_t lengthField) {
  if (item == nullptr) return kStatusNoSuchHandle;
  if (!item->writing) return kStatusRefused;
  const uint16_t length = r.W(lengthField);
  const char* data = static_cast<const char*>(r.Address(dataField));
  if (data == nullptr && length > 0) return kStatusBadArgument;
  if (length > 0) item->bytes.append(data, length);
  return kStatusOk;
}

}  // namespace lore::host
