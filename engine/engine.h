// The binding of a filter library to the host's filter engine: INITFILTER,
// the engine library and its entry "zqMethod", the host handle, the request
// record and the dispatcher that sends it.
//
// A filter library serves one conversion at a time, so the binding is one
// state per loaded library:
//   unbound  no host handle (at start and after EngineUnload): every request
//            answers EngineStatusNoHost and nothing is sent;
//   bound    INITFILTER stored the handle and found the entry;
//   failed   INITFILTER stored the handle but the library or its entry is
//            missing: every request answers EngineStatusNotLoaded.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/request_layout.h"
#include "platform/library.h"

namespace lore {

// Statuses of the binding itself; every other non-zero status is the
// engine's own and reaches the caller unchanged.
constexpr int16_t EngineStatusNoHost = -3;      // no host handle: nothing sent
constexpr int16_t EngineStatusRefused = -2;     // opcode 0x20 while a handle is set
constexpr int16_t EngineStatusNotLoaded = -124; // engine library or entry missing

// Valid only while no host handle is set; no request of the client sends it.
constexpr uint16_t kEngineOpcodeUnbound = 0x20;
constexpr const char kEngineEntryName[] = "zqMethod";

// The engine's single entry: takes the address of a request record, fills
// its result fields and returns a status.
using EngineEntryProc = int16_t (*)(void* request);

// One request record, built on the stack of its request function. The bytes
// start value-initialised (all zero), so fields the client does not set,
// and the Result word, reach the engine as zero. Only the first
// RecordSize bytes belong to the record.
struct EngineRequest {
  const wire::RequestLayout* layout = nullptr;
  alignas(8) uint8_t bytes[wire::kMaxRecordSize] = {};

  // A W or L field, truncated to its width.
  void Set(size_t field, uint32_t value) { wire::FieldStore(bytes, *layout, field, value); }
  void SetAddress(size_t field, const void* address) {
    wire::FieldAddressStore(bytes, *layout, field, address);
  }
  uint16_t Word(size_t field) const {
    return static_cast<uint16_t>(wire::FieldLoad(bytes, *layout, field));
  }
  uint32_t Long(size_t field) const {
    return static_cast<uint32_t>(wire::FieldLoad(bytes, *layout, field));
  }
  void* Address(size_t field) const { return wire::FieldAddress(bytes, *layout, field); }
  uint16_t Result() const { return wire::RecordResult(bytes); }
};

// Clears the record and sets RecordSize to the size of `layout`.
void EngineRequestInit(EngineRequest& request, const wire::RequestLayout& layout);

// Sends a record: -3 without a host handle (unless the opcode is 0x20),
// -2 for opcode 0x20 with a handle (and for a null record), -124 with a
// handle but no entry bound;
// otherwise writes HostHandle, Opcode and HeaderConstant and returns the
// entry's status unchanged. The Result word is left to the engine.
int16_t EngineCall(uint16_t opcode, EngineRequest* request);

// Loads the library named by INITFILTER and finds its entry: 0, or -124.
// A library that loads but lacks the entry stays held until the next
// INITFILTER or EngineUnload releases it.
int16_t EngineLoad();
// Releases the engine library when this filter holds one; returns 0.
int16_t EngineLibraryFree();
// Ends a conversion: clears the host handle and releases the engine
// library, forgetting module and entry. Harmless when nothing is held.
int16_t EngineUnload();

// The binding state, for the shells and for tests.
uint32_t EngineHostHandle();
const char* EngineLibraryName();
LibraryHandle EngineModule();
EngineEntryProc EngineEntry();

}  // namespace lore

// Binds the filter to the engine library at `engine_library_path` for the
// host connection `host_handle`: 0, or -124 when the library cannot be
// loaded or lacks "zqMethod" (the handle is stored either way). A library
// still held from an earlier call is released first. Exported by every
// filter library.
extern "C" __attribute__((visibility("default"))) int16_t INITFILTER(const char* engine_library_path,
                                                                   uint32_t host_handle);
