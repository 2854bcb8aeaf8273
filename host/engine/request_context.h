// One request as the handlers see it: the record, its layout, the
// connection that sent it, and typed access to its fields through the
// shared layout description (engine/request_layout.h).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/request_layout.h"
#include "host/engine/engine_state.h"

namespace lore::host {

// Texts from the caller are read up to this many bytes; a longer one is
// refused rather than read without end.
constexpr size_t kTextReadLimit = 4096;

struct RequestContext {
  uint8_t* record;
  const wire::RequestLayout& layout;
  Engine& engine;
  Connection& conn;

  uint64_t Load(size_t field) const { return wire::FieldLoad(record, layout, field); }
  uint32_t L(size_t field) const { return static_cast<uint32_t>(Load(field)); }
  uint16_t W(size_t field) const { return static_cast<uint16_t>(Load(field)); }
  void* Address(size_t field) const { return wire::FieldAddress(record, layout, field); }
  void Store(size_t field, uint64_t value) const { wire::FieldStore(record, layout, field, value); }
  void StoreAddress(size_t field, const void* p) const {
    wire::FieldAddressStore(record, layout, field, p);
  }

  // The text at an address field: false when it is longer than the limit.
  // A null address reads as the empty text and sets `wasNull`.
  bool Text(size_t field, std::string& out, bool* wasNull = nullptr) const {
    const char* p = static_cast<const char*>(Address(field));
    if (wasNull != nullptr) *wasNull = p == nullptr;
    out.clear();
    if (p == nullptr) return true;
    size_t n = strnlen(p, kTextReadLimit);
    if (n == kTextReadLimit) return false;
    out.assign(p, n);
    return true;
  }

  // The store of the lorebank named by a lorebank-handle field.
  Lorebank* StoreOf(size_t lorebankField) const {
    return engine.StoreFor(conn, L(lorebankField));
  }
};

// Copies a text into a caller's buffer of `size` bytes, NUL-terminated.
// Refused (nothing written) when it does not fit.
inline int16_t TextToBuffer(const std::string& text, void* buffer, size_t size) {
  if (buffer == nullptr) return kStatusBadArgument;
  if (text.size() >= size) return kStatusTooLong;
  std::memcpy(buffer, text.data(), text.size());
  static_cast<char*>(buffer)[text.size()] = '\0';
  return kStatusOk;
}

// Kinds travel as kind + 2.
inline int16_t KindFromWire(uint16_t wire) { return static_cast<int16_t>(wire - 2); }
inline uint16_t KindToWire(int16_t kind) { return static_cast<uint16_t>(kind + 2); }

// A name pattern: null, empty and "*" select everything; otherwise '*'
// matches any run and '?' one character.
bool PatternMatches(const std::string& pattern, const std::string& name);

// Handles of open records and resources, for the connection that sent the
// request: found (null when unknown or another connection's), closed
// (storing what a writer holds), read and appended to. The read and write
// requests of both families carry the buffer or data and then the 16-bit
// count or length.
enum class ItemKind : uint8_t { Record, Resource };
OpenItem* OpenItemFind(RequestContext& r, ItemKind kind, uint32_t handle);
int16_t OpenItemClose(RequestContext& r, ItemKind kind, uint32_t handle);
int16_t OpenItemRead(RequestContext& r, OpenItem* item, size_t bufferField, size_t countField);
int16_t OpenItemWrite(RequestContext& r, OpenItem* item, size_t dataField, size_t lengthField);

using RequestHandler = int16_t (*)(RequestContext& request);

// Handlers by family; each answers only its own opcodes.
int16_t HandleWorkBuffer(RequestContext& request);
int16_t HandleDefinition(RequestContext& request);
int16_t HandleGroupOrLevel(RequestContext& request);
int16_t HandleRecord(RequestContext& request);
int16_t HandleResource(RequestContext& request);
int16_t HandleRecordList(RequestContext& request);
int16_t HandleAccess(RequestContext& request);
int16_t HandleDatabase(RequestContext& request);

}  // namespace lore::host
