/*
 * Serves the code page and the screen from variables shared by the whole process, and finds a
 * module's name through the loader's dladdr.
 */
#include "platform/dos.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>

namespace lore {

namespace {
uint16_t selected_code_page = 0;
ScreenContext screen{kScreenDpi, kScreenDpi};
}  // namespace

uint16_t DosCodePage() {
  return selected_code_page != 0 ? selected_code_page : kDosCodePageDefault;
}

void DosCodePageSet(uint16_t code_page) { selected_code_page = code_page; }

// One screen, one resolution: every context is the same object.
ScreenContext* ScreenContextGet() { return &screen; }
void ScreenContextRelease(ScreenContext*) {}

size_t ModuleFileName(const void* address, char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) return 0;
  buffer[0] = '\0';
  Dl_info info{};
  if (address == nullptr || dladdr(address, &info) == 0 || info.dli_fname == nullptr) return 0;
  // One byte is kept for the terminator: a 10-character path in an 8-byte buffer gives 7
  // characters, and size 1 gives an empty text.
  const size_t n = std::min(std::strlen(info.dli_fname), size - 1);
  std::memcpy(buffer, info.dli_fname, n);
  buffer[n] = '\0';
  return n;
}

}  // namespace lore
