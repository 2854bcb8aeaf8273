// zqMethod: checks a request record's header against the shared layout,
// counts it, applies an injected failure, and hands it to its family.
#include "host/engine/request_context.h"

namespace lore::host {
namespace {

RequestHandler HandlerForFamily(uint16_t opcode) {
  switch (opcode >> 8) {
    case 0x0: return HandleWorkBuffer;
    case 0x4: return HandleDefinition;
    case 0x5:
    case 0x6: return HandleGroupOrLevel;
    case 0x7: return HandleRecord;
    case 0x8: return HandleResource;
    case 0x9: return HandleAccess;
    case 0xA: return HandleRecordList;
    case 0xB: return HandleDatabase;
    default: return nullptr;  // family 0x1: engine requests no filter sends
  }
}

}  // namespace

bool PatternMatches(const std::string& pattern, const std::string& name) {
  if (pattern.empty() || pattern == "*") return true;
  // Iterative glob with one back-track point: linear in practice, no recursion.
  size_t p = 0, n = 0, star = std::string::npos, mark = 0;
  while (n < name.size()) {
    // A '*' in the pattern is always the wildcard, also where the name
    // holds a '*' of its own.
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (star != std::string::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

int16_t Engine::Request(void* raw) {
  if (raw == nullptr) return kStatusBadArgument;
  uint8_t* record = static_cast<uint8_t*>(raw);
  // The header is read first, on its own: nothing past it is touched until
  // RecordSize is known to be the opcode's true size.
  const uint16_t opcode = wire::RecordOpcode(record);
  ++requestCounts_[opcode];
  if (wire::RecordHeaderConstant(record) != wire::kHeaderConstant) return kStatusBadHeader;
  const wire::RequestLayout* layout = wire::RequestLayoutFind(opcode);
  if (layout == nullptr) return kStatusUnsupported;
  if (wire::RecordSize(record) != layout->size) return kStatusBadHeader;
  Connection* conn = ConnectionFind(wire::RecordHostHandle(record));
  if (conn == nullptr) return kStatusNoConnection;
  int16_t injected = 0;
  if (InjectedFailure(opcode, injected)) return injected;
  RequestHandler handler = HandlerForFamily(opcode);
  if (handler == nullptr) return kStatusUnsupported;
  RequestContext request{record, *layout, *this, *conn};
  int16_t status = handler(request);
  if (status == kStatusOk) wire::RecordResultSet(record, 0);
  return status;
}

}  // namespace lore::host

extern "C" {

__attribute__((visibility("default"))) int16_t zqMethod(void* request) {
  return lore::host::Engine::Get().Request(request);
}

__attribute__((visibility("default"))) lore::host::HostInterface* LoreHostInterface(
    uint32_t version) {
  if (version != lore::host::kHostInterfaceVersion) return nullptr;
  return &lore::host::Engine::Get();
}
}
