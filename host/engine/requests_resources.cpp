// Resources (family 0x8).
#include "host/engine/request_context.h"

namespace lore::host {
namespace {

using wire::ResourceClose;
using wire::ResourceCreate;
using wire::ResourceDelete;
using wire::ResourceEnum;
using wire::ResourceFind;
using wire::ResourceLenGet;
using wire::ResourceNameGet;
using wire::ResourceOpen;
using wire::ResourceRead;
using wire::ResourceWrite;

// Open accepts these two values of its Mode field and answers others with kStatusBadArgument.
constexpr uint16_t kOpenRead = 0;
constexpr uint16_t kOpenReplace = 1;

// The handle writing the resource, if one is open: a resource still being
// written reads, and measures, as far as it is written.
const OpenItem* Writer(RequestContext& r, uint32_t id) {
  // Looks through the handles of all connections, so bank and id must both match. The result
  // points into the map: callers take what they need from it before they add or erase entries.
  for (const auto& entry : r.engine.resources()) {
    if (entry.second.bank == r.conn.bank && entry.second.resourceId == id &&
        entry.second.writing) {
      return &entry.second;
    }
  }
  return nullptr;
}

// Makes the open item for Create and Open. `bytes` is what the handle starts with: nothing for a
// writer, a private copy of the data for a reader. Storing the handle in the request is left to
// the caller.
uint32_t OpenHandleNew(RequestContext& r, uint32_t id, const std::string& name, bool writing,
                       std::string bytes) {
  uint32_t handle = r.engine.HandleNew();
  OpenItem& item = r.engine.resources()[handle];
  item.host = r.conn.host;
  item.bank = r.conn.bank;
  item.writing = writing;
  item.resourceId = id;
  item.name = name;
  item.bytes = std::move(bytes);
  return handle;
}

int16_t Create(RequestContext& r) {
  Lorebank* store = r.StoreOf(ResourceCreate::LorebankHandle);
  if (store == nullptr) return kStatusNoSuchHandle;
  std::string name;
  if (!r.Text(ResourceCreate::Name, name) || name.size() > kNameMax) return kStatusTooLong;
  uint32_t id = 0;
  int16_t status = store->ResourceCreate(r.W(ResourceCreate::Class), name,
                                         r.W(ResourceCreate::Flag), id);
  if (status != kStatusOk) return status;
  // The new resource is open for writing at once. Until that handle is closed, Writer finds it,
  // and Open and LenGet take the data from its bytes and not from the store.
  r.Store(ResourceCreate::Handle, OpenHandleNew(r, id, name, true, std::string()));
  r.Store(ResourceCreate::Id, id);
  return kStatusOk;
}

// Opens an existing resource by id, either to read it or to write it anew. The mode is checked
// first, then the resource, then whether somebody else is writing; the handle is made only when
// all three allow it.
int16_t Open(RequestContext& r) {
  Lorebank* store = r.StoreOf(ResourceOpen::LorebankHandle);
  if (store == nullptr) return kStatusNoSuchHandle;
  uint16_t mode = r.W(ResourceOpen::Mode);
  if (mode != kOpenRead && mode != kOpenReplace) return kStatusBadArgument;
  uint32_t id = r.L(ResourceOpen::Id);
  ResourceView resource;
  // The data is asked for only in read mode, the one case that uses resource.data below.
  int16_t status = store->ResourceGet(id, mode == kOpenRead, resource);
  if (status != kStatusOk) return status;
  const OpenItem* writer = Writer(r, id);
  // One writer at a time; mode 1 starts the data afresh.
  if (mode == kOpenReplace && writer != nullptr) return kStatusRefused;
  std::string bytes;
  // A reader gets its bytes here once and for all: copied from the writer if there is one, else
  // moved out of the view. What the writer adds later does not reach this handle. In replace mode
  // `bytes` stays empty.
  if (mode == kOpenRead) bytes = writer != nullptr ? writer->bytes : std::move(resource.data);
  uint32_t handle = OpenHandleNew(r, id, resource.name, mode == kOpenReplace, std::move(bytes));
  r.Store(ResourceOpen::Handle, handle);
  r.Store(ResourceOpen::Arg4Out, 0);
  return kStatusOk;
}

int16_t Close(RequestContext& r) {
  return OpenItemClose(r, ItemKind::Resource, r.L(ResourceClose::Handle));
}

int16_t Read(RequestContext& r) {
  OpenItem* item = OpenItemFind(r, ItemKind::Resource, r.L(ResourceRead::Handle));
  return OpenItemRead(r, item, ResourceRead::Buffer, ResourceRead::Count);
}

int16_t Write(RequestContext& r) {
  OpenItem* item = OpenItemFind(r, ItemKind::Resource, r.L(ResourceWrite::Handle));
  return OpenItemWrite(r, item, ResourceWrite::Data, ResourceWrite::Length);
}

// Deletes in the store first and drops the handles only if that worked, so a refused delete leaves
// them usable.
int16_t Delete(RequestContext& r) {
  Lorebank* store = r.StoreOf(ResourceDelete::LorebankHandle);
  if (store == nullptr) return kStatusNoSuchHandle;
  uint32_t id = r.L(ResourceDelete::Id);
  int16_t status = store->ResourceDelete(id);
  if (status != kStatusOk) return status;
  // Every handle on the deleted resource is gone with it.
  auto& open = r.engine.resources();
  // Erasing invalidates the iterator, so the loop goes on from the one erase returns. Handles of
  // other connections to the same bank are dropped too.
  for (auto it = open.begin(); it != open.end();) {
    bool same = it->second.bank == r.conn.bank && it->second.resourceId == id;
    it = same ? open.erase(it) : std::next(it);
  }
  return kStatusOk;
}

int16_t Find(RequestContext& r) {
  Lorebank* store = r.StoreOf(ResourceFind::LorebankHandle);
  if (store == nullptr) return kStatusNoSuchHandle;
  std::string name;
  if (!r.Text(ResourceFind::Name, name) || name.size() > kNameMax) return kStatusTooLong;
  uint32_t id = 0;
  int16_t status = store->ResourceFind(r.W(ResourceFind::Class), name, id);
  // The id is stored only when the name was found; otherwise the caller's field is left alone.
  if (status == kStatusOk) r.Store(ResourceFind::Id, id);
  return status;
}

int16_t LenGet(RequestContext& r) {
  Lorebank* store = r.StoreOf(ResourceLenGet::LorebankHandle);
  if (store == nullptr) return kStatusNoSuchHandle;
  ResourceView resource;
  const uint32_t id = r.L(ResourceLenGet::Id);
  int16_t status = store->ResourceGet(id, true, resource);
  if (status != kStatusOk) return status;
  const OpenItem* writer = Writer(r, id);
  // A writer's bytes count before the stored data. Right after a 500-byte resource is opened with
  // mode 1, the answer is 0, as that handle starts out empty.
  r.Store(ResourceLenGet::Length, writer != nullptr ? writer->bytes.size() : resource.data.size());
  r.Store(ResourceLenGet::Flag, resource.flag);
  return kStatusOk;
}

int16_t NameGet(RequestContext& r) {
  Lorebank* store = r.StoreOf(ResourceNameGet::LorebankHandle);
  if (store == nullptr) return kStatusNoSuchHandle;
  void* buffer = r.Address(ResourceNameGet::NameBuffer);
  if (buffer == nullptr) return kStatusBadArgument;
  ResourceView resource;
  int16_t status = store->ResourceGet(r.L(ResourceNameGet::Id), false, resource);
  if (status != kStatusOk) return status;
  // The name goes out first, and the class follows only if the name could be written.
  status = TextToBuffer(resource.name, buffer, kTextBufferSize);
  if (status == kStatusOk) r.Store(ResourceNameGet::Arg4Out, resource.resourceClass);
  return status;
}

// Calls the caller's function for each resource of one class whose name matches the pattern. Class
// 0 is refused and does not stand for all classes.
int16_t Enumerate(RequestContext& r) {
  Lorebank* store = r.StoreOf(ResourceEnum::LorebankHandle);
  if (store == nullptr) return kStatusNoSuchHandle;
  auto callback = reinterpret_cast<ResourceEnumProc>(r.Address(ResourceEnum::Callback));
  if (callback == nullptr) return kStatusBadArgument;
  std::string pattern;
  if (!r.Text(ResourceEnum::Pattern, pattern)) return kStatusTooLong;
  uint16_t resourceClass = r.W(ResourceEnum::Class);
  if (resourceClass == 0) return kStatusBadArgument;
  // The loop walks a local copy, so a callback that creates or deletes resources cannot upset it.
  // A resource deleted by an earlier callback is still reported.
  std::vector<ResourceView> snapshot;
  int16_t status = store->Resources(resourceClass, false, snapshot);
  if (status != kStatusOk) return status;
  const intptr_t userData = reinterpret_cast<intptr_t>(r.Address(ResourceEnum::UserData));
  for (const ResourceView& resource : snapshot) {
    if (!PatternMatches(pattern, resource.name)) continue;
    // std::string::copy adds no terminator; the zeroed buffer supplies it. The buffer lasts for
    // one turn of the loop, so a callback that wants to keep the name must copy it.
    char name[kTextBufferSize] = {};
    resource.name.copy(name, kNameMax);
    // A non-zero answer ends the listing early, which still counts as success.
    if (callback(name, resource.resourceClass, resource.id, 0, userData) != 0) break;
  }
  return kStatusOk;
}

}  // namespace

// Picks the handler by opcode; one that is not listed gets kStatusUnsupported.
int16_t HandleResource(RequestContext& r) {
  switch (r.layout.opcode) {
    case ResourceClose::kLayout.opcode: return Close(r);
    case ResourceDelete::kLayout.opcode: return Delete(r);
    case ResourceFind::kLayout.opcode: return Find(r);
    case ResourceLenGet::kLayout.opcode: return LenGet(r);
    case ResourceEnum::kLayout.opcode: return Enumerate(r);
    case ResourceNameGet::kLayout.opcode: return NameGet(r);
    case ResourceCreate::kLayout.opcode: return Create(r);
    case ResourceOpen::kLayout.opcode: return Open(r);
    case ResourceRead::kLayout.opcode: return Read(r);
    case ResourceWrite::kLayout.opcode: return Write(r);
    default: return kStatusUnsupported;
  }
}

}  // namespace lore::host
