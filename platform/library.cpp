#include "platform/library.h"

#include <dlfcn.h>

namespace lore {

namespace {
// The text of the last failure; dlerror's text is only valid until the next
// dl call, so it is copied.
thread_local char last_error[256];

void ErrorKeep() {
  const char* e = dlerror();
  size_t i = 0;
  if (e) {
    for (; e[i] != '\0' && i + 1 < sizeof(last_error); ++i) last_error[i] = e[i];
  }
  last_error[i] = '\0';
}
}  // namespace

LibraryHandle LibraryLoad(const char* path) {
  if (path == nullptr || path[0] == '\0') {
    last_error[0] = '\0';
    return nullptr;
  }
  dlerror();
  LibraryHandle h = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (h == nullptr) ErrorKeep();
  return h;
}

void* LibraryEntryFind(LibraryHandle library, const char* name) {
  if (library == nullptr || name == nullptr) return nullptr;
  dlerror();
  void* entry = dlsym(library, name);
  if (entry == nullptr) ErrorKeep();
  return entry;
}

bool LibraryFree(LibraryHandle library) {
  if (library == nullptr) return false;
  return dlclose(library) == 0;
}

const char* LibraryLastError() { return last_error; }

}  // namespace lore
