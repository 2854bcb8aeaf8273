// Work buffers (family 0x0), access rights (0x9) and the lorebank's own
// properties (0xB).
#include "host/engine/request_context.h"

namespace lore::host {
namespace {

// Booleans travel as 1 (true) and 2 (false).
bool BooleanFromWire(uint16_t value, bool& out) {
  // Anything else, 0 included, is refused and leaves `out` unchanged, so an unset field does not
  // pass as false.
  if (value != 1 && value != 2) return false;
  out = value == 1;
  return true;
}

}  // namespace

// A buffer belongs to the host that allocated it. Its memory is held by the map entry, so the
// address given by a lock lasts until the buffer is freed.
int16_t HandleWorkBuffer(RequestContext& r) {
  auto& buffers = r.engine.workBuffers();
  switch (r.layout.opcode) {
    case wire::WorkBufferAlloc::kLayout.opcode: {
      uint16_t handle = r.engine.WorkBufferHandleNew();
      // Zero is the answer when no handle can be given, so it must be caught before the map
      // creates an entry for it.
      if (handle == 0) return kStatusRefused;
      WorkBuffer& buffer = buffers[handle];
      buffer.host = r.conn.host;
      // The trailing parentheses zero the memory; without them the caller would receive whatever
      // bytes were there before.
      buffer.bytes.reset(new uint8_t[kWorkBufferSize]());
      r.Store(wire::WorkBufferAlloc::Handle, handle);
      return kStatusOk;
    }
    case wire::WorkBufferFree::kLayout.opcode:
    case wire::WorkBufferLock::kLayout.opcode:
    case wire::WorkBufferUnlock::kLayout.opcode: {
      // The handle is the first field of all three.
      auto it = buffers.find(r.W(0));
      // Another host's buffer is reported just like an unknown handle.
      if (it == buffers.end() || it->second.host != r.conn.host) return kStatusNoSuchHandle;
      WorkBuffer& buffer = it->second;
      if (r.layout.opcode == wire::WorkBufferFree::kLayout.opcode) {
        // `buffer` refers into the erased entry, so nothing after this may use it.
        buffers.erase(it);
      } else if (r.layout.opcode == wire::WorkBufferLock::kLayout.opcode) {
        // Locks are counted and nest: two locks return the same address and need two unlocks.
        ++buffer.locks;
        r.StoreAddress(wire::WorkBufferLock::Buffer, buffer.bytes.get());
      } else {
        // Keeps the count from dropping below zero when an unlock has no matching lock.
        if (buffer.locks == 0) return kStatusRefused;
        --buffer.locks;
      }
      return kStatusOk;
    }
    default:
      return kStatusUnsupported;
  }
}

int16_t HandleAccess(RequestContext& r) {
  const uint16_t op = r.layout.opcode;
  // Unknown opcodes are turned away first, so the code below can treat whatever is neither a
  // create nor a member add as the text request.
  if (op != wire::AccessCreate::kLayout.opcode && op != wire::AccessMemberAdd::kLayout.opcode &&
      op != wire::AccessUserTextSet::kLayout.opcode) {
    return kStatusUnsupported;
  }
  // Users and groups are defined only over a connection with the right.
  if (!r.conn.securityRight) return kStatusDenied;
  Lorebank* store = r.StoreOf(0);  // every access request starts with the lorebank
  if (store == nullptr) return kStatusNoSuchHandle;
  if (op == wire::AccessCreate::kLayout.opcode) {
    std::string name;
    bool isGroup = false;
    if (!r.Text(wire::AccessCreate::Name, name)) return kStatusTooLong;
    // All fields are read before the store is called, so a refused request creates nothing.
    if (!BooleanFromWire(r.W(wire::AccessCreate::IsGroup), isGroup)) return kStatusBadArgument;
    return store->AccessCreate(name, isGroup, r.L(wire::AccessCreate::Rights));
  }
  if (op == wire::AccessMemberAdd::kLayout.opcode) {
    std::string member, group;
    if (!r.Text(wire::AccessMemberAdd::FirstName, member) ||
        !r.Text(wire::AccessMemberAdd::SecondName, group)) {
      return kStatusTooLong;
    }
    return store->AccessMemberAdd(member, group);
  }
  std::string user, text;
  if (!r.Text(wire::AccessUserTextSet::UserName, user) ||
      !r.Text(wire::AccessUserTextSet::Text, text)) {
    return kStatusTooLong;
  }
  return store->AccessCredentialSet(user, text);
}

int16_t HandleDatabase(RequestContext& r) {
  switch (r.layout.opcode) {
    case wire::DatabaseInfoGet::kLayout.opcode: {
      Lorebank* store = r.StoreOf(wire::DatabaseInfoGet::LorebankHandle);
      if (store == nullptr) return kStatusNoSuchHandle;
      const uint8_t* info = static_cast<const uint8_t*>(r.Address(wire::DatabaseInfoGet::Info));
      if (info == nullptr) return kStatusBadArgument;
      // The title takes two steps: the request field points to the caller's info structure, and
      // that structure holds the address of the buffer to fill.
      void* titleBuffer = LoadAddress(info + DatabaseInfo::kTitleBuffer);
      if (titleBuffer == nullptr) return kStatusBadArgument;
      std::string title;
      int16_t status = store->TitleGet(title);
      if (status != kStatusOk) return status;
      // The buffer's size is not sent; the caller must provide at least kTextBufferSize bytes. A
      // title that does not fit is refused with nothing written.
      return TextToBuffer(title, titleBuffer, kTextBufferSize);
    }
    case wire::DatabaseTitleSet::kLayout.opcode: {
      Lorebank* store = r.StoreOf(wire::DatabaseTitleSet::LorebankHandle);
      if (store == nullptr) return kStatusNoSuchHandle;
      std::string title;
      bool wasNull = false;
      if (!r.Text(wire::DatabaseTitleSet::Title, title, &wasNull)) return kStatusTooLong;
      // Text reads a null address as an empty title, so this flag is what separates a missing
      // title from a deliberately empty one, which goes on to the store.
      if (wasNull) return kStatusBadArgument;
      return store->TitleSet(title);
    }
    case wire::DatabaseCounterGet::kLayout.opcode: {
      Lorebank* store = r.StoreOf(wire::DatabaseCounterGet::LorebankHandle);
      if (store == nullptr) return kStatusNoSuchHandle;
      uint32_t value = 0;
      int16_t status = store->CounterRead(r.W(wire::DatabaseCounterGet::Counter), value);
      // On failure the value field keeps what the caller put there.
      if (status == kStatusOk) r.Store(wire::DatabaseCounterGet::Value, value);
      return status;
    }
    default:
      return kStatusUnsupported;
  }
}

}  // namespace lore::host
