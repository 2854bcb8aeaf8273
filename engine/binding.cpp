// The binding to the engine library: INITFILTER, load and unload, the
// dispatcher and the record constructor.
#include "engine/engine.h"

#include <cstring>

namespace lore {

namespace {

struct EngineBinding {
  uint32_t host_handle = 0;
  // Only the address is kept; the text is read once, by EngineLoad within
  // the same INITFILTER call.
  const char* library_name = nullptr;
  LibraryHandle module = nullptr;  // held only when this filter loaded it
  EngineEntryProc entry = nullptr;
};

EngineBinding binding;

}  // namespace

uint32_t EngineHostHandle() { return binding.host_handle; }
const char* EngineLibraryName() { return binding.library_name; }
LibraryHandle EngineModule() { return binding.module; }
EngineEntryProc EngineEntry() { return binding.entry; }

int16_t EngineLoad() {
  binding.module = LibraryLoad(binding.library_name);
  if (binding.module == nullptr) return EngineStatusNotLoaded;
  binding.entry = reinterpret_cast<EngineEntryProc>(LibraryEntryFind(binding.module, kEngineEntryName));
  if (binding.entry == nullptr) return EngineStatusNotLoaded;
  return 0;
}

int16_t EngineLibraryFree() {
  // Nothing is released that this filter did not load; forgetting the module
  // and the entry makes a second release, and a call into a released
  // library, impossible.
  if (binding.module != nullptr) LibraryFree(binding.module);
  binding.module = nullptr;
  binding.entry = nullptr;
  return 0;
}

int16_t EngineUnload() {
  binding.host_handle = 0;
  return EngineLibraryFree();
}

void EngineRequestInit(EngineRequest& request, const wire::RequestLayout& layout) {
  request.layout = &layout;
  std::memset(request.bytes, 0, sizeof request.bytes);
  StoreU16le(request.bytes + wire::kRecordSizeOffset, static_cast<uint16_t>(layout.size));
}

int16_t EngineCall(uint16_t opcode, EngineRequest* request) {
  if (binding.host_handle == 0) {
    if (opcode != kEngineOpcodeUnbound) return EngineStatusNoHost;
  } else if (opcode == kEngineOpcodeUnbound) {
    return EngineStatusRefused;
  }
  if (request == nullptr) return EngineStatusRefused;
  // The host went on after INITFILTER failed: there is nothing to call.
  if (binding.entry == nullptr) return EngineStatusNotLoaded;
  uint8_t* r = request->bytes;
  StoreU32le(r + wire::kHostHandleOffset, binding.host_handle);
  StoreU16le(r + wire::kOpcodeOffset, opcode);
  StoreU16le(r + wire::kHeaderConstantOffset, wire::kHeaderConstant);
  return binding.entry(r);
}

}  // namespace lore

extern "C" __attribute__((visibility("default"))) int16_t INITFILTER(const char* engine_library_path,
                                                                   uint32_t host_handle) {
  using namespace lore;
  // A library still held from an earlier INITFILTER (a conversion that was
  // refused before it began, or a failed bind) is released first, so that
  // repeated binding does not pile up loads.
  EngineLibraryFree();
  binding.host_handle = host_handle;
  binding.library_name = engine_library_path;
  return EngineLoad();
}
