// Start-up records the module instance when the library is loaded; exit has
// nothing to undo.
#include "framework/startup.h"

#include <dlfcn.h>

#include <cstring>

namespace lore {

const void* ModuleInstance = nullptr;

namespace {

// Runs once when the library is loaded.
__attribute__((constructor)) void LibMain() {
  Dl_info info;
  if (::dladdr(reinterpret_cast<const void*>(&LibMain), &info) != 0) {
    ModuleInstance = info.dli_fbase;
  }
}

}  // namespace

bool ModuleFileNameGet(char* out, size_t outSize) {
  if (!out || outSize == 0) return false;
  out[0] = '\0';
  Dl_info info;
  if (::dladdr(reinterpret_cast<const void*>(&ModuleFileNameGet), &info) == 0 ||
      !info.dli_fname)
    return false;
  size_t len = std::strlen(info.dli_fname);
  if (len >= outSize) return false;
  std::memcpy(out, info.dli_fname, len + 1);
  return true;
}

}  // namespace lore

extern "C" int16_t WEP(int16_t exitType) {
  (void)exitType;
  return 1;
}
